#include "app/main_loop.h"

#include <gtest/gtest.h>

#include "app/title.h"
#include "game/game.h"
#include "platform/input.h"
#include "tests/support/fake_platform.h"

using testing_support::Call;
using testing_support::InstalledFake;

namespace {

constexpr std::uint8_t kEnter = platform::kBitEnter;
constexpr std::uint8_t kEscape = platform::kBitEscape;

class MainLoopTest : public ::testing::Test {
 protected:
  // Runs one pass with these keys held.
  bool pass(std::uint8_t keys) {
    platform.fake.input.keys = keys;
    return loop.runPass();
  }
  InstalledFake platform;
  MainLoop loop;
};

TEST_F(MainLoopTest, StartsUpInTitleModeWithAGameThatIsNeverTicked) {
  EXPECT_EQ(loop.startUp(), 0);
  const auto& calls = platform.fake.calls;
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], (Call{"windowMode", {1}, ""}));
  EXPECT_EQ(calls[1], (Call{"startKit", {}, ""}));
  EXPECT_EQ(calls[2], (Call{"drawScreen", {-2}, ""}));
  EXPECT_EQ(mode, 1);
  ASSERT_NE(loop.game(), nullptr);
  const Game* startUp = loop.game();

  // Title passes leave the start-up Game alone.
  ASSERT_TRUE(pass(0));
  EXPECT_EQ(loop.game(), startUp);
  EXPECT_EQ(loop.game()->player->y, 300);
  EXPECT_EQ(mode, 1);
}

TEST_F(MainLoopTest, WalksTheStateTable) {
  loop.startUp();
  ASSERT_TRUE(pass(0));
  EXPECT_EQ(mode, 1);

  // Enter: a fresh Game replaces the start-up one and play begins next pass.
  ASSERT_TRUE(pass(kEnter));
  EXPECT_EQ(mode, 0);
  const int loadsAfterEnter = platform.fake.loads;
  EXPECT_EQ(loadsAfterEnter, 82);

  // Enter in play does nothing; the player falls, so the Game ticks.
  ASSERT_TRUE(pass(kEnter));
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(platform.fake.loads, 82);
  EXPECT_NE(loop.game()->player->fallSpeed, 0.0);

  // Escape ends play on this pass: the Game is gone and the title is back.
  ASSERT_TRUE(pass(kEscape));
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(loop.game(), nullptr);

  // Escape on the title does nothing; it stays until Enter.
  ASSERT_TRUE(pass(kEscape));
  ASSERT_TRUE(pass(0));
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(loop.game(), nullptr);
  ASSERT_TRUE(pass(kEnter));
  EXPECT_EQ(mode, 0);
  ASSERT_NE(loop.game(), nullptr);
}

TEST_F(MainLoopTest, EnterHeldWhenPlayEndsShowsTheTitleForExactlyOnePass) {
  loop.startUp();
  ASSERT_TRUE(pass(kEnter));
  ASSERT_TRUE(pass(kEnter | kEscape));  // play ends; Enter finds no Game
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(loop.game(), nullptr);
  platform.fake.calls.clear();
  ASSERT_TRUE(pass(kEnter));  // the title pass builds a new Game at once
  EXPECT_FALSE(platform.fake.only("text").empty());
  EXPECT_EQ(mode, 0);
  ASSERT_NE(loop.game(), nullptr);
  EXPECT_EQ(loop.game()->player->y, 300);
}

TEST_F(MainLoopTest, EachPassPresentsPumpsClearsAndReadsKeysFirst) {
  loop.startUp();
  platform.fake.calls.clear();
  ASSERT_TRUE(pass(0));
  const auto& calls = platform.fake.calls;
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].op, "present");
  EXPECT_EQ(calls[1].op, "messages");
  EXPECT_EQ(calls[2].op, "clear");
  // A title pass asks about Enter twice, after drawing the title.
  const auto enters = platform.fake.only("keyDown");
  ASSERT_EQ(enters.size(), 2u);
  EXPECT_EQ(enters[0].args[0], 0x1C);
  EXPECT_EQ(calls.back().op, "keyDown");
}

TEST_F(MainLoopTest, AClosedWindowEndsTheLoopBeforeAnyWork) {
  loop.startUp();
  ASSERT_TRUE(pass(kEnter));
  const int y = loop.game()->player->y;
  platform.fake.messagesResult = -1;
  platform.fake.calls.clear();
  EXPECT_FALSE(pass(0));
  EXPECT_EQ(loop.game()->player->y, y);  // no tick ran
  EXPECT_TRUE(platform.fake.only("clear").empty());

  platform.fake.messagesResult = 0;
  platform.fake.presentResult = -1;
  platform.fake.calls.clear();
  EXPECT_FALSE(pass(0));
  EXPECT_TRUE(platform.fake.only("messages").empty());
  loop.shutDown();
  EXPECT_EQ(platform.fake.calls.back().op, "endKit");
}

TEST_F(MainLoopTest, TitleDrawsItsLinesHeavyOnTheFirstPassOnly) {
  loop.startUp();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    platform.fake.calls.clear();
    ASSERT_TRUE(pass(0));
    const auto texts = platform.fake.only("text");
    ASSERT_EQ(texts.size(), 4u);
    const int lineThickness = round == 0 ? 6 : 2;
    const struct {
      int x, y;
      const char* text;
      int size, thickness;
    } expected[] = {
        {120, 200, "目的:緑ブロックを足場にしつつ、赤ブロックに乗り継いで行く", 16, lineThickness},
        {100, 250, "　　 全3面,クリアしたらこの画面にもどります。", 16, lineThickness},
        {240, 360, "Enterを押したらスタート", 16, lineThickness},
        {100, 50, "ヌプレオ", 64, 8},
    };
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(texts[i].text, expected[i].text);
      EXPECT_EQ(texts[i].args, (std::vector<int>{expected[i].x, expected[i].y, 0xFFFFFF, expected[i].size,
                                                 expected[i].thickness}));
    }
    EXPECT_EQ(platform.fake.fontSize, 16);
    EXPECT_EQ(platform.fake.fontThickness, 2);
  }
}

}  // namespace
