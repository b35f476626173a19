#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "game/game.h"
#include "game/keys.h"
#include "tests/support/fake_platform.h"

using testing_support::InstalledFake;

namespace {

constexpr int kUnwritten = -777;  // a working value no pass should have written

class Balls : public ::testing::Test {
 protected:
  void SetUp() override { std::memset(keyState, 0, sizeof keyState); }
  void TearDown() override { std::memset(keyState, 0, sizeof keyState); }

  Game& build() {
    game = std::make_unique<Game>();
    return *game;
  }

  Ball& wake(int j, int x, int y, int vx, int vy) {
    Ball& b = *game->balls[j];
    b.inactive = false;
    b.x = x;
    b.y = y;
    b.vx = vx;
    b.vy = vy;
    return b;
  }

  void placeGreen(int k, int x, int y) {
    GreenBlock& g = game->cursor->greens[k];
    g.active = true;
    g.x = x;
    g.y = y;
  }

  InstalledFake platform;
  std::unique_ptr<Game> game;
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
  Game& g = build();
  placeGreen(0, 300, 200);
  Ball& ball = wake(0, c.ballX, c.ballY, 5, 5);
  g.player->onGround = true;
  g.collideBallsWithGreens();
  EXPECT_EQ(ball.vx, c.wantVx);
  EXPECT_EQ(ball.vy, c.wantVy);
  EXPECT_EQ(g.cursor->greens[0].active, !c.hit);
  EXPECT_EQ(g.player->onGround, !c.hit);  // any hit takes the ground away
  // The ball is never moved.
  EXPECT_EQ(ball.x, c.ballX);
  EXPECT_EQ(ball.y, c.ballY);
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
  for (int i = 0; i < 14; ++i) {
    SCOPED_TRACE("block " + std::to_string(i));
    Game& g = build();
    for (Block* b : g.blocks) b->hidden = true;
    Block& block = *g.blocks[i];
    block.hidden = false;
    Ball& ball = wake(0, block.x - block.width / 2 - 5, block.y, 5, 5);
    g.blockX = kUnwritten;
    g.player->onGround = true;
    g.collideBlueBallWithBlocks();

    const bool breaks = i <= 6 || i == 12 || i == 13;
    if (i == 9) {
      // Never examined: the ball goes through it.
      EXPECT_EQ(ball.vx, 5);
      EXPECT_EQ(g.blockX, kUnwritten);
      EXPECT_TRUE(g.player->onGround);
    } else {
      EXPECT_EQ(ball.vx, -5);
      EXPECT_EQ(g.blockX, block.x);
      EXPECT_FALSE(g.player->onGround);
    }
    EXPECT_EQ(ball.vy, 5);
    EXPECT_EQ(block.hidden, breaks);
  }
}

// Smaller than the block both ways, the ball keeps its course and still breaks it.
TEST_F(Balls, BallInsideABlockGoesOnAndBreaksIt) {
  Game& g = build();
  g.blocks[12]->hidden = false;
  Ball& ball = wake(0, 300, 350, 5, -5);  // block 12, 40x40
  g.player->onGround = true;
  g.collideBlueBallWithBlocks();
  EXPECT_EQ(ball.vx, 5);
  EXPECT_EQ(ball.vy, -5);
  EXPECT_TRUE(g.blocks[12]->hidden);
  EXPECT_FALSE(g.player->onGround);
}

TEST_F(Balls, RemovedGreenIsSkippedByLaterBalls) {
  Game& g = build();
  placeGreen(3, 300, 200);
  Ball& first = wake(4, 275, 200, 8, 0);
  Ball& second = wake(9, 275, 200, 8, 0);
  g.collideBallsWithGreens();
  EXPECT_EQ(first.vx, -8);
  EXPECT_EQ(second.vx, 8);
  EXPECT_FALSE(g.cursor->greens[3].active);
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
    platform.fake.sizes["aoball.bmp"] = {c.blueSize, c.blueSize};
    platform.fake.sizes["akaball.bmp"] = {c.redSize, c.redSize};
    Game& g = build();
    placeGreen(0, 300, 200);
    Ball& overGreen = wake(1, 300, 185, 8, 0);
    g.collideBallsWithGreens();
    EXPECT_EQ(g.cursor->greens[0].active, !c.hits);

    g.goalBlock()->hidden = false;
    Ball& besideGoal = wake(2, 590 - 28, 320, 8, 0);
    g.collideBallsWithSpecials();
    EXPECT_EQ(besideGoal.vx, c.hits ? -8 : 8);
    EXPECT_EQ(overGreen.x, 300);
  }
}

