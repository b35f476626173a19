#include "platform/pure/stick_cursor.h"

#include <algorithm>
#include <cmath>

namespace platform {

PixelStep StickCursor::step(double x, double y, bool precise, const CursorFeel& feel) {
  // One deadzone round the middle, not one per axis: a diagonal push moves
  // diagonally, and a stick resting off-centre on both axes stays still.
  const double tilt = std::hypot(x, y);
  if (!(tilt > feel.deadzone) || feel.deadzone >= 1) {
    carryX_ = carryY_ = 0;
    return {};
  }
  const double past = std::min(1.0, (tilt - feel.deadzone) / (1 - feel.deadzone));
  const double speed = feel.speed * std::pow(past, feel.curve) * (precise ? feel.precision : 1.0);
  carryX_ += x / tilt * speed;
  carryY_ += y / tilt * speed;
  const double wholeX = std::trunc(carryX_), wholeY = std::trunc(carryY_);
  carryX_ -= wholeX;
  carryY_ -= wholeY;
  return {static_cast<int>(wholeX), static_cast<int>(wholeY)};
}

}  // namespace platform
