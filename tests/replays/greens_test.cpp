#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/replay.h"

using nlohmann::json;
using testing_support::runReplay;

namespace {

constexpr int kGreenX = 260, kGreenY = 380;
constexpr int kOnGreenY = kGreenY - 8 / 2 - 30 / 2 + 1;  // 362
constexpr int kOnFloorY = 440 - 40 / 2 - 30 / 2 + 1;     // 406, on blocks 0 to 4

// Script passes of green_foothold.txt.
constexpr int kClick = 62, kJumpOn = 63, kQ = 105, kJumpOff = 116;

const json& gameAt(const std::vector<json>& passes, int k) {
  return passes.at(k)["game"];
}

TEST(Greens, StandOnAGreenFootholdThenRemoveIt) {
  const auto run = runReplay("green_foothold.txt");
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.passes.size(), 167u);
  const auto& passes = run.passes;

  // Standing on the floor, nothing placed, the charge full.
  const json& before = gameAt(passes, kClick - 1);
  EXPECT_EQ(before["player"]["x"], 200);
  EXPECT_EQ(before["player"]["y"], kOnFloorY);
  EXPECT_EQ(before["player"]["onGround"], true);
  EXPECT_EQ(before["cursor"]["charge"], 100);
  for (const json& g : before["cursor"]["greens"]) EXPECT_EQ(g["active"], false);

  // The click places into entry 0 and spends the charge; the passes of the
  // same tick already examine the new block (too far away to touch).
  const json& placed = gameAt(passes, kClick);
  EXPECT_EQ(placed["cursor"]["greens"][0], (json{{"active", true}, {"x", kGreenX}, {"y", kGreenY}}));
  EXPECT_EQ(placed["cursor"]["greens"][1]["active"], false);
  EXPECT_EQ(placed["cursor"]["charge"], 1);
  EXPECT_EQ(placed["work"]["greenX"], kGreenX);
  EXPECT_EQ(placed["work"]["greenY"], kGreenY);
  EXPECT_EQ(placed["player"]["y"], kOnFloorY);

  // The jump comes down onto the green block and stays there, its bottom
  // edge one pixel inside the block's top edge.
  int landed = -1;
  for (int k = kJumpOn; k < kQ && landed < 0; ++k) {
    const json& p = gameAt(passes, k)["player"];
    if (p["onGround"] == true) landed = k;
  }
  ASSERT_GT(landed, kJumpOn) << "never landed on the green block";
  for (int k = landed; k < kQ; ++k) {
    const json& p = gameAt(passes, k)["player"];
    EXPECT_EQ(p["y"], kOnGreenY) << "pass " << k;
    EXPECT_EQ(p["onGround"], true) << "pass " << k;
    EXPECT_GT(p["x"].get<int>(), kGreenX - 20) << "pass " << k;  // centre over the block
    EXPECT_LT(p["x"].get<int>(), kGreenX + 20) << "pass " << k;
  }
  const int standX = gameAt(passes, kQ - 1)["player"]["x"];

  // Q clears the entry, which keeps its place. Nothing near clears onGround,
  // so the player hovers where it stood until it jumps.
  for (int k = kQ; k < kJumpOff; ++k) {
    const json& g = gameAt(passes, k);
    EXPECT_EQ(g["cursor"]["greens"][0], (json{{"active", false}, {"x", kGreenX}, {"y", kGreenY}}))
        << "pass " << k;
    EXPECT_EQ(g["player"]["y"], kOnGreenY) << "pass " << k;
    EXPECT_EQ(g["player"]["onGround"], true) << "pass " << k;
  }

  // The jump's fall goes through the green block's height without stopping
  // and ends on the floor.
  bool passedThrough = false;
  int onFloor = -1;
  for (int k = kJumpOff; k < static_cast<int>(passes.size()) && onFloor < 0; ++k) {
    const json& p = gameAt(passes, k)["player"];
    if (p["y"].get<int>() > kOnGreenY && p["y"].get<int>() < kOnFloorY) passedThrough = true;
    if (p["onGround"] == true) onFloor = k;
  }
  EXPECT_TRUE(passedThrough);
  ASSERT_GT(onFloor, kJumpOff) << "never came down";
  const json& last = gameAt(passes, static_cast<int>(passes.size()) - 1)["player"];
  EXPECT_EQ(last["y"], kOnFloorY);
  EXPECT_EQ(last["x"], standX);
  EXPECT_EQ(last["onGround"], true);
  EXPECT_EQ(gameAt(passes, onFloor)["player"]["y"], kOnFloorY);
}

// The gauge box and the green images of one pass's drawing.
struct CursorDraws {
  std::vector<json> boxes;
  std::vector<json> greens;
};

CursorDraws cursorDraws(const json& pass) {
  CursorDraws out;
  for (const json& d : pass["draws"]) {
    if (d[0] == "box") out.boxes.push_back(d);
    if (d[0] == "image" && d[3] == "sikaku4.bmp") out.greens.push_back(d);
  }
  return out;
}

struct GaugeCheck {
  int pass;
  int x1, y1, x2, y2;
  int greensDrawn;
};

TEST(Greens, GaugeDrawsTheChargeOfThePreviousTick) {
  const auto run = runReplay("green_gauge.txt", {"--trace-draws"});
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.passes.size(), 108u);

  // Cursor at (300, 200), 40x8: the box starts at (280, 196) and ends at
  // (280 + shown + 1, 205).
  const std::vector<GaugeCheck> checks = {
      {2, 280, 196, 381, 205, 0},    // first tick: full
      {5, 280, 196, 381, 205, 0},    // the click's own tick still shows 100
      {6, 280, 196, 282, 205, 1},    // then 1, never 0; the block shows now
      {104, 280, 196, 380, 205, 1},  // 99 while the button stays held
      {105, 280, 196, 381, 205, 1},  // full again: the second placement
      {106, 0, 472, 2, 481, 2},      // mouse at (-50, 900): cursor at (20, 476)
      {107, 0, 472, 3, 481, 2},
  };
  for (const GaugeCheck& c : checks) {
    SCOPED_TRACE("pass " + std::to_string(c.pass));
    const CursorDraws d = cursorDraws(run.passes.at(c.pass));
    ASSERT_EQ(d.boxes.size(), 1u);
    EXPECT_EQ(d.boxes[0], (json{"box", c.x1, c.y1, c.x2, c.y2, {34, 177, 76}, 1}));
    ASSERT_EQ(static_cast<int>(d.greens.size()), c.greensDrawn);
    for (const json& g : d.greens) EXPECT_EQ(g, (json{"image", 280, 196, "sikaku4.bmp", 1}));
  }

  EXPECT_EQ(run.passes.at(5)["game"]["cursor"]["charge"], 1);
  EXPECT_EQ(run.passes.at(104)["game"]["cursor"]["charge"], 100);
  EXPECT_EQ(run.passes.at(105)["game"]["cursor"]["greens"][1]["active"], true);
  EXPECT_EQ(run.passes.at(105)["game"]["cursor"]["greens"][2]["active"], false);

  // In every tick: one gauge, never drawn empty.
  for (int k = 2; k < static_cast<int>(run.passes.size()); ++k) {
    const CursorDraws d = cursorDraws(run.passes[k]);
    ASSERT_EQ(d.boxes.size(), 1u) << "pass " << k;
    EXPECT_GE(d.boxes[0][3].get<int>() - d.boxes[0][1].get<int>(), 2) << "pass " << k;
  }
}

}  // namespace
