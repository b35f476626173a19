#pragma once
// The right stick as a pointer: each pass it moves the cursor by a number of
// picture pixels that depends only on the stick's tilt, never on the frame
// rate. Within the deadzone it moves nothing (a resting stick drifts); past
// it the tilt is eased by the curve, so a small push places finely and a full
// one crosses the screen in about a second. Parts of a pixel are carried to
// the next pass, so that a slow push still moves at its exact speed.

#include "platform/pure/controls.h"

namespace platform {

struct PixelStep {
  int dx = 0;
  int dy = 0;
  bool operator==(const PixelStep&) const = default;
};

class StickCursor {
 public:
  // x, y: the stick's tilt, -1 to 1 (right and down positive). A pass's move.
  PixelStep step(double x, double y, bool precise, const CursorFeel& feel);

 private:
  double carryX_ = 0, carryY_ = 0;
};

}  // namespace platform
