#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "play/tick.h"
#include "rules/collisions.h"
#include "tests/support/sim.h"

namespace {

using namespace original_blocks;  // the original level's blocks by their place

// The live player sits far from everything: a coordinate no case corrects
// keeps this value, and a pass that looked at it would find nothing near.
constexpr int kLiveX = 5000, kLiveY = -5000;
constexpr int kKeep = -1;  // marks "not written" in the table

enum class Ground { kSet, kCleared, kKept, kUntouched };

// The stage as the flags spell it out, or 0 when they match none of the three.
// The blocks shown in each stage: the bottom row and the two floor slabs
// (7 and 8) at first, the upper blocks in stage 2, none in stage 3.
bool shownInStage(int stage, int i) {
  switch (stage) {
    case 1:
      return i <= kLastBottomBlock || i == 7 || i == 8;
    case 2:
      return i >= kFirstUpperBlock;
    default:
      return false;
  }
}

// The stage as the flags spell it out, or 0 when they match none of the three.
int stageOf(const Game& g) {
  bool redActive = true, redInactive = true;
  for (int j = kFirstRedBall; j < kBallCount; ++j) {
    redActive = redActive && !g.balls[j].inactive;
    redInactive = redInactive && g.balls[j].inactive;
  }
  auto shownExactly = [&](int stage) {
    for (int i = 0; i < kBlockCount; ++i)
      if (g.blocks[i].hidden == shownInStage(stage, i)) return false;
    return true;
  };
  const bool start = !g.special(kStart).hidden, relay = !g.special(kRelay).hidden;
  const bool goal = !g.special(kGoal).hidden;
  const bool blue = !g.balls[kBlueBall].inactive;
  if (start && !relay && !goal && !blue && redInactive && shownExactly(1)) return 1;
  if (start && relay && !goal && blue && redInactive && shownExactly(2)) return 2;
  if (!start && relay && goal && !blue && redActive && shownExactly(3)) return 3;
  return 0;
}

// Puts the flags of a stage in place the way the landings leave them.
void setStage(Game& g, int stage) {
  for (int i = 0; i < kBlockCount; ++i) g.blocks[i].hidden = !shownInStage(stage, i);
  g.special(kStart).hidden = stage == 3;
  g.special(kRelay).hidden = stage == 1;
  g.special(kGoal).hidden = stage != 3;
  g.balls[kBlueBall].inactive = stage != 2;
  for (int j = kFirstRedBall; j < kBallCount; ++j) {
    g.balls[j].inactive = stage != 3;
    if (stage == 3) {
      g.balls[j].vx = 8;
      g.balls[j].vy = 0;
    }
  }
}

class PlayerSpecials : public ::testing::Test {
 protected:
  // The player's image height decides playerH; a short player can sink into a block.
  static Game withPlayerHeight(int playerHeight) {
    images::Table table = testing_support::testImages();
    table[images::kPlayer].height = playerHeight;
    return makeGame(table);
  }

  // Puts the copied position at (x, y) and the live player elsewhere.
  void setUpAt(int x, int y, bool onGround) {
    game.work.playerX = x;
    game.work.playerY = y;
    game.player.x = kLiveX;
    game.player.y = kLiveY;
    game.player.onGround = onGround;
  }
  // Runs the pass on the copied position (x, y) with the live player elsewhere.
  void runAt(int x, int y, bool onGround) {
    setUpAt(x, y, onGround);
    collidePlayerWithSpecials(game);
  }

  bool tick() {
    testing_support::CanvasLog canvas;
    return play::tick(game, {}, canvas);
  }

