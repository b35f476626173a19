#include "play/tick.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/game.h"
#include "tests/support/sim.h"

using testing_support::Call;
using testing_support::CanvasLog;

namespace {

using namespace original_blocks;  // the original level's blocks by their place

class Tick : public ::testing::Test {
 protected:
  // One tick, the canvas holding only its calls.
  bool tick(const platform::PassInput& input = {}) {
    canvas.calls.clear();
    return play::tick(game, input, canvas);
  }

  std::vector<std::string> drawnFiles() const {
    std::vector<std::string> files;
    for (const Call& c : canvas.only("image")) files.push_back(c.text);
    return files;
  }

  Game game = makeGame(testing_support::testImages());
  CanvasLog canvas;
};

TEST_F(Tick, DrawsInTheGamesLayerOrder) {
  game.balls[kBlueBall].inactive = false;
  game.balls[3].inactive = false;
  game.cursor.greens[0] = {true, 300, 200, game.cursor.greens[0].image, 40, 8};
  tick({.mouseX = 320, .mouseY = 240});

  // Player, specials, greens, cursor, gauge, level blocks, balls, then help.
  const std::vector<std::string> expected = {"tama.bmp",           "sikaku8.bmp",        "sikaku4.bmp",
                                             "sirosikaku.bmp",     "usumurashikaku.bmp", "usumurashikaku.bmp",
                                             "usumurashikaku.bmp", "usumurashikaku.bmp", "usumurashikaku.bmp",
                                             "sikaku,320,60.bmp",  "sikaku,320,60.bmp",  "aoball.bmp",
                                             "akaball.bmp"};
  EXPECT_EQ(drawnFiles(), expected);

  std::vector<std::string> ops;
  for (const Call& c : canvas.calls) ops.push_back(c.op);
  ASSERT_EQ(ops.size(), expected.size() + 1 + 5);
  EXPECT_EQ(ops[4], "box");  // the gauge covers the cursor image, under the level blocks
  for (std::size_t i = ops.size() - 5; i < ops.size(); ++i) EXPECT_EQ(ops[i], "text");

  // Objects are drawn at their top-left corners, transparent except blocks.
  const auto images = canvas.only("image");
  EXPECT_EQ(images[0], (Call{"image", {200 - 15, 300 - 15, 1}, "tama.bmp"}));
  EXPECT_EQ(images[1], (Call{"image", {50 - 20, 370 - 20, 0}, "sikaku8.bmp"}));
  EXPECT_EQ(images[9], (Call{"image", {160 - 160, 440 - 10, 0}, "sikaku,320,60.bmp"}));
}

TEST_F(Tick, HelpTextsOnlyWhileTheRelayBlockIsHidden) {
  tick();
  const auto texts = canvas.only("text");
  ASSERT_EQ(texts.size(), 5u);
  const char* lines[] = {
      "移動: 右…D 左…A ジャンプ…W or SPACE", "緑ブロック出し(5個まで): 左クリック", "緑ブロック全消し: Q",
      "スタートの赤ブロックと水色ブロックに乗ると灰色ブロックが復活", "EACAPEで最初の画面に戻れます。"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(texts[i].text, lines[i]);
    // White, in the font the title leaves: size 16, thickness 2.
    EXPECT_EQ(texts[i].args, (std::vector<int>{100, 50 + 50 * i, 0xFFFFFF, 16, 2}));
  }
  // The tick's texts are the help and nothing else.
  CanvasLog help;
  play::drawHelp(game, help);
  EXPECT_EQ(help.calls, texts);

  game.special(kRelay).hidden = false;
  tick();
  EXPECT_TRUE(canvas.only("text").empty());
  help.calls.clear();
  play::drawHelp(game, help);
  EXPECT_TRUE(help.calls.empty());
}

struct EdgeCase {
  const char* name;
  int x, y, vx, vy;  // before the move
  int wantX, wantY, wantVx, wantVy;
};

class BallEdges : public Tick, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(BallEdges, MoveThenBounceOffTheScreenEdges) {
  const EdgeCase& c = GetParam();
  Ball& ball = game.balls[kBlueBall];  // 12x12: half 6
  game.player.x = -1000;               // keep the player's passes out of the way
  ball.inactive = false;
  ball.x = c.x;
  ball.y = c.y;
  ball.vx = c.vx;
  ball.vy = c.vy;
  tick();
  EXPECT_EQ(ball.x, c.wantX);
  EXPECT_EQ(ball.y, c.wantY);
  EXPECT_EQ(ball.vx, c.wantVx);
  EXPECT_EQ(ball.vy, c.wantVy);
}

INSTANTIATE_TEST_SUITE_P(Table, BallEdges,
                         ::testing::Values(EdgeCase{"free", 100, 100, 5, 5, 105, 105, 5, 5},
                                           EdgeCase{"onLeftLineStays", 11, 100, -5, 0, 6, 100, -5, 0},
                                           EdgeCase{"pastLeft", 10, 100, -5, 0, 6, 100, 5, 0},
                                           EdgeCase{"pastRight", 630, 100, 5, 0, 634, 100, -5, 0},
                                           EdgeCase{"pastTop", 100, 3, 0, -5, 100, 6, 0, 5},
                                           EdgeCase{"pastBottom", 100, 472, 0, 5, 100, 474, 0, -5},
                                           // Negated, not pointed inwards: a ball beyond the edge moving out
                                           // comes in; one beyond it moving in is turned back out.
                                           EdgeCase{"startsBelowMovingDown", 50, 570, 0, 5, 50, 474, 0, -5},
                                           EdgeCase{"startsBelowMovingUp", 50, 570, 0, -5, 50, 474, 0, 5},
                                           EdgeCase{"corner", 2, 2, -5, -5, 6, 6, 5, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tick, InactiveBallsNeitherMoveNorDraw) {
  const auto before = game.balls;
  tick();
  EXPECT_TRUE(game.balls == before);
  EXPECT_EQ(game.balls[17].y, 480);
  for (const std::string& f : drawnFiles()) {
    EXPECT_NE(f, "akaball.bmp");
    EXPECT_NE(f, "aoball.bmp");
  }
}

TEST_F(Tick, JumpTimerCountsDownAndRestsAtMinusEleven) {
  game.player.x = -1000;  // nothing near: free fall, no landing
  game.player.y = -5000;
  for (int i = 0; i < 20; ++i) tick();
  EXPECT_EQ(game.player.jumpTimer, -11);
}

TEST_F(Tick, ReturnsTheFinishedFlagAsReadAfterTheMotion) {
  // A flag set by a later step (a goal landing) is reported on the next tick.
  game.player.finished = false;
  EXPECT_FALSE(tick());
  game.player.finished = true;
  EXPECT_TRUE(tick());

  game = makeGame(testing_support::testImages());
  EXPECT_TRUE(tick({.keys = platform::kBitEscape}));
}

TEST_F(Tick, RespawnsAboveTheRelayBlockOnlyInTheLastStage) {
  struct Case {
    bool goalShown;
    int y;  // the player's y before the tick; a free fall adds nothing on the first airborne tick
    bool respawn;
  } cases[] = {{true, 481, true}, {true, 480, false}, {false, 520, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    game = makeGame(testing_support::testImages());
    for (Block& b : game.blocks) b.hidden = true;
    game.special(kGoal).hidden = !c.goalShown;
    game.special(kStart).hidden = true;
    game.player.x = 300;
    game.player.y = c.y;
    game.player.fallSpeed = 0.0;
    game.player.jumpTimer = -11;
    tick();
    if (c.respawn) {
      EXPECT_EQ(game.player.x, 50);
      EXPECT_EQ(game.player.y, 87 - 100);
      EXPECT_EQ(game.player.fallSpeed, 0.0);
    } else {
      EXPECT_EQ(game.player.y, c.y);
      EXPECT_DOUBLE_EQ(game.player.fallSpeed, 0.2);
    }
  }
}

}  // namespace
