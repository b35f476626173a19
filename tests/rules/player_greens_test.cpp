#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/game.h"
#include "play/tick.h"
#include "rules/collisions.h"
#include "tests/support/sim.h"

namespace {

// The live player sits far from everything: a coordinate no case corrects
// keeps this value, and a pass that looked at it would find nothing near.
constexpr int kLiveX = 5000, kLiveY = -5000;
constexpr int kKeep = -1;  // marks "not written" in the table

enum class Ground { kSet, kCleared, kKept, kUntouched };

class PlayerGreens : public ::testing::Test {
 protected:
  void place(int k, int x, int y) {
    GreenBlock& g = game.cursor.greens[k];
    g.active = true;
    g.x = x;
    g.y = y;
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
    collidePlayerWithGreens(game);
  }

  Game game = makeGame(testing_support::testImages());
};

struct GreenCase {
  const char* name;
  int playerX, playerY;  // the copy the pass reads
  int wantX, wantY;      // kKeep where the live value must stay
  Ground ground;         // kUntouched: not near, nothing at all changes
};

class PlayerGreensCases : public PlayerGreens, public ::testing::WithParamInterface<GreenCase> {};

// One green block at (300, 200), 40x8: top 196, bottom 204, left 280, right
// 320. The 30x30 player is near while |dy| <= 4 + 15 + 5 = 24 and
// |dx| <= 20 + 15 + 1 = 36.
TEST_P(PlayerGreensCases, OneEntry) {
  const GreenCase& c = GetParam();
  for (bool before : {false, true}) {
    SCOPED_TRACE(before ? "onGround set before" : "onGround clear before");
    // The entries' own sizes are for drawing only.
    game = makeGame(testing_support::testImages());
    for (GreenBlock& g : game.cursor.greens) {
      g.width = 400;
      g.height = 100;
    }
    place(2, 300, 200);
    setUpAt(c.playerX, c.playerY, before);
    Game want = game;
    want.player.x = c.wantX == kKeep ? kLiveX : c.wantX;
    want.player.y = c.wantY == kKeep ? kLiveY : c.wantY;
    want.player.onGround = c.ground == Ground::kSet ? true : c.ground == Ground::kCleared ? false : before;
    // The working values are set from every placed entry, near or not.
    want.work.greenX = 300;
    want.work.greenY = 200;
    collidePlayerWithGreens(game);

    EXPECT_EQ(game.player.x, want.player.x);
    EXPECT_EQ(game.player.y, want.player.y);
    EXPECT_EQ(game.player.onGround, want.player.onGround);
    EXPECT_EQ(game.work.greenX, 300);
    EXPECT_EQ(game.work.greenY, 200);
    // The copy is only read, and nothing else changes: kUntouched cases
    // leave the whole game as it was but for the green working values.
    EXPECT_EQ(game.work.playerX, c.playerX);
    EXPECT_EQ(game.work.playerY, c.playerY);
    EXPECT_TRUE(game == want);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlayerGreensCases,
    ::testing::Values(
        // Landing: bottom strictly inside 196..204, centre x strictly inside 280..320.
        GreenCase{"landingShallowest", 300, 182, kKeep, 182, Ground::kSet},
        GreenCase{"landingDeepest", 300, 188, kKeep, 182, Ground::kSet},
        GreenCase{"bottomOnTopEdgeIsNoLanding", 300, 181, kKeep, kKeep, Ground::kCleared},
        GreenCase{"bottomOnBottomEdgeIsNoLanding", 300, 189, kKeep, kKeep, Ground::kCleared},
        GreenCase{"landingCentreJustRightOfLeftEdge", 281, 185, kKeep, 182, Ground::kSet},
        GreenCase{"centreOnLeftEdgeIsNoLanding", 280, 185, kKeep, kKeep, Ground::kCleared},
        GreenCase{"landingCentreJustLeftOfRightEdge", 319, 185, kKeep, 182, Ground::kSet},
        GreenCase{"centreOnRightEdgeIsNoLanding", 320, 185, kKeep, kKeep, Ground::kCleared},
        // Head: top strictly inside, put one pixel above the bottom edge.
        GreenCase{"headDeepest", 300, 212, kKeep, 218, Ground::kKept},
        GreenCase{"headShallowest", 300, 218, kKeep, 218, Ground::kKept},
        GreenCase{"topOnTopEdgeIsNoHead", 300, 211, kKeep, kKeep, Ground::kCleared},
        GreenCase{"topOnBottomEdgeIsNoHead", 300, 219, kKeep, kKeep, Ground::kCleared},
        GreenCase{"headNeedsTheCentreX", 320, 215, kKeep, kKeep, Ground::kCleared},
        // Right edge: the lower bound is greenX - greenW = 260, the near
        // limit lets the right edge come no lower than 279.
        GreenCase{"rightEdgeOneShortOfLeftEdge", 264, 200, 265, kKeep, Ground::kKept},
        GreenCase{"rightEdgeOnLeftEdge", 265, 200, 265, kKeep, Ground::kKept},
        GreenCase{"rightEdgeDeepInside", 304, 200, 265, kKeep, Ground::kKept},
        GreenCase{"rightEdgeCentreYJustBelowTop", 290, 197, 265, kKeep, Ground::kKept},
        GreenCase{"rightEdgeCentreYJustAboveBottom", 290, 203, 265, kKeep, Ground::kKept},
        GreenCase{"centreYOnTopEdgeMovesNothing", 290, 196, kKeep, kKeep, Ground::kCleared},
        GreenCase{"centreYOnBottomEdgeMovesNothing", 290, 204, kKeep, kKeep, Ground::kCleared},
        // Left edge: strictly inside 280..320, only once the right edge is out.
        GreenCase{"leftEdgeWhenRightEdgeOnRightEdge", 305, 200, 335, kKeep, Ground::kKept},
        GreenCase{"leftEdgeOneInside", 334, 200, 335, kKeep, Ground::kKept},
        GreenCase{"leftEdgeOnRightEdgeGapZero", 335, 200, kKeep, kKeep, Ground::kCleared},
        GreenCase{"gapOfOne", 336, 200, kKeep, kKeep, Ground::kCleared},
        // Near limits, inclusive.
        GreenCase{"rightBeyondLimit", 337, 200, kKeep, kKeep, Ground::kUntouched},
        GreenCase{"leftBeyondLimit", 263, 200, kKeep, kKeep, Ground::kUntouched},
        GreenCase{"aboveOnLimit", 300, 176, kKeep, kKeep, Ground::kCleared},
        GreenCase{"aboveBeyondLimit", 300, 175, kKeep, kKeep, Ground::kUntouched},
        GreenCase{"belowOnLimit", 300, 224, kKeep, kKeep, Ground::kCleared},
        GreenCase{"belowBeyondLimit", 300, 225, kKeep, kKeep, Ground::kUntouched},
        GreenCase{"cornerOnBothLimits", 336, 224, kKeep, kKeep, Ground::kCleared},
        GreenCase{"cornerBeyondOneLimit", 337, 224, kKeep, kKeep, Ground::kUntouched}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerGreens, ReadsTheCopyNotTheLivePosition) {
  place(0, 300, 200);
  game.work.playerX = 600;
  game.work.playerY = 50;
  game.player.x = 300;  // live: right on the block
  game.player.y = 185;
  game.player.onGround = false;
  collidePlayerWithGreens(game);
  EXPECT_EQ(game.player.x, 300);
  EXPECT_EQ(game.player.y, 185);
  EXPECT_FALSE(game.player.onGround);
}

TEST_F(PlayerGreens, UsesTheGameSizeForEveryEntry) {
  game.sizes.greenW = 80;  // left edge 260
  game.sizes.greenH = 20;  // top 190
  place(4, 300, 200);
  runAt(261, 185, false);
  EXPECT_EQ(game.player.y, 200 - 10 - 15 + 1);
  EXPECT_TRUE(game.player.onGround);
}

// With a green block narrower than the player, the left-edge case can meet
// its lower bound: left 290, right 310.
TEST_F(PlayerGreens, LeftEdgeCaseBoundsOnANarrowGreen) {
  game.sizes.greenW = 20;
  place(0, 300, 200);
  runAt(305, 200, true);  // left edge on the block's left edge
  EXPECT_EQ(game.player.x, kLiveX);
  EXPECT_FALSE(game.player.onGround);
  runAt(306, 200, true);
  EXPECT_EQ(game.player.x, 300 + 10 + 15);
  EXPECT_TRUE(game.player.onGround);
}

TEST_F(PlayerGreens, ClearedEntriesAreNotExamined) {
  GreenBlock& g = game.cursor.greens[0];
  g = {false, 300, 200, g.image, 40, 8};  // cleared, still holding its place
  game.work.greenX = 77;
  game.work.greenY = 88;
  for (bool before : {false, true}) {
    setUpAt(300, 185, before);
    const Game want = game;
    collidePlayerWithGreens(game);
    EXPECT_EQ(game.player.y, kLiveY);
    EXPECT_EQ(game.player.onGround, before);
    EXPECT_EQ(game.work.greenX, 77);
    EXPECT_TRUE(game == want);
  }
}

struct PairCase {
  const char* name;
  int lowK, lowX, lowY;     // the lower-numbered entry
  int highK, highX, highY;  // the higher-numbered entry
  int wantY;
  bool wantGround;
};

class PlayerGreensPairs : public PlayerGreens, public ::testing::WithParamInterface<PairCase> {};

// Both entries are examined against the same copy (300, 185); the later one's
// outcome stands where they write the same thing.
TEST_P(PlayerGreensPairs, HigherEntryHasTheLastWord) {
  const PairCase& c = GetParam();
  place(c.lowK, c.lowX, c.lowY);
  place(c.highK, c.highX, c.highY);
  runAt(300, 185, false);
  EXPECT_EQ(game.player.y, c.wantY);
  EXPECT_EQ(game.player.onGround, c.wantGround);
  EXPECT_EQ(game.work.greenX, c.highX);
  EXPECT_EQ(game.work.greenY, c.highY);
}

// (300, 200): landing, y 182. (300, 170): head, y 188. (330, 190): near, no case.
// (300, 202): landing, y 184.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayerGreensPairs,
    ::testing::Values(PairCase{"landingThenHead", 1, 300, 200, 3, 300, 170, 188, true},
                      PairCase{"headThenLanding", 1, 300, 170, 3, 300, 200, 182, true},
                      PairCase{"landingThenNoCase", 0, 300, 200, 4, 330, 190, 182, false},
                      PairCase{"noCaseThenLanding", 0, 330, 190, 4, 300, 200, 182, true},
                      PairCase{"twoLandings", 0, 300, 200, 1, 300, 202, 184, true},
                      PairCase{"twoLandingsSwapped", 0, 300, 202, 1, 300, 200, 182, true},
                      PairCase{"sameSpot", 2, 300, 200, 4, 300, 200, 182, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct TickCase {
  const char* name;
  bool placedBefore;
  bool q;
  bool click;
  int wantY;
  bool wantGround;
};

class GreensInATick : public PlayerGreens, public ::testing::WithParamInterface<TickCase> {};

// A player at rest in the air at (300, 185), nothing else near; the mouse
// points at (300, 200).
TEST_P(GreensInATick, ClearedAndPlacedBeforeThePass) {
  const TickCase& c = GetParam();
  Player& p = game.player;
  p.x = 300;
  p.y = 185;
  p.jumpTimer = -11;
  if (c.placedBefore) place(0, 300, 200);
  const platform::PassInput input{.keys = static_cast<std::uint8_t>(c.q ? platform::kBitQ : 0),
                                  .mouseX = 300,
                                  .mouseY = 200,
                                  .buttons = static_cast<std::uint8_t>(c.click ? 1 : 0)};
  testing_support::CanvasLog canvas;
  play::tick(game, input, canvas);
  EXPECT_EQ(p.y, c.wantY);
  EXPECT_EQ(p.onGround, c.wantGround);
  // Only an entry still placed at the pass sets the working values.
  const bool examined = c.click || (c.placedBefore && !c.q);
  EXPECT_EQ(game.work.greenX, examined ? 300 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, GreensInATick,
                         ::testing::Values(TickCase{"placedEarlier", true, false, false, 182, true},
                                           TickCase{"clearedByQ", true, true, false, 185, false},
                                           TickCase{"placedThisTick", false, false, true, 182, true},
                                           TickCase{"clearedThenPlaced", true, true, true, 182, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