  Game game = makeGame(testing_support::testImages());
};

struct SpecialCase {
  const char* name;
  int stageBefore;
  int playerH;
  int playerX, playerY;  // the copy the pass reads
  int wantX, wantY;      // kKeep where the live value must stay
  Ground ground;         // kUntouched: not near or hidden, nothing changes
  int stageAfter;
  bool finished;
};

class PlayerSpecialsCases : public PlayerSpecials, public ::testing::WithParamInterface<SpecialCase> {};

// Start block (50, 370), relay (50, 87), goal (590, 320), all collide as 40x40.
// Around the start block: top 350, bottom 390, left 30, right 70. A 30x30
// player is near while |dy| <= 20 + 15 + 2 = 37 and |dx| <= 37.
TEST_P(PlayerSpecialsCases, OnePass) {
  const SpecialCase& c = GetParam();
  for (bool before : {false, true}) {
    SCOPED_TRACE(before ? "onGround set before" : "onGround clear before");
    game = withPlayerHeight(c.playerH);
    setStage(game, c.stageBefore);
    setUpAt(c.playerX, c.playerY, before);
    const Game untouched = game;
    collidePlayerWithSpecials(game);

    EXPECT_EQ(game.player.x, c.wantX == kKeep ? kLiveX : c.wantX);
    EXPECT_EQ(game.player.y, c.wantY == kKeep ? kLiveY : c.wantY);
    const bool want = c.ground == Ground::kSet ? true : c.ground == Ground::kCleared ? false : before;
    EXPECT_EQ(game.player.onGround, want);
    EXPECT_EQ(stageOf(game), c.stageAfter);
    EXPECT_EQ(game.player.finished, c.finished);
    // The copy is only read.
    EXPECT_EQ(game.work.playerX, c.playerX);
    EXPECT_EQ(game.work.playerY, c.playerY);
    if (c.ground == Ground::kUntouched) {
      // Nothing changes but, for a shown block that is not near, the special
      // working values.
      Game want = untouched;
      want.work.specialX = game.work.specialX;
      want.work.specialY = game.work.specialY;
      EXPECT_TRUE(game == want);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlayerSpecialsCases,
    ::testing::Values(
        // Landing with the top above the block's top opens stage 2.
        SpecialCase{"startOpensStage2", 1, 30, 50, 340, kKeep, 336, Ground::kSet, 2, false},
        // A 10-high player whose top is level with or below the block's top
        // is stood on it (370 - 20 - 5 + 1) but opens nothing.
        SpecialCase{"shortPlayerTopOnBlockTop", 1, 10, 50, 355, kKeep, 346, Ground::kSet, 1, false},
        SpecialCase{"shortPlayerSunkIn", 1, 10, 50, 370, kKeep, 346, Ground::kSet, 1, false},
        SpecialCase{"relayOpensStage3", 2, 30, 50, 60, kKeep, 53, Ground::kSet, 3, false},
        SpecialCase{"goalFinishes", 3, 30, 590, 290, kKeep, 286, Ground::kSet, 3, true},
        SpecialCase{"headUnderStart", 1, 30, 50, 400, kKeep, 404, Ground::kKept, 1, false},
        // Bottom exactly on the top edge: no landing, nothing else holds.
        SpecialCase{"bottomOnTopEdge", 1, 30, 50, 335, kKeep, kKeep, Ground::kCleared, 1, false},
        SpecialCase{"nearLimitAbove", 1, 30, 50, 333, kKeep, kKeep, Ground::kCleared, 1, false},
        SpecialCase{"beyondLimitAbove", 1, 30, 50, 332, kKeep, kKeep, Ground::kUntouched, 1, false},
        // Right side: a gap of one or two pixels moves nothing.
        SpecialCase{"rightGapTwo", 1, 30, 87, 370, kKeep, kKeep, Ground::kCleared, 1, false},
        SpecialCase{"rightGapOne", 1, 30, 86, 370, kKeep, kKeep, Ground::kCleared, 1, false},
        SpecialCase{"rightBeyondLimit", 1, 30, 88, 370, kKeep, kKeep, Ground::kUntouched, 1, false},
        SpecialCase{"fromRightLeftEdgeInside", 1, 30, 84, 370, 85, kKeep, Ground::kKept, 1, false},
        // Left side: the whole-width bound pulls a player two pixels short in.
        SpecialCase{"leftGapTwo", 1, 30, 13, 370, 15, kKeep, Ground::kKept, 1, false},
        SpecialCase{"leftGapOne", 1, 30, 14, 370, 15, kKeep, Ground::kKept, 1, false},
        SpecialCase{"fromLeftRightEdgeInside", 1, 30, 16, 370, 15, kKeep, Ground::kKept, 1, false},
        // Hidden specials never stop, carry or trigger.
        SpecialCase{"hiddenRelay", 1, 30, 50, 60, kKeep, kKeep, Ground::kUntouched, 1, false},
        SpecialCase{"hiddenGoal", 2, 30, 590, 290, kKeep, kKeep, Ground::kUntouched, 2, false},
        SpecialCase{"hiddenStart", 3, 30, 50, 340, kKeep, kKeep, Ground::kUntouched, 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerSpecials, StageTwoLandingBringsBrokenBlocksBack) {
  setStage(game, 2);
  for (int i : {kFirstUpperBlock, kLightBlueBlock, kLowPaleBlock, kGreyBlock}) game.blocks[i].hidden = true;
  Ball& blue = game.balls[kBlueBall];
  blue.x = 321;
  blue.y = 123;
  blue.vx = -5;
  runAt(50, 340, false);
  EXPECT_EQ(stageOf(game), 2);
  // The blue ball goes on from where it is.
  EXPECT_EQ(blue.x, 321);
  EXPECT_EQ(blue.y, 123);
  EXPECT_EQ(blue.vx, -5);
  EXPECT_EQ(blue.vy, 5);
}

TEST_F(PlayerSpecials, RelayWakesRedBallsOnlyOnce) {
  setStage(game, 2);
  runAt(50, 60, false);
  ASSERT_EQ(stageOf(game), 3);
  for (int j = kFirstRedBall; j < kBallCount; ++j) {
    EXPECT_EQ(game.balls[j].x, (j % 10 + 1) * 50);
    EXPECT_EQ(game.balls[j].y, 30 * (j - 1));
    EXPECT_EQ(game.balls[j].vx, 8);
    EXPECT_EQ(game.balls[j].vy, 0);
  }

  // The red balls have moved and bounced; a second landing keeps all that
  // but puts back the other stage-3 flags.
  for (int j = kFirstRedBall; j < kBallCount; ++j) {
    game.balls[j].x = 7 * j;
    game.balls[j].vx = -8;
  }
  game.blocks[3].hidden = false;
  game.balls[kBlueBall].inactive = false;
  runAt(50, 60, true);
  EXPECT_EQ(stageOf(game), 3);
  for (int j = kFirstRedBall; j < kBallCount; ++j) {
    EXPECT_EQ(game.balls[j].x, 7 * j);
    EXPECT_EQ(game.balls[j].vx, -8);
    EXPECT_EQ(game.balls[j].vy, 0);
  }
}

TEST_F(PlayerSpecials, GoalEndsPlayOnTheTickAfterTheLanding) {
  setStage(game, 3);
  game.player.x = 590;
  game.player.y = 286;  // standing on the goal
  game.player.onGround = true;
  EXPECT_FALSE(tick());
  EXPECT_TRUE(game.player.finished);
  EXPECT_TRUE(tick());
}

// The start landing shows the relay, which is looked at later in the same
// pass, against the copy and not against the corrected position: the copy's
// top is inside a relay moved to (50, 335), the corrected bottom would be.
TEST_F(PlayerSpecials, LaterBlocksSeeTheCopyNotTheCorrection) {
  game.special(kRelay).y = 335;
  runAt(50, 340, false);
  EXPECT_FALSE(game.special(kRelay).hidden);
  EXPECT_TRUE(game.special(kGoal).hidden);
  EXPECT_EQ(game.player.y, 335 + 20 + 15 - 1);  // the relay's head case, last written
  EXPECT_TRUE(game.player.onGround);
  EXPECT_EQ(game.work.specialY, 335);
}

// With all three on one spot a single landing goes through every stage, which
// only works in the order start, relay, goal with each hidden flag read at its turn.
TEST_F(PlayerSpecials, OneLandingRunsThroughTheStagesInOrder) {
  for (Block& special : game.specials) {
    special.x = 50;
    special.y = 370;
  }
  runAt(50, 340, false);
  EXPECT_EQ(stageOf(game), 3);
  EXPECT_TRUE(game.player.finished);
  EXPECT_EQ(game.player.y, 336);
}

// A later block that falls to the last case clears what an earlier landing set.
TEST_F(PlayerSpecials, LaterNearBlockDecidesOnGround) {
  setStage(game, 2);
  game.special(kRelay).x = 50 - 37;  // near on the left, no case holds
  game.special(kRelay).y = 340;
  runAt(50, 340, false);
  EXPECT_EQ(game.player.y, 336);
  EXPECT_FALSE(game.player.onGround);
  EXPECT_EQ(stageOf(game), 2);
}

}  // namespace
