#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/game.h"
#include "play/tick.h"
#include "rules/collisions.h"
#include "tests/support/sim.h"

using testing_support::testImages;

namespace {

using namespace original_blocks;  // the original level's blocks by their place

constexpr int kUnwritten = -777;  // a working value no pass should have written

class Balls : public ::testing::Test {
 protected:
  Ball& wake(int j, int x, int y, int vx, int vy) {
    Ball& b = game.balls[j];
    b.inactive = false;
    b.x = x;
    b.y = y;
    b.vx = vx;
    b.vy = vy;
    return b;
  }

  void placeGreen(int k, int x, int y) {
    GreenBlock& g = game.cursor.greens[k];
    g.active = true;
    g.x = x;
    g.y = y;
  }

  void tick() {
    testing_support::CanvasLog canvas;
    play::tick(game, {}, canvas);
  }

  Game game = makeGame(testImages());
};

struct CheckCase {
  const char* name;
  int ballX, ballY;
  int wantVx, wantVy;  // starting from (5, 5)
  bool hit;
};

class BallChecks : public Balls, public ::testing::WithParamInterface<CheckCase> {};

// One green block at (300, 200), 40x8: top 196, bottom 204, left 280, right 320;
// the 12x12 ball is near while |dy| < 4 + 6 and |dx| < 20 + 6.
TEST_P(BallChecks, AgainstOneGreenBlock) {
  const CheckCase& c = GetParam();
  placeGreen(0, 300, 200);
  wake(kBlueBall, c.ballX, c.ballY, 5, 5);
  game.player.onGround = true;
  Game want = game;
  want.work.ballX = c.ballX;
  want.work.ballY = c.ballY;
  want.work.greenX = 300;
  want.work.greenY = 200;
  want.balls[kBlueBall].vx = c.wantVx;
  want.balls[kBlueBall].vy = c.wantVy;
  want.cursor.greens[0].active = !c.hit;
  want.player.onGround = !c.hit;  // any hit takes the ground away
  collideBallsWithGreens(game);
  EXPECT_EQ(game.balls[kBlueBall].vx, c.wantVx);
  EXPECT_EQ(game.balls[kBlueBall].vy, c.wantVy);
  EXPECT_EQ(game.cursor.greens[0].active, !c.hit);
  EXPECT_EQ(game.player.onGround, !c.hit);
  // The ball is never moved, and nothing else changes.
  EXPECT_TRUE(game == want);
}

INSTANTIATE_TEST_SUITE_P(Table, BallChecks,
                         ::testing::Values(CheckCase{"touchingAbove", 300, 190, 5, 5, false},
                                           CheckCase{"touchingLeft", 274, 200, 5, 5, false},
                                           CheckCase{"cornerOverlap", 277, 193, 5, 5, false},
                                           // Centre on the left edge line: not strictly between.
                                           CheckCase{"centreOnEdgeLine", 280, 191, 5, 5, false},
                                           CheckCase{"fromAbove", 300, 191, 5, -5, true},
                                           CheckCase{"fromBelow", 300, 209, 5, -5, true},
                                           CheckCase{"fromLeft", 275, 200, -5, 5, true},
                                           CheckCase{"fromRight", 325, 200, -5, 5, true},
                                           // Each check counts on its own: one side and one end.
                                           CheckCase{"insideTopLeftCorner", 284, 197, -5, -5, true},
                                           CheckCase{"insideBottomRightCorner", 316, 203, -5, -5, true},
                                           // Both side edges inside: vx negated twice.
                                           CheckCase{"narrowerThanTheBox", 300, 200, 5, 5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The blue ball straddling each block's left edge at the block's height, with
// no other block shown.
TEST_F(Balls, BlueBallAgainstEachBlock) {
  // The floor slabs 7 and 8 and the arrow bars stay; the light-blue block is
  // never looked at: the ball goes through it.
  const std::set<int> stays = {7, 8, kLightBlueBlock, kLeftArrowBar, kRightArrowBar};
  for (int i = 0; i < kBlockCount; ++i) {
    SCOPED_TRACE("block " + std::to_string(i));
    game = makeGame(testImages());
    for (Block& b : game.blocks) b.hidden = true;
    Block& block = game.blocks[i];
    block.hidden = false;
    Ball& ball = wake(kBlueBall, block.x - block.width / 2 - 5, block.y, 5, 5);
    game.work.blockX = kUnwritten;
    game.player.onGround = true;
    collideBlueBallWithBlocks(game);

    if (i == kLightBlueBlock) {
      EXPECT_EQ(ball.vx, 5);
      EXPECT_EQ(game.work.blockX, kUnwritten);
      EXPECT_TRUE(game.player.onGround);
    } else {
      EXPECT_EQ(ball.vx, -5);
      EXPECT_EQ(game.work.blockX, block.x);
      EXPECT_FALSE(game.player.onGround);
    }
    EXPECT_EQ(ball.vy, 5);
    EXPECT_EQ(block.hidden, !stays.contains(i));
  }
}

// Smaller than the block both ways, the ball keeps its course and still breaks it.
TEST_F(Balls, BallInsideABlockGoesOnAndBreaksIt) {
  game.blocks[kLowPaleBlock].hidden = false;
  Ball& ball = wake(kBlueBall, 300, 350, 5, -5);  // on the low pale block, 40x40
  game.player.onGround = true;
  collideBlueBallWithBlocks(game);
  EXPECT_EQ(ball.vx, 5);
  EXPECT_EQ(ball.vy, -5);
  EXPECT_TRUE(game.blocks[kLowPaleBlock].hidden);
  EXPECT_FALSE(game.player.onGround);
}

TEST_F(Balls, RemovedGreenIsSkippedByLaterBalls) {
  placeGreen(3, 300, 200);
  Ball& first = wake(4, 275, 200, 8, 0);
  Ball& second = wake(9, 275, 200, 8, 0);
  collideBallsWithGreens(game);
  EXPECT_EQ(first.vx, -8);
  EXPECT_EQ(second.vx, 8);
  EXPECT_FALSE(game.cursor.greens[3].active);
}

// Every ball collides with the blue ball's image size, whatever its own image.
TEST_F(Balls, EveryBallUsesTheBlueBallSize) {
  struct Case {
    int blueSize, redSize;
    bool hits;
  };
  // A red ball 15 above a green block's centre and 28 left of the goal's.
  for (const Case& c : {Case{12, 30, false}, Case{30, 12, true}}) {
    SCOPED_TRACE("blue " + std::to_string(c.blueSize) + ", red " + std::to_string(c.redSize));
    images::Table table = testImages();
    table[images::kBlueBall].width = table[images::kBlueBall].height = c.blueSize;
    table[images::kRedBall].width = table[images::kRedBall].height = c.redSize;
    game = makeGame(table);
    placeGreen(0, 300, 200);
    Ball& overGreen = wake(1, 300, 185, 8, 0);
    collideBallsWithGreens(game);
    EXPECT_EQ(game.cursor.greens[0].active, !c.hits);

    game.special(kGoal).hidden = false;
    Ball& besideGoal = wake(2, 590 - 28, 320, 8, 0);
    collideBallsWithSpecials(game);
    EXPECT_EQ(besideGoal.vx, c.hits ? -8 : 8);
    EXPECT_EQ(overGreen.x, 300);
  }
}

TEST_F(Balls, BallWorkingValuesHoldTheHighestActiveBall) {
  // With every ball inactive the passes change nothing at all.
  game.work.ballX = game.work.ballY = kUnwritten;
  placeGreen(0, 300, 200);
  const Game before = game;
  collideBlueBallWithBlocks(game);
  collideBallsWithGreens(game);
  collideBallsWithSpecials(game);
  EXPECT_TRUE(game == before);

  // Far from every box, so nothing but the working values changes.
  game.cursor.greens[0].active = false;
  wake(kBlueBall, 600, 20, 5, 5);
  wake(3, 610, 30, 8, 0);
  wake(7, 620, 40, 8, 0);
  collideBlueBallWithBlocks(game);
  EXPECT_EQ(game.work.ballX, 600);
  EXPECT_EQ(game.work.ballY, 20);
  collideBallsWithGreens(game);
  EXPECT_EQ(game.work.ballX, 620);
  EXPECT_EQ(game.work.ballY, 40);
  game.work.ballX = game.work.ballY = kUnwritten;
  collideBallsWithSpecials(game);
  EXPECT_EQ(game.work.ballX, 620);
  EXPECT_EQ(game.work.ballY, 40);
  EXPECT_EQ(game.balls[kBlueBall].vx, 5);
  EXPECT_EQ(game.balls[3].vx, 8);
  EXPECT_EQ(game.balls[7].vx, 8);
}

// Only shown special blocks deflect; none of them is ever changed.
TEST_F(Balls, SpecialsDeflectOnlyWhenShown) {
  for (int i = 0; i < kSpecialCount; ++i) {
    SCOPED_TRACE("special " + std::to_string(i));
    for (bool hidden : {true, false}) {
      game.specials[i].hidden = hidden;
      const auto specials = game.specials;
      const Block& special = game.specials[i];
      Ball& ball = wake(5, special.x - 20 - 5, special.y, 8, 0);
      collideBallsWithSpecials(game);
      EXPECT_EQ(ball.vx, hidden ? 8 : -8);
      EXPECT_TRUE(game.specials == specials);
    }
    game.specials[i].hidden = true;
  }
}

// Over many ticks of the last stage the red balls bounce off the screen
// edges, the special blocks and green blocks, and never leave their rows.
TEST_F(Balls, RedBallsKeepToTheirRows) {
  game.work.playerX = 50;
  game.work.playerY = 60;
  game.player.x = -1000;  // out of the way: nothing lands on the relay
  game.special(kRelay).hidden = false;
  // Land on the relay by hand so the red balls wake as in play.
  collidePlayerWithSpecials(game);
  game.player.x = 50;
  game.player.y = 53;
  game.player.onGround = true;
  for (int k = 0; k < kGreenBlockCount; ++k) placeGreen(k, 100 + 100 * k, 30 * k + 60);
  int rows[kBallCount];
  for (int j = kFirstRedBall; j < kBallCount; ++j) rows[j] = game.balls[j].y;
  for (int t = 0; t < 300; ++t) {
    tick();
    for (int j = kFirstRedBall; j < kBallCount; ++j) {
      ASSERT_EQ(game.balls[j].vy, 0) << "ball " << j << " tick " << t;
      if (rows[j] > 474) rows[j] = 474;  // the bottom edge puts them on the line once
      if (rows[j] < 6) rows[j] = 6;
      ASSERT_EQ(game.balls[j].y, rows[j]) << "ball " << j << " tick " << t;
    }
  }
  for (const GreenBlock& green : game.cursor.greens) EXPECT_FALSE(green.active);  // each sat on a row
}

// A green block the blue ball removes is not there for the player any more in
// the same tick: the player standing on it keeps no ground.
TEST_F(Balls, RemovedGreenNoLongerCarriesInTheSameTick) {
  for (bool ballComes : {false, true}) {
    SCOPED_TRACE(ballComes ? "ball comes" : "no ball");
    game = makeGame(testImages());
    placeGreen(0, 300, 200);
    game.player.x = 300;
    game.player.y = 200 - 4 - 15 + 1;
    game.player.onGround = true;
    if (ballComes) wake(kBlueBall, 270, 200, 5, 0);  // moves to 275, its right edge inside
    tick();
    EXPECT_EQ(game.cursor.greens[0].active, !ballComes);
    EXPECT_EQ(game.player.onGround, !ballComes);
    EXPECT_EQ(game.player.y, 182);
  }
}

}  // namespace
