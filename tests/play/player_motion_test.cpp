#include "play/player_motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "game/game.h"
#include "play/tick.h"
#include "tests/support/sim.h"

using testing_support::Call;
using testing_support::CanvasLog;

namespace {

// The player as the game builds it: 30x30, halves of 15.
Player builtPlayer() {
  return makeGame(testing_support::testImages()).player;
}

class PlayerMotion : public ::testing::Test {
 protected:
  void tick(std::uint8_t keys) {
    canvas.calls.clear();
    play::tick(game, platform::PassInput{.keys = keys}, canvas);
  }

  // The player is drawn straight after its move, before any pass corrects it,
  // so the first player image of a tick tells where the move left it.
  int yAfterMove() const {
    for (const Call& c : canvas.only("image"))
      if (c.text == "tama.bmp") return c.args[1] + game.player.height / 2;
    ADD_FAILURE() << "the player was not drawn";
    return 0;
  }

  Game game = makeGame(testing_support::testImages());
  CanvasLog canvas;
};

// A jump from rest on block 1 (40x40 at (200, 440)), nothing else near.
struct JumpRow {
  int tick;
  int timerSeen;  // jumpTimer as the lift step looks at it
  int afterMove;  // y after the move, relative to standing (negative is up)
};

constexpr JumpRow kJump[] = {
    {1, 10, -8},    {2, 9, -16},    {3, 8, -24},    {4, 7, -32},    {5, 6, -40},    {6, 5, -46},
    {7, 4, -52},    {8, 3, -58},    {9, 2, -64},    {10, 1, -70},   {11, 0, -69},   {12, -1, -67},
    {13, -2, -65},  {14, -3, -63},  {15, -4, -61},  {16, -5, -58},  {17, -6, -55},  {18, -7, -52},
    {19, -8, -49},  {20, -9, -46},  {21, -10, -42}, {22, -11, -38}, {23, -11, -34}, {24, -11, -30},
    {25, -11, -26}, {26, -11, -21}, {27, -11, -16}, {28, -11, -11}, {29, -11, -6},  {30, -11, -1},
    {31, -11, 5},   {32, -11, 0},
};

class JumpFromRest : public PlayerMotion, public ::testing::WithParamInterface<bool> {};

TEST_P(JumpFromRest, FollowsTheJumpTickByTick) {
  const bool keyHeld = GetParam();  // holding W changes nothing until the landing
  Player& player = game.player;
  player.x = 200;
  player.y = 406;  // bottom edge one pixel inside block 1
  player.onGround = true;
  player.fallSpeed = 0.0;
  player.jumpTimer = -11;

  tick(0);  // at rest it keeps standing
  ASSERT_EQ(player.y, 406);
  ASSERT_TRUE(player.onGround);
  const int standing = player.y;

  for (const JumpRow& row : kJump) {
    SCOPED_TRACE("tick " + std::to_string(row.tick));
    tick(row.tick == 1 || keyHeld ? platform::kBitW : 0);
    if (keyHeld && row.tick == 32) {
      // Standing again since the last pass: the held key takes off at once.
      EXPECT_EQ(yAfterMove() - standing, -8);
      EXPECT_EQ(player.jumpTimer, 9);
      EXPECT_FALSE(player.onGround);
      continue;
    }
    EXPECT_EQ(yAfterMove() - standing, row.afterMove);
    EXPECT_EQ(player.jumpTimer, std::max(row.timerSeen - 1, -11));
    if (row.tick < 31) {
      EXPECT_EQ(player.y - standing, row.afterMove);  // nothing carries it in the air
      EXPECT_FALSE(player.onGround);
    } else {
      EXPECT_EQ(player.y, standing);  // the pass sets it back on the block
      EXPECT_TRUE(player.onGround);
      if (row.tick == 32) {
        EXPECT_EQ(player.fallSpeed, 0.0);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, JumpFromRest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "keyHeld" : "keyTapped"; });

TEST_F(PlayerMotion, TheTenthAirborneTickLeavesTheFallStepAtOne) {
  Player& player = game.player;
  player.onGround = false;
  player.jumpTimer = 0;
  player.fallSpeed = 0.0;
  player.y = 0;

  struct Mark {
    int additions;
    double exact;  // 0 when only the truncation is pinned
    int step;      // the fall step of the next move
  } const marks[] = {{5, 1.0, 1}, {10, 1.9999999999999998, 1}, {15, 3.0000000000000004, 3}, {50, 0.0, 9}};

  int done = 0;
  for (const Mark& m : marks) {
    SCOPED_TRACE(m.additions);
    for (; done < m.additions; ++done) play::move(player, {});
    if (m.exact != 0.0) {
      EXPECT_EQ(player.fallSpeed, m.exact);
    } else {
      EXPECT_LT(player.fallSpeed, 10.0);
      EXPECT_GT(player.fallSpeed, 9.99);
    }
    const int before = player.y;
    play::move(player, {});
    ++done;
    EXPECT_EQ(player.y - before, m.step);
  }
}

constexpr std::uint8_t kW = platform::kBitW, kSpace = platform::kBitSpace, kD = platform::kBitD,
                       kA = platform::kBitA, kEsc = platform::kBitEscape;

struct MoveCase {
  const char* name;
  std::uint8_t keys;  // key bits held
  int x, y;
  bool onGround;
  int jumpTimer;
  double fallSpeed;
  // after one move
  int wantX, wantY;
  bool wantOnGround;
  int wantJumpTimer;
  double wantFallSpeed;
  bool wantFinished;
};

class MoveEdges : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveEdges, OneMove) {
  const MoveCase& c = GetParam();
  Player player = builtPlayer();
  player.x = c.x;
  player.y = c.y;
  player.onGround = c.onGround;
  player.jumpTimer = c.jumpTimer;
  player.fallSpeed = c.fallSpeed;
  play::move(player, platform::PassInput{.keys = c.keys});
  EXPECT_EQ(player.x, c.wantX);
  EXPECT_EQ(player.y, c.wantY);
  EXPECT_EQ(player.onGround, c.wantOnGround);
  EXPECT_EQ(player.jumpTimer, c.wantJumpTimer);
  EXPECT_DOUBLE_EQ(player.fallSpeed, c.wantFallSpeed);
  EXPECT_EQ(player.finished, c.wantFinished);
}

// The player image is 30x30: halves of 15.
INSTANTIATE_TEST_SUITE_P(
    Table, MoveEdges,
    ::testing::Values(
        MoveCase{"wAndSpaceStartOneJump", kW | kSpace, 300, 406, true, -11, 0.0, 300, 398, false, 10, 0.2,
                 false},
        MoveCase{"jumpKeysIdleInTheAir", kW | kSpace, 300, 300, false, -11, 1.0, 300, 301, false, -11, 1.2,
                 false},
        MoveCase{"takesOffWhereverOnGroundIsSet", kSpace, 300, 100, true, -11, 0.0, 300, 92, false, 10, 0.2,
                 false},
        MoveCase{"walkRight", kD, 300, 406, true, -11, 0.0, 303, 406, true, -11, 0.0, false},
        MoveCase{"walkLeft", kA, 300, 406, true, -11, 0.0, 297, 406, true, -11, 0.0, false},
        MoveCase{"dAndACancel", kD | kA, 300, 406, true, -11, 0.0, 300, 406, true, -11, 0.0, false},
        MoveCase{"centreAtZeroStays", 0, 0, 406, true, -11, 0.0, 0, 406, true, -11, 0.0, false},
        MoveCase{"centreAt640Stays", 0, 640, 406, true, -11, 0.0, 640, 406, true, -11, 0.0, false},
        MoveCase{"minusOneMovesAllTheWayIn", 0, -1, 406, true, -11, 0.0, 15, 406, true, -11, 0.0, false},
        MoveCase{"641MovesAllTheWayIn", 0, 641, 406, true, -11, 0.0, 625, 406, true, -11, 0.0, false},
        MoveCase{"walkLeftFromTwo", kA, 2, 406, true, -11, 0.0, 15, 406, true, -11, 0.0, false},
        MoveCase{"walkRightFrom638", kD, 638, 406, true, -11, 0.0, 625, 406, true, -11, 0.0, false},
        MoveCase{"cancelledWalkStillMovedIn", kD | kA, -1, 406, true, -11, 0.0, 15, 406, true, -11, 0.0,
                 false},
        MoveCase{"y540Plays", 0, 300, 540, true, -11, 0.0, 300, 540, true, -11, 0.0, false},
        MoveCase{"y541Finishes", 0, 300, 541, true, -11, 0.0, 300, 541, true, -11, 0.0, true},
        // The check comes before gravity: flagged only on the next move.
        MoveCase{"gravityPast540NotYetFlagged", 0, 300, 539, false, -11, 2.0, 300, 541, false, -11, 2.2,
                 false},
        // The check reads y after the lift.
        MoveCase{"liftBackTo540Plays", 0, 300, 548, false, 3, 0.0, 300, 540, false, 3, 0.2, false},
        MoveCase{"liftStillPast540Finishes", 0, 300, 550, false, 3, 0.0, 300, 542, false, 3, 0.2, true},
        MoveCase{"escapeFinishesAndTheRestStillRuns", kEsc | kD, 300, 300, false, -11, 3.0, 303, 303, false,
                 -11, 3.2, true},
        MoveCase{"liftAboveTheTopThenGravity", 0, 300, 5, false, 5, 1.0, 300, 16, false, 5, 1.2, false},
        MoveCase{"liftToExactlyZeroStays", 0, 300, 7, false, 5, 1.0, 300, 1, false, 5, 1.2, false},
        // A pass set onGround mid-lift: the full lift goes on, without gravity.
        MoveCase{"liftWhileOnGround", 0, 300, 300, true, 5, 0.0, 300, 292, true, 5, 0.0, false},
        MoveCase{"liftTruncatesTheFallSpeed", 0, 300, 300, false, 3, 1.9999999999999998, 300, 294, false, 3,
                 2.2, false},
        MoveCase{"liftNotAtZero", 0, 300, 300, false, 0, 1.0, 300, 301, false, 0, 1.2, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
