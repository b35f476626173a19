#include "platform/pure/stick_cursor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::CursorFeel;
using platform::PixelStep;
using platform::StickCursor;

// Where `passes` passes of one tilt take the cursor.
PixelStep after(int passes, double x, double y, bool precise = false, CursorFeel feel = {}) {
  StickCursor stick;
  PixelStep sum;
  for (int i = 0; i < passes; ++i) {
    const PixelStep s = stick.step(x, y, precise, feel);
    sum.dx += s.dx;
    sum.dy += s.dy;
  }
  return sum;
}

TEST(StickCursor, MovesItsSpeedInPixelsAPassAtFullTiltAndNothingInTheDeadzone) {
  const CursorFeel feel;
  struct Case {
    const char* what;
    double x, y;
    bool precise;
    PixelStep in60;  // one second of passes
  } const cases[] = {
      {"at rest", 0, 0, false, {0, 0}},
      {"resting a little off the middle", 0.12, -0.12, false, {0, 0}},
      {"just inside the deadzone", feel.deadzone - 0.001, 0, false, {0, 0}},
      {"full right", 1, 0, false, {static_cast<int>(feel.speed * 60), 0}},
      {"full up", 0, -1, false, {0, -static_cast<int>(feel.speed * 60)}},
      {"past full tilt (a stick's square corners)",
       1,
       1,
       false,
       {static_cast<int>(feel.speed * 60 / std::sqrt(2)), static_cast<int>(feel.speed * 60 / std::sqrt(2))}},
      {"full left, precise", -1, 0, true, {-static_cast<int>(feel.speed * feel.precision * 60), 0}},
  };
  for (const Case& c : cases) {
    const PixelStep moved = after(60, c.x, c.y, c.precise, feel);
    EXPECT_NEAR(moved.dx, c.in60.dx, 1) << c.what;
    EXPECT_NEAR(moved.dy, c.in60.dy, 1) << c.what;
  }
}

TEST(StickCursor, AHalfPushIsEasedByTheCurveAndItsPartsOfAPixelAreKept) {
  CursorFeel feel;
  feel.deadzone = 0.2;
  feel.curve = 2;
  feel.speed = 10;
  // Half way from the deadzone to full tilt: a quarter of the speed, 2.5
  // pixels a pass, which only the carried halves make exact.
  const double half = 0.2 + 0.8 / 2;
  EXPECT_EQ(after(100, half, 0, false, feel), (PixelStep{250, 0}));
  StickCursor stick;
  EXPECT_EQ(stick.step(half, 0, false, feel), (PixelStep{2, 0}));
  EXPECT_EQ(stick.step(half, 0, false, feel), (PixelStep{3, 0}));
  // Let go into the deadzone, the part carried is dropped: the next push
  // starts afresh rather than with a jump.
  EXPECT_EQ(stick.step(half, 0, false, feel), (PixelStep{2, 0}));
  EXPECT_EQ(stick.step(0, 0, false, feel), (PixelStep{}));
  EXPECT_EQ(stick.step(half, 0, false, feel), (PixelStep{2, 0}));
  // Curve 1 is linear: half way is half the speed.
  feel.curve = 1;
  EXPECT_EQ(after(10, half, 0, false, feel), (PixelStep{50, 0}));
}

}  // namespace
