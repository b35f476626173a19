#pragma once

#include "platform/canvas.h"
#include "platform/input.h"

struct Cursor;

namespace play {

// One tick of the cursor: Q, the mouse, the drawing of the footholds, cursor
// and gauge, a click, and the gauge's refill, in that order.
void update(Cursor& cursor, const platform::PassInput& input, platform::Canvas& canvas);
// The active footholds, the cursor and its charge gauge.
void draw(const Cursor& cursor, platform::Canvas& canvas);
// A held left button places a foothold at the cursor when the charge is full.
void placeGreenBlock(Cursor& cursor, const platform::PassInput& input);

}  // namespace play
