#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/game.h"
#include "play/tick.h"
#include "rules/collisions.h"
#include "tests/support/sim.h"

using testing_support::Call;
using testing_support::CanvasLog;

namespace {

using namespace original_blocks;  // the original level's blocks by their place

// The player is 30x30 (halves 15), the ball box 12x12 (halves 6).
class PlayerBlocks : public ::testing::Test {
 protected:
  // Every block hidden and far away, so only the blocks a test places count.
  void isolate() {
    for (Block& b : game.blocks) {
      b.hidden = true;
      b.x = b.y = -1000;
    }
  }
  Block& place(int i, int x, int y, int width = 40, int height = 40) {
    Block& b = game.blocks[i];
    b = {x, y, width, height, b.image, false, b.kind, b.stages};  // the block keeps its kind
    return b;
  }
  void putPlayer(int x, int y, bool onGround) {
    game.player.x = x;
    game.player.y = y;
    game.player.onGround = onGround;
  }

  Game game = makeGame(testing_support::testImages());
};

struct NearCase {
  const char* name;
  int width, height;  // of the block, centred on (300, 300)
  int dx, dy;         // of the player from the block's centre
  bool near;
};

class NearLimits : public PlayerBlocks, public ::testing::WithParamInterface<NearCase> {};

TEST_P(NearLimits, ANearBlockWithNoCaseClearsOnGroundAFartherOneChangesNothing) {
  const NearCase& c = GetParam();
  isolate();
  place(1, 300, 300, c.width, c.height);
  putPlayer(300 + c.dx, 300 + c.dy, true);
  Game want = game;
  want.player.onGround = !c.near;
  // The working values are taken before the distance is looked at.
  want.work.playerX = 300 + c.dx;
  want.work.playerY = 300 + c.dy;
  want.work.blockX = 300;
  want.work.blockY = 300;
  want.work.blockW = c.width;
  want.work.blockH = c.height;
  collidePlayerWithBlocks(game);
  EXPECT_EQ(game.player.onGround, !c.near);
  EXPECT_EQ(game.player.x, 300 + c.dx);
  EXPECT_EQ(game.player.y, 300 + c.dy);
  EXPECT_EQ(game.work.blockX, 300);
  EXPECT_EQ(game.work.blockY, 300);
  EXPECT_EQ(game.work.blockW, c.width);
  EXPECT_EQ(game.work.blockH, c.height);
  EXPECT_TRUE(game == want);
}

INSTANTIATE_TEST_SUITE_P(Table, NearLimits,
                         ::testing::Values(NearCase{"aboveAtLimit", 40, 40, 0, -37, true},
                                           NearCase{"aboveBeyond", 40, 40, 0, -38, false},
                                           NearCase{"belowAtLimit", 40, 40, 0, 37, true},
                                           NearCase{"belowBeyond", 40, 40, 0, 38, false},
                                           NearCase{"rightAtLimit", 40, 40, 37, 0, true},
                                           NearCase{"rightBeyond", 40, 40, 38, 0, false},
                                           NearCase{"leftAtLimit", 40, 40, -37, 0, true},
                                           NearCase{"leftBeyond", 40, 40, -38, 0, false},
                                           NearCase{"cornerAtLimit", 40, 40, 37, -37, true},
                                           NearCase{"flatAtLimit", 80, 20, -57, 27, true},
                                           NearCase{"flatBeyondVertically", 80, 20, 0, 28, false},
                                           NearCase{"flatBeyondSideways", 80, 20, 58, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OutcomeCase {
  const char* name;
  int index;         // placed at (300, 300), 40x40: top 280, bottom 320, left 280, right 320
  int x, y;          // the player before the pass
  int ballX, ballY;  // centre of the ball box
  bool onGround;     // before the pass
  int wantX, wantY;  // after the pass
  bool wantOnGround;
  bool wantShown;  // the upper blocks brought back
};

class Outcomes : public PlayerBlocks, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(Outcomes, OneBlockOnePass) {
  const OutcomeCase& c = GetParam();
  isolate();
  place(c.index, 300, 300);
  putPlayer(c.x, c.y, c.onGround);
  game.work.ballX = c.ballX;
  game.work.ballY = c.ballY;
  collidePlayerWithBlocks(game);
  EXPECT_EQ(game.player.x, c.wantX);
  EXPECT_EQ(game.player.y, c.wantY);
  EXPECT_EQ(game.player.onGround, c.wantOnGround);
  for (int i = kFirstUpperBlock; i <= kLastUpperBlock; ++i)
    if (i != c.index) {
      EXPECT_EQ(game.blocks[i].hidden, !c.wantShown) << "block " << i;
    }
  // The pass leaves the ball values alone.
  EXPECT_EQ(game.work.ballX, c.ballX);
  EXPECT_EQ(game.work.ballY, c.ballY);
}

// Standing on the block puts y at 266, putting it below at 334. A ball box at
// (0, 0) is far from everything, as in the first stage.
INSTANTIATE_TEST_SUITE_P(
    Table, Outcomes,
    ::testing::Values(
        // The block itself.
        OutcomeCase{"bottomOnTopIsNoLanding", 1, 300, 265, 0, 0, true, 300, 265, false, false},
        OutcomeCase{"standingLandsAgainInPlace", 1, 300, 266, 0, 0, false, 300, 266, true, false},
        OutcomeCase{"sunkIsStoodBackUp", 1, 300, 271, 0, 0, false, 300, 266, true, false},
        OutcomeCase{"deepLandingStillStands", 1, 300, 289, 0, 0, false, 300, 266, true, false},
        OutcomeCase{"onePixelOverlapLands", 1, 334, 271, 0, 0, false, 334, 266, true, false},
        OutcomeCase{"edgesTouchingIsNoLanding", 1, 335, 271, 0, 0, true, 335, 271, false, false},
        OutcomeCase{"topInsideIsPutBelow", 1, 300, 296, 0, 0, true, 300, 334, false, false},
        OutcomeCase{"bumpedStaysPressedUnder", 1, 300, 334, 0, 0, false, 300, 334, false, false},
        OutcomeCase{"topOnBottomIsFree", 1, 300, 335, 0, 0, true, 300, 335, false, false},
        // Arrow bars carry no one; the head case still stops the player.
        OutcomeCase{"leftBarLandingFallsOn", kLeftArrowBar, 300, 271, 0, 0, true, 300, 271, false, false},
        OutcomeCase{"rightBarLandingFallsOn", kRightArrowBar, 300, 271, 0, 0, true, 300, 271, false, false},
        OutcomeCase{"leftBarTopInsideIsPutBelow", kLeftArrowBar, 300, 296, 0, 0, true, 300, 334, false,
                    false},
        OutcomeCase{"rightBarFromBelowIsStopped", kRightArrowBar, 300, 330, 0, 0, true, 300, 334, false,
                    false},
        // The grey block puts the player below itself either way.
        OutcomeCase{"greyLandingPutsBelow", kGreyBlock, 300, 271, 0, 0, true, 300, 334, false, false},
        OutcomeCase{"greyHeadPutsBelow", kGreyBlock, 300, 330, 0, 0, false, 300, 334, false, false},
        // The light-blue block brings the upper blocks back while the bottom edge is
        // less than 5 inside.
        OutcomeCase{"lightBlueStandingShows", kLightBlueBlock, 300, 266, 0, 0, false, 300, 266, true, true},
        OutcomeCase{"lightBlueFourDeepShows", kLightBlueBlock, 300, 269, 0, 0, false, 300, 266, true, true},
        OutcomeCase{"lightBlueFiveDeepDoesNot", kLightBlueBlock, 300, 270, 0, 0, false, 300, 266, true,
                    false},
        OutcomeCase{"lightBlueNoLandingNoShow", kLightBlueBlock, 300, 265, 0, 0, true, 300, 265, false,
                    false},
        // The ball box.
        OutcomeCase{"feetInBoxStandsBesideTheBlock", 1, 335, 270, 335, 285, true, 335, 266, false, false},
        OutcomeCase{"feetStandThenHeadPutsBelow", 1, 300, 300, 300, 315, false, 300, 334, true, false},
        OutcomeCase{"feetBelowBlockBottomChangeNothing", 1, 335, 330, 335, 345, true, 335, 330, false, false},
        OutcomeCase{"feetBelowBlockBottomKeepOnGround", 1, 300, 330, 300, 345, true, 300, 334, true, false},
        OutcomeCase{"boxMissedClearsBeforeTheHead", 1, 300, 330, 0, 0, true, 300, 334, false, false},
        OutcomeCase{"headInBoxPutBelowTheBox", 1, 335, 330, 335, 315, true, 335, 335, false, false},
        OutcomeCase{"headInBoxKeepsOnGround", 1, 300, 330, 300, 315, true, 300, 334, true, false},
        OutcomeCase{"rightEdgeAgainstWholeWidth", 1, 324, 300, 350, 300, true, 329, 334, true, false},
        OutcomeCase{"rightEdgeOnWholeWidthBound", 1, 323, 300, 350, 300, true, 323, 334, false, false},
        OutcomeCase{"leftEdgeThenHead", 1, 268, 300, 250, 300, true, 271, 334, true, false},
        OutcomeCase{"greyFeetPastTopPutsBelow", kGreyBlock, 335, 270, 335, 285, true, 335, 334, false, false},
        OutcomeCase{"greyFeetAboveTopStands", kGreyBlock, 335, 263, 335, 278, true, 335, 266, false, false},
        OutcomeCase{"lightBlueFeetShows", kLightBlueBlock, 335, 269, 335, 284, false, 335, 266, false, true},
        OutcomeCase{"lightBlueFeetTooDeep", kLightBlueBlock, 335, 270, 335, 285, false, 335, 266, false,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerBlocks, ConditionsReadTheCopyAndTheLastCorrectionStands) {
  isolate();
  place(1, 300, 300);  // top 280
  place(2, 300, 305);  // top 285
  putPlayer(300, 275, false);
  collidePlayerWithBlocks(game);
  // Block 1 stands it at 266; block 2 still sees the copied bottom 290 and
  // stands it at 271, which a live bottom of 281 would not have reached.
  EXPECT_EQ(game.player.y, 271);
  EXPECT_TRUE(game.player.onGround);
  EXPECT_EQ(game.work.playerX, 300);
  EXPECT_EQ(game.work.playerY, 275);

  collidePlayerWithBlocks(game);  // a new copy sees the corrections
  EXPECT_EQ(game.work.playerY, 271);
}

TEST_F(PlayerBlocks, StandingBesideAHigherBlockLeavesOnGroundClear) {
  isolate();
  place(1, 300, 300);
  place(2, 337, 300);  // its left edge two pixels from the player's right edge
  putPlayer(300, 266, true);
  collidePlayerWithBlocks(game);
  EXPECT_EQ(game.player.y, 266);
  EXPECT_FALSE(game.player.onGround);
}

TEST_F(PlayerBlocks, HiddenBlocksAreNeverExamined) {
  isolate();
  game.blocks[1].x = 300;
  game.blocks[1].y = 300;  // would stand the player if shown
  game.work.blockX = game.work.blockY = game.work.blockW = game.work.blockH = 7;
  putPlayer(300, 271, true);
  // Only the copy is taken.
  Game want = game;
  want.work.playerX = 300;
  want.work.playerY = 271;
  collidePlayerWithBlocks(game);
  EXPECT_EQ(game.player.y, 271);
  EXPECT_TRUE(game.player.onGround);
  EXPECT_EQ(game.work.blockX, 7);
  EXPECT_EQ(game.work.blockH, 7);
  EXPECT_TRUE(game == want);
}

// The light-blue block shows a hidden block whose head case would put the
// player below it: one after it in the order (the low pale block) acts in the
// same pass, one before it (the first upper block) only in the next.
TEST_F(PlayerBlocks, ABlockShownByTheLightBlueBlockIsExaminedInTheSamePassIfStillToCome) {
  const struct {
    int index;
    int wantY;
    bool wantOnGround;
  } cases[] = {{kLowPaleBlock, 269, false}, {kFirstUpperBlock, 266, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    isolate();
    place(kLightBlueBlock, 300, 300);
    game.blocks[c.index].x = 300;
    game.blocks[c.index].y = 235;  // bottom 255; the standing player's top is 251
    putPlayer(300, 266, true);
    collidePlayerWithBlocks(game);
    EXPECT_FALSE(game.blocks[c.index].hidden);
    EXPECT_EQ(game.player.y, c.wantY);
    EXPECT_EQ(game.player.onGround, c.wantOnGround);
  }
}

// Whole ticks on the level as built: block 1 (40x40 at (200, 440), top 420)
// is the floor, the slabs hidden where they would decide instead.
class PlayerBlocksTicks : public PlayerBlocks {
 protected:
  // y after the move: the player is drawn right after it.
  int yAfterMove() const {
    for (const Call& c : canvas.only("image"))
      if (c.text == "tama.bmp") return c.args[1] + game.player.height / 2;
    ADD_FAILURE() << "the player was not drawn";
    return 0;
  }
  void tick(std::uint8_t keys = 0) {
    canvas.calls.clear();
    play::tick(game, {.keys = keys}, canvas);
  }

  CanvasLog canvas;
};

TEST_F(PlayerBlocksTicks, WalkingOffAnEdgeStartsTheFallNearlyAtTheEdge) {
  // Block 4 spans 480..520; slab 8 below it (top 430) catches the fall.
  for (int startX : {500, 501, 502}) {
    SCOPED_TRACE(startX);
    game = makeGame(testing_support::testImages());
    Player& p = game.player;
    p.x = startX;
    p.y = 406;
    p.onGround = true;
    p.jumpTimer = -11;
    int ticks = 0;
    while (p.onGround && ticks++ < 40) {
      tick(platform::kBitD);
      if (p.onGround) {
        EXPECT_EQ(p.y, 406);
      }
    }
    ASSERT_FALSE(p.onGround);
    const int beyond = (p.x - 15) - 520;
    EXPECT_GE(beyond, 0);
    EXPECT_LE(beyond, 2);
    EXPECT_EQ(p.y, 406);  // the clear takes effect on the next move

    while (!p.onGround && ticks++ < 80) tick();
    EXPECT_TRUE(p.onGround);
    EXPECT_EQ(p.y, 430 - 15 + 1);
  }
}

// The jump from block 1 meets a block whose bottom edge is at 371: the lift
// goes on and keeps the player pressed under it (top one pixel inside) until
// the lift is over. Every index carries the player's head the same way.
TEST_F(PlayerBlocksTicks, ABumpDoesNotEndTheLift) {
  const struct {
    int afterMove, end;
  } rows[] = {{398, 398}, {390, 390}, {382, 385}, {377, 385}, {377, 385}, {379, 385},
              {379, 385}, {379, 385}, {379, 385}, {379, 385}, {386, 386}};
  for (int index : {kLowPaleBlock, kLeftArrowBar, kRightArrowBar, kGreyBlock}) {
    SCOPED_TRACE("block " + std::to_string(index));
    isolate();
    place(1, 200, 440);
    Block& ceiling = game.blocks[index];  // keeps its own size
    ceiling.hidden = false;
    ceiling.x = 200;
    ceiling.y = 371 - ceiling.height / 2;
    putPlayer(200, 406, true);
    game.player.jumpTimer = -11;
    game.player.fallSpeed = 0.0;
    for (int k = 0; k < 11; ++k) {
      SCOPED_TRACE("tick " + std::to_string(k + 1));
      tick(k == 0 ? platform::kBitW : 0);
      EXPECT_EQ(yAfterMove(), rows[k].afterMove);
      EXPECT_EQ(game.player.y, rows[k].end);
      EXPECT_EQ(game.player.jumpTimer, 9 - k);
      EXPECT_FALSE(game.player.onGround);
    }
  }
}

// Falling from above: the arrow bars and the grey block let the player
// through to block 1; the low pale block carries it.
TEST_F(PlayerBlocksTicks, BarsAndTheGreyBlockLetAFallThrough) {
  const struct {
    int index;
    bool through;
  } cases[] = {{kLeftArrowBar, true}, {kRightArrowBar, true}, {kGreyBlock, true}, {kLowPaleBlock, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("block " + std::to_string(c.index));
    isolate();
    place(1, 200, 440);
    Block& bar = game.blocks[c.index];
    bar.hidden = false;
    bar.x = 200;
    bar.y = 371 - bar.height / 2;  // bottom 371 for every size
    const int barTop = bar.y - bar.height / 2;
    putPlayer(200, 250, false);
    game.player.jumpTimer = -11;
    game.player.fallSpeed = 0.0;
    bool putBelow = false;
    for (int k = 0; k < 120 && !game.player.onGround; ++k) {
      tick();
      putBelow = putBelow || game.player.y == 371 + 15 - 1;
    }
    ASSERT_TRUE(game.player.onGround);
    EXPECT_EQ(putBelow, c.through);
    EXPECT_EQ(game.player.y, c.through ? 420 - 15 + 1 : barTop - 15 + 1);
  }
}

}  // namespace
