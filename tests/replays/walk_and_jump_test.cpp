#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/support/replay.h"

using nlohmann::json;
using testing_support::runReplay;

namespace {

// Pass 3 is Enter, pass 4 the first tick. The player (30x30) stands at
// y 406 on the pale blocks (top 420) and at 416 on the floor slabs (top 430).
class WalkAndJump : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { run_ = runReplay("walk_and_jump.txt", {"--trace-draws"}); }

  static const json& player(int pass) { return run_.passes.at(pass)["game"]["player"]; }
  static int x(int pass) { return player(pass)["x"].get<int>(); }
  static int y(int pass) { return player(pass)["y"].get<int>(); }
  // The player is drawn right after its move, before the passes correct it.
  static int yAfterMove(int pass) {
    for (const json& d : run_.passes.at(pass)["draws"])
      if (d[0] == "image" && d[3] == "tama.bmp") return d[2].get<int>() + 15;
    ADD_FAILURE() << "pass " << pass << " drew no player";
    return 0;
  }

  static testing_support::ReplayRun run_;
};

testing_support::ReplayRun WalkAndJump::run_;

TEST_F(WalkAndJump, RunsThroughAndStaysInTheFirstStage) {
  ASSERT_EQ(run_.exitCode, 0);
  ASSERT_EQ(run_.passes.size(), 170u);
  const json& game = run_.passes.back()["game"];
  for (int i = 0; i <= 4; ++i) EXPECT_FALSE(game["blocks"][i]["hidden"].get<bool>()) << i;
  EXPECT_TRUE(game["specials"][1]["hidden"].get<bool>());  // relay block: no stage 2
  EXPECT_FALSE(player(169)["finished"].get<bool>());
}

TEST_F(WalkAndJump, OnGroundChangesExactlyAtTheLandingsAndEdges) {
  ASSERT_EQ(run_.passes.size(), 170u);
  std::vector<std::pair<int, bool>> changes;
  bool was = player(4)["onGround"].get<bool>();
  EXPECT_FALSE(was);
  for (int k = 5; k < 170; ++k) {
    const bool now = player(k)["onGround"].get<bool>();
    if (now != was) changes.emplace_back(k, now);
    was = now;
  }
  const std::vector<std::pair<int, bool>> expected = {
      {39, true},    // the opening fall lands on block 1
      {60, false},   // walked off block 1's right edge
      {73, true},    // on the slab
      {89, false},   // take-off
      {117, true},   // on block 2
      {143, false},  // walked off block 2's right edge
      {156, true},   // on the other slab
  };
  EXPECT_EQ(changes, expected);
}

TEST_F(WalkAndJump, TheOpeningFallLandsOnBlock1) {
  ASSERT_EQ(run_.passes.size(), 170u);
  EXPECT_EQ(y(4), 300);  // no fall step on the first airborne tick
  EXPECT_EQ(player(4)["jumpTimer"], -1);
  EXPECT_EQ(y(38), 404);
  EXPECT_EQ(yAfterMove(39), 411);  // drawn where the move left it
  EXPECT_EQ(y(39), 420 - 15 + 1);
  EXPECT_EQ(player(40)["fallSpeed"].get<double>(), 0.0);
  EXPECT_EQ(x(39), 200);
}

TEST_F(WalkAndJump, WalkingOffEdgesStartsTheFallJustPastThem) {
  ASSERT_EQ(run_.passes.size(), 170u);
  EXPECT_EQ(x(48), 200);
  EXPECT_EQ(x(49), 203);  // three a tick
  EXPECT_EQ(x(68), 260);  // after the twenty walking passes
  EXPECT_EQ(x(69), 260);

  // Block 1 ends at 220, block 2 at 320: the left edge is 0 to 2 beyond.
  const struct { int pass, edge, landedY, landPass; } offs[] = {{60, 220, 416, 73}, {143, 320, 416, 156}};
  for (const auto& o : offs) {
    SCOPED_TRACE(o.pass);
    const int beyond = x(o.pass) - 15 - o.edge;
    EXPECT_GE(beyond, 0);
    EXPECT_LE(beyond, 2);
    EXPECT_EQ(y(o.pass), 406);
    EXPECT_EQ(y(o.pass + 1), 406);  // a fall from rest starts with a step of 0
    EXPECT_EQ(y(o.landPass), o.landedY);
  }
}

TEST_F(WalkAndJump, TheJumpPeaksSeventyUpAndComesDownOnBlock2) {
  ASSERT_EQ(run_.passes.size(), 170u);
  EXPECT_EQ(y(88), 416);
  EXPECT_EQ(player(89)["jumpTimer"], 9);
  EXPECT_EQ(y(89), 408);

  int apexPass = 89;
  for (int k = 89; k <= 117; ++k)
    if (y(k) < y(apexPass)) apexPass = k;
  EXPECT_EQ(apexPass, 98);  // the tenth tick of the jump
  EXPECT_EQ(y(apexPass), 416 - 70);
  EXPECT_EQ(y(99), 347);  // ten additions of 0.2 truncate to 1

  EXPECT_EQ(y(116), 405);  // bottom edge on block 2's top: no landing
  EXPECT_EQ(yAfterMove(117), 410);
  EXPECT_EQ(y(117), 406);                                       // stood on block 2, not on the slab
  EXPECT_EQ(x(117), 293);                                       // inside block 2's span 280..320
  EXPECT_EQ(run_.passes[117]["game"]["work"]["playerY"], 406);  // the second run copied the stand
}

}  // namespace