TEST_F(Balls, BallWorkingValuesHoldTheHighestActiveBall) {
  Game& g = build();
  // Far from every box, so nothing but the working values changes.
  g.ballX = g.ballY = kUnwritten;
  g.collideBlueBallWithBlocks();
  g.collideBallsWithGreens();
  g.collideBallsWithSpecials();
  EXPECT_EQ(g.ballX, kUnwritten);
  EXPECT_EQ(g.ballY, kUnwritten);

  wake(0, 600, 20, 5, 5);
  wake(3, 610, 30, 8, 0);
  wake(7, 620, 40, 8, 0);
  g.collideBlueBallWithBlocks();
  EXPECT_EQ(g.ballX, 600);
  EXPECT_EQ(g.ballY, 20);
  g.collideBallsWithGreens();
  EXPECT_EQ(g.ballX, 620);
  EXPECT_EQ(g.ballY, 40);
  g.ballX = g.ballY = kUnwritten;
  g.collideBallsWithSpecials();
  EXPECT_EQ(g.ballX, 620);
  EXPECT_EQ(g.ballY, 40);
}

// Only shown special blocks deflect; none of them is ever changed.
TEST_F(Balls, SpecialsDeflectOnlyWhenShown) {
  Game& g = build();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("special " + std::to_string(i));
    const Block& special = *g.specials[i];
    for (bool hidden : {true, false}) {
      g.specials[i]->hidden = hidden;
      Ball& ball = wake(5, special.x - 20 - 5, special.y, 8, 0);
      g.collideBallsWithSpecials();
      EXPECT_EQ(ball.vx, hidden ? 8 : -8);
      EXPECT_EQ(special.hidden, hidden);
    }
    g.specials[i]->hidden = true;
  }
}

// Over many ticks of the last stage the red balls bounce off the screen
// edges, the special blocks and green blocks, and never leave their rows.
TEST_F(Balls, RedBallsKeepToTheirRows) {
  Game& g = build();
  g.playerX = 50;
  g.playerY = 60;
  g.player->x = -1000;  // out of the way: nothing lands on the relay
  g.relayBlock()->hidden = false;
  // Land on the relay by hand so the red balls wake as in play.
  g.collidePlayerWithSpecials();
  g.player->x = 50;
  g.player->y = 53;
  g.player->onGround = true;
  for (int k = 0; k < 5; ++k) placeGreen(k, 100 + 100 * k, 30 * k + 60);
  int rows[21];
  for (int j = 1; j <= 20; ++j) rows[j] = g.balls[j]->y;
  for (int t = 0; t < 300; ++t) {
    g.tick();
    for (int j = 1; j <= 20; ++j) {
      ASSERT_EQ(g.balls[j]->vy, 0) << "ball " << j << " tick " << t;
      if (rows[j] > 474) rows[j] = 474;  // the bottom edge puts them on the line once
      if (rows[j] < 6) rows[j] = 6;
      ASSERT_EQ(g.balls[j]->y, rows[j]) << "ball " << j << " tick " << t;
    }
  }
  for (const GreenBlock& green : g.cursor->greens) EXPECT_FALSE(green.active);  // each sat on a row
}

// A green block the blue ball removes is not there for the player any more in
// the same tick: the player standing on it keeps no ground.
TEST_F(Balls, RemovedGreenNoLongerCarriesInTheSameTick) {
  for (bool ballComes : {false, true}) {
    SCOPED_TRACE(ballComes ? "ball comes" : "no ball");
    Game& g = build();
    placeGreen(0, 300, 200);
    g.player->x = 300;
    g.player->y = 200 - 4 - 15 + 1;
    g.player->onGround = true;
    if (ballComes) wake(0, 270, 200, 5, 0);  // moves to 275, its right edge inside
    g.tick();
    EXPECT_EQ(g.cursor->greens[0].active, !ballComes);
    EXPECT_EQ(g.player->onGround, !ballComes);
    EXPECT_EQ(g.player->y, 182);
  }
}

}  // namespace
