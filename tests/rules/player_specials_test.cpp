#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "game/game.h"
#include "game/keys.h"
#include "tests/support/fake_platform.h"

using testing_support::InstalledFake;

namespace {

// The live player sits far from everything: a coordinate no case corrects
// keeps this value, and a pass that looked at it would find nothing near.
constexpr int kLiveX = 5000, kLiveY = -5000;
constexpr int kKeep = -1;  // marks "not written" in the table

enum class Ground { kSet, kCleared, kKept, kUntouched };

// The stage as the flags spell it out, or 0 when they match none of the three.
int stageOf(const Game& g) {
  bool redActive = true, redInactive = true;
  for (int j = 1; j <= 20; ++j) {
    redActive = redActive && !g.balls[j]->inactive;
    redInactive = redInactive && g.balls[j]->inactive;
  }
  auto shownExactly = [&](auto shouldShow) {
    for (int i = 0; i < 14; ++i)
      if (g.blocks[i]->hidden == shouldShow(i)) return false;
    return true;
  };
  const bool start = !g.startBlock()->hidden, relay = !g.relayBlock()->hidden, goal = !g.goalBlock()->hidden;
  const bool blue = !g.balls[0]->inactive;
  if (start && !relay && !goal && !blue && redInactive &&
      shownExactly([](int i) { return i <= 4 || i == 7 || i == 8; }))
    return 1;
  if (start && relay && !goal && blue && redInactive && shownExactly([](int i) { return i >= 5; })) return 2;
  if (!start && relay && goal && !blue && redActive && shownExactly([](int) { return false; })) return 3;
  return 0;
}

// Puts the flags of a stage in place the way the landings leave them.
void setStage(Game& g, int stage) {
  for (int i = 0; i < 14; ++i)
    g.blocks[i]->hidden = stage == 1 ? !(i <= 4 || i == 7 || i == 8) : stage == 2 ? i < 5 : true;
  g.startBlock()->hidden = stage == 3;
  g.relayBlock()->hidden = stage == 1;
  g.goalBlock()->hidden = stage != 3;
  g.balls[0]->inactive = stage != 2;
  for (int j = 1; j <= 20; ++j) {
    g.balls[j]->inactive = stage != 3;
    if (stage == 3) {
      g.balls[j]->vx = 8;
      g.balls[j]->vy = 0;
    }
  }
}

class PlayerSpecials : public ::testing::Test {
 protected:
  void SetUp() override { std::memset(keyState, 0, sizeof keyState); }
  void TearDown() override { std::memset(keyState, 0, sizeof keyState); }

  // The player's image height decides playerH; a short player can sink into a block.
  Game& build(int playerHeight = 30) {
    platform.fake.sizes["tama.bmp"] = {30, playerHeight};
    game = std::make_unique<Game>();
    return *game;
  }

  // Runs the pass on the copied position (x, y) with the live player elsewhere.
  void runAt(int x, int y, bool onGround) {
    game->playerX = x;
    game->playerY = y;
    game->player->x = kLiveX;
    game->player->y = kLiveY;
    game->player->onGround = onGround;
    game->collidePlayerWithSpecials();
  }

  InstalledFake platform;
  std::unique_ptr<Game> game;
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
    Game& g = build(c.playerH);
    setStage(g, c.stageBefore);
    runAt(c.playerX, c.playerY, before);

