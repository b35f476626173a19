#include "play/cursor.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "tests/support/sim.h"

using testing_support::Call;
using testing_support::CanvasLog;

namespace {

constexpr int kLeft = 1, kRight = 2, kMiddle = 4;

class CursorTest : public ::testing::Test {
 protected:
  // One update with this pass's mouse and keys, the canvas holding only its calls.
  void update(int mouseX, int mouseY, int buttons, std::uint8_t keys = 0) {
    canvas.calls.clear();
    play::update(
        cursor,
        {.keys = keys, .mouseX = mouseX, .mouseY = mouseY, .buttons = static_cast<std::uint8_t>(buttons)},
        canvas);
  }

  Call gauge() const {
    const auto boxes = canvas.only("box");
    EXPECT_EQ(boxes.size(), 1u);
    return boxes.empty() ? Call{} : boxes[0];
  }

  std::vector<Call> drawnGreens() const {
    std::vector<Call> greens;
    for (const Call& c : canvas.only("image"))
      if (c.text == "sikaku4.bmp") greens.push_back(c);
    return greens;
  }

  int activeCount() const {
    int n = 0;
    for (const GreenBlock& g : cursor.greens) n += g.active ? 1 : 0;
    return n;
  }

  // The cursor as the game builds it: 40x8, the footholds 40x8 too.
  Cursor cursor = makeGame(testing_support::testImages()).cursor;
  CanvasLog canvas;
};

// The mouse drifts right and down so that every placement has its own spot,
// always inside the screen.
int mouseXAt(int t) {
  return 30 + t / 2;
}
int mouseYAt(int t) {
  return 100 + t / 4;
}

struct Checkpoint {
  int tick;
  int gaugeShows;   // the charge the gauge draws in this tick
  int chargeAfter;  // charge and chargeBar at the end of the tick
  int active;       // placed entries at the end of the tick
  int drawnGreens;  // green images drawn in this tick
};

// Left button held on ticks 0 to 400, released to 699, held again on 700.
TEST_F(CursorTest, ChargeTimelineOfAHeldLeftButton) {
  const std::vector<Checkpoint> checkpoints = {
      {0, 100, 1, 1, 0},      // placed into entry 0; the gauge still shows the old charge
      {1, 1, 2, 1, 1},        // drawn from the next tick on; the gauge never shows 0
      {50, 50, 51, 1, 1},     // a held button with a partial charge does nothing
      {99, 99, 100, 1, 1},    // full at the end of T + 99, but not yet honoured
      {100, 100, 1, 2, 1},    // honoured again at T + 100
      {200, 100, 1, 3, 2},    //
      {300, 100, 1, 4, 3},    //
      {400, 100, 1, 5, 4},    // the fifth and last free entry
      {499, 99, 100, 5, 5},   // released: the charge refills and stops at 100
      {699, 100, 100, 5, 5},  //
      {700, 100, 1, 5, 5},    // all five placed: the charge is spent, nothing placed
      {701, 1, 2, 5, 5},
  };

  std::size_t next = 0;
  for (int t = 0; t <= 701; ++t) {
    const bool held = t <= 400 || t == 700;
    update(mouseXAt(t), mouseYAt(t), held ? kLeft : 0);

    // The gauge in every tick: at the cursor's corner, growing with the charge.
    const Call box = gauge();
    ASSERT_EQ(box.args.size(), 8u);
    const int left = mouseXAt(t) - 20, top = mouseYAt(t) - 4;
    EXPECT_EQ(box.args[0], left) << "tick " << t;
    EXPECT_EQ(box.args[1], top) << "tick " << t;
    EXPECT_EQ(box.args[3], mouseYAt(t) + 4 + 1) << "tick " << t;
    EXPECT_EQ((std::vector<int>{box.args[4], box.args[5], box.args[6], box.args[7]}),
              (std::vector<int>{34, 177, 76, 1}));
    const int shown = box.args[2] - left - 1;
    EXPECT_GE(shown, 1) << "tick " << t;

    if (next < checkpoints.size() && checkpoints[next].tick == t) {
      const Checkpoint& c = checkpoints[next++];
      SCOPED_TRACE("tick " + std::to_string(t));
      EXPECT_EQ(shown, c.gaugeShows);
      EXPECT_EQ(cursor.charge, c.chargeAfter);
      EXPECT_EQ(cursor.chargeBar, c.chargeAfter);
      EXPECT_EQ(activeCount(), c.active);
      EXPECT_EQ(static_cast<int>(drawnGreens().size()), c.drawnGreens);
    }
  }
  ASSERT_EQ(next, checkpoints.size());

  // Each entry holds where the cursor was when it was placed; the spent click
  // on tick 700 moved none of them.
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(cursor.greens[k].x, mouseXAt(100 * k)) << k;
    EXPECT_EQ(cursor.greens[k].y, mouseYAt(100 * k)) << k;
  }
  // Drawn from each entry's own values, in index order, before the cursor.
  const auto images = canvas.only("image");
  ASSERT_EQ(images.size(), 6u);
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(images[k], (Call{"image", {mouseXAt(100 * k) - 20, mouseYAt(100 * k) - 4, 1}, "sikaku4.bmp"}));
  EXPECT_EQ(images[5], (Call{"image", {mouseXAt(701) - 20, mouseYAt(701) - 4, 1}, "sirosikaku.bmp"}));
}

