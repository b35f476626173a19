#include <gtest/gtest.h>

#include <cstddef>

#include "tests/support/replay.h"

using nlohmann::json;
using testing_support::ReplayRun;
using testing_support::runReplay;

namespace {

// The stage as the special blocks' flags spell it; 0 when there is no game in play.
int stageOf(const json& pass) {
  if (pass["mode"] != 0 || pass["game"].is_null()) return 0;
  const json& specials = pass["game"]["specials"];
  if (!specials[2]["hidden"].get<bool>()) return 3;
  if (!specials[1]["hidden"].get<bool>()) return 2;
  return 1;
}

// The first pass of the run on which the stage shows, or -1.
int firstPassOf(const ReplayRun& run, int stage) {
  for (std::size_t k = 0; k < run.passes.size(); ++k)
    if (stageOf(run.passes[k]) == stage) return static_cast<int>(k);
  return -1;
}

// Checks the flags that the landing on the start block leaves, and that the
// stages only ever go forward.
void expectStageTwoOpenedAt(const ReplayRun& run, int pass) {
  ASSERT_EQ(firstPassOf(run, 2), pass);
  const json& game = run.passes[pass]["game"];
  for (int i = 0; i < 14; ++i) EXPECT_EQ(game["blocks"][i]["hidden"], i < 5) << "block " << i;
  EXPECT_EQ(game["balls"][0]["inactive"], false);
  // Stood on the start block (50, 370) with the one-pixel overlap.
  EXPECT_EQ(game["player"]["y"], 370 - 20 - 15 + 1);
  EXPECT_EQ(game["player"]["onGround"], true);
  EXPECT_EQ(stageOf(run.passes[pass - 1]), 1);

  int last = 0;
  for (const json& p : run.passes) {
    const int stage = stageOf(p);
    if (stage == 0) continue;
    EXPECT_GE(stage, last) << "pass " << p["pass"];
    last = stage;
  }
}

void expectStageThreeOpenedAt(const ReplayRun& run, int pass) {
  ASSERT_EQ(firstPassOf(run, 3), pass);
  const json& game = run.passes[pass]["game"];
  EXPECT_EQ(game["specials"][0]["hidden"], true);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(game["blocks"][i]["hidden"], true) << "block " << i;
  EXPECT_EQ(game["balls"][0]["inactive"], true);
  for (int j = 1; j <= 20; ++j) {
    EXPECT_EQ(game["balls"][j]["inactive"], false) << "ball " << j;
    EXPECT_EQ(game["balls"][j]["vx"], 8) << "ball " << j;
    EXPECT_EQ(game["balls"][j]["vy"], 0) << "ball " << j;
  }
  // Stood on the relay block (50, 87).
  EXPECT_EQ(game["player"]["y"], 87 - 20 - 15 + 1);
  EXPECT_EQ(game["player"]["onGround"], true);
}

// A run's passes after play has ended: the title, with no game.
void expectTitleFrom(const ReplayRun& run, std::size_t pass) {
  ASSERT_LT(pass, run.passes.size());
  for (std::size_t k = pass; k < run.passes.size(); ++k) {
    EXPECT_EQ(run.passes[k]["mode"], 1) << "pass " << k;
    EXPECT_TRUE(run.passes[k]["game"].is_null()) << "pass " << k;
  }
}

TEST(Stages, ClearPlaysThroughToTheGoal) {
  const auto run = runReplay("clear.txt");
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.passes.size(), 1017u);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(run.passes[k]["mode"], 1);
  EXPECT_EQ(firstPassOf(run, 1), 5);

  expectStageTwoOpenedAt(run, 150);
  expectStageThreeOpenedAt(run, 674);

  // The goal landing sets finished; that tick still returns false, so the
  // pass shows the player standing on the goal (590, 320), and the next tick
  // ends play.
  int finishedAt = -1;
  for (std::size_t k = 0; k < run.passes.size() && finishedAt < 0; ++k)
    if (stageOf(run.passes[k]) != 0 && run.passes[k]["game"]["player"]["finished"].get<bool>())
      finishedAt = static_cast<int>(k);
  ASSERT_EQ(finishedAt, 986);
  const json& player = run.passes[finishedAt]["game"]["player"];
  EXPECT_EQ(stageOf(run.passes[finishedAt]), 3);
  EXPECT_EQ(player["y"], 320 - 20 - 15 + 1);
  EXPECT_GT(player["x"].get<int>(), 570);
  EXPECT_LT(player["x"].get<int>(), 610);
  EXPECT_EQ(player["onGround"], true);
  expectTitleFrom(run, finishedAt + 1);
}

TEST(Stages, FallingThroughTheFloorEndsStageTwo) {
  const auto run = runReplay("lose_stage2.txt");
  ASSERT_EQ(run.exitCode, 0);
  expectStageTwoOpenedAt(run, 150);
  EXPECT_EQ(firstPassOf(run, 3), -1);

  int last = -1;
  for (std::size_t k = 0; k < run.passes.size(); ++k)
    if (stageOf(run.passes[k]) != 0) last = static_cast<int>(k);
  ASSERT_EQ(last, 342);
  // The last pass of play: below the floor slabs (bottom edge 450), falling
  // without lift, so the next move finds its y past 540 and ends play at once.
  const json& player = run.passes[last]["game"]["player"];
  EXPECT_EQ(stageOf(run.passes[last]), 2);
  EXPECT_EQ(player["finished"], false);
  EXPECT_LE(player["jumpTimer"].get<int>(), 0);
  EXPECT_GT(player["y"].get<int>(), 540);
  EXPECT_GT(run.passes[last - 1]["game"]["player"]["y"].get<int>(), 450);
  expectTitleFrom(run, last + 1);
}

TEST(Stages, FallInStageThreeRespawnsAboveTheRelayBlock) {
  const auto run = runReplay("respawn_stage3.txt");
  ASSERT_EQ(run.exitCode, 0);
  expectStageTwoOpenedAt(run, 150);
  expectStageThreeOpenedAt(run, 674);

  int respawn = -1;
  for (std::size_t k = 675; k < run.passes.size() && respawn < 0; ++k) {
    const json& p = run.passes[k]["game"]["player"];
    if (p["x"] == 50 && p["y"] == 87 - 100) respawn = static_cast<int>(k);
  }
  ASSERT_EQ(respawn, 764);
  const json& game = run.passes[respawn]["game"];
  EXPECT_GT(game["work"]["playerY"].get<int>(), 480);
  EXPECT_EQ(game["player"]["fallSpeed"].get<double>(), 0.0);
  EXPECT_EQ(game["player"]["finished"], false);
  const json& before = run.passes[respawn - 1]["game"];
  EXPECT_LE(before["work"]["playerY"].get<int>(), 480);
  EXPECT_GT(before["player"]["y"].get<int>(), 440);

  // Play goes on: the player falls back onto the relay block and stays there.
  const json& end = run.passes.back();
  EXPECT_EQ(stageOf(end), 3);
  EXPECT_EQ(end["game"]["player"]["x"], 50);
  EXPECT_EQ(end["game"]["player"]["y"], 87 - 20 - 15 + 1);
  EXPECT_EQ(end["game"]["player"]["onGround"], true);
}

}  // namespace
