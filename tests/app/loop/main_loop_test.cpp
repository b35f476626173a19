#include "app/loop/main_loop.h"

#include <gtest/gtest.h>

#include "platform/pure/draw_list.h"
#include "tests/support/sim.h"

using testing_support::FakeHost;
using testing_support::FixedInput;

namespace {

constexpr std::uint8_t kEnter = platform::kBitEnter;
constexpr std::uint8_t kEscape = platform::kBitEscape;

class MainLoopTest : public ::testing::Test {
 protected:
  // Runs one pass with these keys held.
  bool pass(std::uint8_t keys) {
    input.input.keys = keys;
    return loop.runPass();
  }
  const Game& game() const { return *loop.game(); }

  FakeHost host;
  FixedInput input;
  MainLoop loop{host, host.drawn, input, testing_support::testImages(), texts::kJapanese};
};

TEST_F(MainLoopTest, StartsOnTheTitleWithAGameThatIsNeverTicked) {
  EXPECT_EQ(loop.mode(), Mode::Title);
  ASSERT_TRUE(loop.game().has_value());
  const Game fresh = makeGame(testing_support::testImages());
  EXPECT_TRUE(game() == fresh);

  // Title passes leave the start-up Game alone.
  ASSERT_TRUE(pass(0));
  ASSERT_TRUE(pass(platform::kBitD | platform::kBitW));
  EXPECT_TRUE(game() == fresh);
  EXPECT_EQ(loop.mode(), Mode::Title);
}

TEST_F(MainLoopTest, WalksTheStateTable) {
  ASSERT_TRUE(pass(0));
  EXPECT_EQ(loop.mode(), Mode::Title);

  // Enter: a fresh Game replaces the start-up one and play begins next pass.
  ASSERT_TRUE(pass(kEnter));
  EXPECT_EQ(loop.mode(), Mode::Play);
  EXPECT_EQ(game().player.fallSpeed, 0.0);

  // Enter in play does nothing; the player falls, so the Game ticks.
  ASSERT_TRUE(pass(kEnter));
  EXPECT_EQ(loop.mode(), Mode::Play);
  EXPECT_NE(game().player.fallSpeed, 0.0);

  // Escape ends play on this pass: the Game is gone and the title is back.
  ASSERT_TRUE(pass(kEscape));
  EXPECT_EQ(loop.mode(), Mode::Title);
  EXPECT_FALSE(loop.game().has_value());

  // Escape on the title does nothing; it stays until Enter.
  ASSERT_TRUE(pass(kEscape));
  ASSERT_TRUE(pass(0));
  EXPECT_EQ(loop.mode(), Mode::Title);
  EXPECT_FALSE(loop.game().has_value());
  ASSERT_TRUE(pass(kEnter));
  EXPECT_EQ(loop.mode(), Mode::Play);
  ASSERT_TRUE(loop.game().has_value());
}

TEST_F(MainLoopTest, EnterHeldWhenPlayEndsShowsTheTitleForExactlyOnePass) {
  ASSERT_TRUE(pass(kEnter));
  ASSERT_TRUE(pass(kEnter | kEscape));  // play ends; the second look at Enter finds no Game
  EXPECT_EQ(loop.mode(), Mode::Title);
  EXPECT_FALSE(loop.game().has_value());
  host.drawn.calls.clear();
  ASSERT_TRUE(pass(kEnter));  // the title pass builds a new Game at once
  EXPECT_FALSE(host.drawn.only("text").empty());
  EXPECT_EQ(loop.mode(), Mode::Play);
  ASSERT_TRUE(loop.game().has_value());
  EXPECT_EQ(game().player.y, 300);
}

TEST_F(MainLoopTest, EachPassPresentsPumpsAndClearsBeforeAnyWork) {
  ASSERT_TRUE(pass(0));
  EXPECT_EQ(host.steps, (std::vector<std::string>{"present", "events", "clear"}));
  EXPECT_EQ(loop.input(), input.input);
}

TEST_F(MainLoopTest, AClosedWindowOrTheEndOfTheInputEndsTheLoopBeforeAnyWork) {
  ASSERT_TRUE(pass(kEnter));
  const Game before = game();
  struct Case {
    const char* name;
    bool present, events, inputOver;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"present fails", false, true, false, {"present"}},
      {"the window is closed", true, false, false, {"present", "events"}},
      {"the script is over", true, true, true, {"present", "events", "clear"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.presentResult = c.present;
    host.eventsResult = c.events;
    input.over = c.inputOver;
    host.steps.clear();
    host.drawn.calls.clear();
    EXPECT_FALSE(pass(0));
    EXPECT_EQ(host.steps, c.steps);
    EXPECT_TRUE(game() == before);  // no tick ran
    EXPECT_TRUE(host.drawn.calls.empty());
  }
}

TEST_F(MainLoopTest, TitleDrawsItsLinesHeavyOnTheFirstPassOnly) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    host.drawn.calls.clear();
    ASSERT_TRUE(pass(0));
    const auto texts = host.drawn.only("text");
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
  }
  // Play's help texts come in the font the title left.
  ASSERT_TRUE(pass(kEnter));
  host.drawn.calls.clear();
  ASSERT_TRUE(pass(0));
  const auto help = host.drawn.only("text");
  ASSERT_EQ(help.size(), 5u);
  EXPECT_EQ(help[0].args[3], 16);
  EXPECT_EQ(help[0].args[4], 2);
}

TEST(MainLoopFirstPass, IsWhatTheWindowPreparesWhileItOpens) {
  for (const texts::Table* words : {&texts::kJapanese, &texts::kEnglish}) {
    SCOPED_TRACE(words->name);
    platform::DrawList prepared;
    MainLoop::drawFirstPass(prepared, *words);
    FakeHost host;
    FixedInput input;
    platform::DrawList drawn;
    MainLoop loop{host, drawn, input, testing_support::testImages(), *words};
    ASSERT_TRUE(loop.runPass());
    EXPECT_EQ(drawn.calls().size(), 4u);
    EXPECT_TRUE(drawn.sameAs(prepared));
  }
}

}  // namespace