TEST_F(CursorTest, ClickPlacesIntoTheFirstFreeEntry) {
  cursor.greens[0].active = true;
  cursor.greens[2].active = true;
  update(300, 200, kLeft);
  EXPECT_TRUE(cursor.greens[1].active);
  EXPECT_EQ(cursor.greens[1].x, 300);
  EXPECT_EQ(cursor.greens[1].y, 200);
  EXPECT_FALSE(cursor.greens[3].active);
}

TEST_F(CursorTest, OnlyTheLeftButtonPlaces) {
  for (int buttons : {kRight, kMiddle, kRight | kMiddle}) {
    update(300, 200, buttons);
    EXPECT_EQ(activeCount(), 0) << buttons;
    EXPECT_EQ(cursor.charge, 100) << buttons;
  }
  update(300, 200, kLeft | kRight | kMiddle);
  EXPECT_EQ(activeCount(), 1);
}

TEST_F(CursorTest, QClearsFirstThenTheSameTicksClickPlacesIntoEntryZero) {
  for (int k : {0, 1, 3}) cursor.greens[k] = {true, 100 + k, 50, cursor.greens[k].image, 40, 8};
  update(300, 200, kLeft, platform::kBitQ);

  EXPECT_TRUE(cursor.greens[0].active);
  EXPECT_EQ(cursor.greens[0].x, 300);
  EXPECT_EQ(cursor.greens[0].y, 200);
  EXPECT_EQ(activeCount(), 1);
  EXPECT_TRUE(drawnGreens().empty());  // cleared before the draw
  // A cleared entry keeps its old place.
  EXPECT_EQ(cursor.greens[3].x, 103);
  EXPECT_EQ(cursor.charge, 1);
}

TEST_F(CursorTest, HeldQClearsOnEveryTickAndLeavesTheChargeAlone) {
  update(300, 200, kLeft, platform::kBitQ);
  for (int t = 1; t <= 3; ++t) {
    // The block placed under a held Q is gone before it is ever drawn.
    EXPECT_EQ(activeCount(), t == 1 ? 1 : 0);
    cursor.greens[4].active = true;
    update(300, 200, 0, platform::kBitQ);
    EXPECT_EQ(activeCount(), 0) << t;
    EXPECT_TRUE(drawnGreens().empty()) << t;
    EXPECT_EQ(cursor.charge, 1 + t) << t;
  }
  cursor.greens[4].active = true;
  update(300, 200, 0);
  EXPECT_TRUE(cursor.greens[4].active);
}

struct ClampCase {
  const char* name;
  int mouseX, mouseY;
  int wantX, wantY;
};

class CursorClamp : public CursorTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(CursorClamp, HeldInsideTheScreen) {
  const ClampCase& c = GetParam();
  update(c.mouseX, c.mouseY, kLeft);
  EXPECT_EQ(cursor.x, c.wantX);
  EXPECT_EQ(cursor.y, c.wantY);
  // Gauge and placement both use the held position.
  const Call box = gauge();
  ASSERT_EQ(box.args.size(), 8u);
  EXPECT_EQ(box.args[0], c.wantX - 20);
  EXPECT_EQ(box.args[1], c.wantY - 4);
  EXPECT_EQ(box.args[2], c.wantX - 20 + 101);
  EXPECT_EQ(box.args[3], c.wantY + 5);
  EXPECT_EQ(cursor.greens[0].x, c.wantX);
  EXPECT_EQ(cursor.greens[0].y, c.wantY);
}

// The 40x8 cursor's centre stays in 20..620 and 4..476.
INSTANTIATE_TEST_SUITE_P(
    Table, CursorClamp,
    ::testing::Values(
        ClampCase{"inside", 300, 200, 300, 200}, ClampCase{"onTheLimits", 20, 4, 20, 4},
        ClampCase{"onTheFarLimits", 620, 476, 620, 476}, ClampCase{"onePastLeftAndTop", 19, 3, 20, 4},
        ClampCase{"onePastRightAndBottom", 621, 477, 620, 476}, ClampCase{"farLeft", -5000, 200, 20, 200},
        ClampCase{"farRight", 5000, 200, 620, 200}, ClampCase{"farAbove", 300, -5000, 300, 4},
        ClampCase{"farBelow", 300, 5000, 300, 476}, ClampCase{"minCorner", INT_MIN, INT_MIN, 20, 4},
        ClampCase{"maxCorner", INT_MAX, INT_MAX, 620, 476}, ClampCase{"minMax", INT_MIN, INT_MAX, 20, 476},
        ClampCase{"maxMin", INT_MAX, INT_MIN, 620, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// With a cursor larger than the screen the two limits cross, and the later
// test wins: right after left, top after bottom.
TEST_F(CursorTest, ClampOrderShowsWithAnOversizedCursor) {
  cursor.width = 700;  // halves 350, 250
  cursor.height = 500;
  for (const auto& [mx, my] :
       std::vector<std::pair<int, int>>{{INT_MIN, INT_MIN}, {320, 240}, {INT_MAX, INT_MAX}}) {
    update(mx, my, 0);
    EXPECT_EQ(cursor.x, 640 - 350) << mx;
    EXPECT_EQ(cursor.y, 250) << my;
  }
}

}  // namespace
