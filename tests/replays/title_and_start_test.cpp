#include <gtest/gtest.h>

#include "tests/support/replay.h"

using testing_support::runReplay;

namespace {

TEST(TitleAndStart, TitlePassesThenEnterThenTicks) {
  const auto run = runReplay("title_and_start.txt");
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.passes.size(), 66u);  // a script of N passes runs exactly N passes

  for (int k = 0; k < 5; ++k) {
    const auto& p = run.passes[k];
    EXPECT_EQ(p["pass"], k);
    EXPECT_EQ(p["mode"], 1);
    // The start-up Game exists but is never ticked.
    ASSERT_TRUE(p["game"].is_object());
    EXPECT_EQ(p["game"]["player"]["y"], 300);
    EXPECT_EQ(p["game"]["player"]["fallSpeed"], 0.0);
    EXPECT_EQ(p["game"]["work"]["playerY"], 0);
  }

  // Enter builds a fresh Game and switches to play; it is not ticked yet.
  EXPECT_EQ(run.passes[5]["mode"], 0);
  EXPECT_EQ(run.passes[5]["game"]["work"]["playerY"], 0);

  // First tick: one airborne step of gravity, nothing moved yet.
  const auto& first = run.passes[6]["game"]["player"];
  EXPECT_EQ(first["y"], 300);
  EXPECT_EQ(first["fallSpeed"].get<double>(), 0.2);
  EXPECT_EQ(first["jumpTimer"], -1);

  // The fall ends standing on block 1 with the one-pixel overlap.
  const auto& last = run.passes.back()["game"];
  EXPECT_EQ(last["player"]["y"], 440 - 20 - 15 + 1);
  EXPECT_EQ(last["player"]["onGround"], true);
  EXPECT_EQ(last["player"]["jumpTimer"], -11);
  EXPECT_EQ(last["cursor"]["x"], 320);
  EXPECT_EQ(last["sizes"]["playerH"], 30);
}

}  // namespace