    EXPECT_EQ(g.player->x, c.wantX == kKeep ? kLiveX : c.wantX);
    EXPECT_EQ(g.player->y, c.wantY == kKeep ? kLiveY : c.wantY);
    const bool want = c.ground == Ground::kSet ? true : c.ground == Ground::kCleared ? false : before;
    EXPECT_EQ(g.player->onGround, want);
    EXPECT_EQ(stageOf(g), c.stageAfter);
    EXPECT_EQ(g.player->finished, c.finished);
    // The copy is only read.
    EXPECT_EQ(g.playerX, c.playerX);
    EXPECT_EQ(g.playerY, c.playerY);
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
  Game& g = build();
  setStage(g, 2);
  for (int i : {5, 9, 12, 13}) g.blocks[i]->hidden = true;
  Ball& blue = *g.balls[0];
  blue.x = 321;
  blue.y = 123;
  blue.vx = -5;
  runAt(50, 340, false);
  EXPECT_EQ(stageOf(g), 2);
  // The blue ball goes on from where it is.
  EXPECT_EQ(blue.x, 321);
  EXPECT_EQ(blue.y, 123);
  EXPECT_EQ(blue.vx, -5);
  EXPECT_EQ(blue.vy, 5);
}

TEST_F(PlayerSpecials, RelayWakesRedBallsOnlyOnce) {
  Game& g = build();
  setStage(g, 2);
  runAt(50, 60, false);
  ASSERT_EQ(stageOf(g), 3);
  for (int j = 1; j <= 20; ++j) {
    EXPECT_EQ(g.balls[j]->x, (j % 10 + 1) * 50);
    EXPECT_EQ(g.balls[j]->y, 30 * (j - 1));
    EXPECT_EQ(g.balls[j]->vx, 8);
    EXPECT_EQ(g.balls[j]->vy, 0);
  }

  // The red balls have moved and bounced; a second landing keeps all that
  // but puts back the other stage-3 flags.
  for (int j = 1; j <= 20; ++j) {
    g.balls[j]->x = 7 * j;
    g.balls[j]->vx = -8;
  }
  g.blocks[3]->hidden = false;
  g.balls[0]->inactive = false;
  runAt(50, 60, true);
  EXPECT_EQ(stageOf(g), 3);
  for (int j = 1; j <= 20; ++j) {
    EXPECT_EQ(g.balls[j]->x, 7 * j);
    EXPECT_EQ(g.balls[j]->vx, -8);
    EXPECT_EQ(g.balls[j]->vy, 0);
  }
}

TEST_F(PlayerSpecials, GoalEndsPlayOnTheTickAfterTheLanding) {
  Game& g = build();
  setStage(g, 3);
  g.player->x = 590;
  g.player->y = 286;  // standing on the goal
  g.player->onGround = true;
  EXPECT_FALSE(g.tick());
  EXPECT_TRUE(g.player->finished);
  EXPECT_TRUE(g.tick());
}

// The start landing shows the relay, which is looked at later in the same
// pass, against the copy and not against the corrected position: the copy's
// top is inside a relay moved to (50, 335), the corrected bottom would be.
TEST_F(PlayerSpecials, LaterBlocksSeeTheCopyNotTheCorrection) {
  Game& g = build();
  g.relayBlock()->y = 335;
  runAt(50, 340, false);
  EXPECT_FALSE(g.relayBlock()->hidden);
  EXPECT_TRUE(g.goalBlock()->hidden);
  EXPECT_EQ(g.player->y, 335 + 20 + 15 - 1);  // the relay's head case, last written
  EXPECT_TRUE(g.player->onGround);
  EXPECT_EQ(g.specialY, 335);
}

// With all three on one spot a single landing goes through every stage, which
// only works in the order start, relay, goal with each hidden flag read at its turn.
TEST_F(PlayerSpecials, OneLandingRunsThroughTheStagesInOrder) {
  Game& g = build();
  for (Block* special : g.specials) {
    special->x = 50;
    special->y = 370;
  }
  runAt(50, 340, false);
  EXPECT_EQ(stageOf(g), 3);
  EXPECT_TRUE(g.player->finished);
  EXPECT_EQ(g.player->y, 336);
}

// A later block that falls to the last case clears what an earlier landing set.
TEST_F(PlayerSpecials, LaterNearBlockDecidesOnGround) {
  Game& g = build();
  setStage(g, 2);
  g.relayBlock()->x = 50 - 37;  // near on the left, no case holds
  g.relayBlock()->y = 340;
  runAt(50, 340, false);
  EXPECT_EQ(g.player->y, 336);
  EXPECT_FALSE(g.player->onGround);
  EXPECT_EQ(stageOf(g), 2);
}

}  // namespace
