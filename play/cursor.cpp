/*
 * Moves the cursor with the mouse and lets it leave green blocks, paid for from a charge that
 * refills by one a tick. update runs the tick, calling draw and then placeGreenBlock on the same
 * Cursor. A block's active flag marks its slot in greens as taken.
 */
#include "play/cursor.h"

#include "game/records.h"
#include "platform/canvas.h"

namespace {
constexpr int kFullCharge = 100;
constexpr platform::Colour kGaugeColour = platform::makeColour(34, 177, 76);
}  // namespace

namespace play {

void update(Cursor& cursor, const platform::PassInput& input, platform::Canvas& canvas) {
  if (input.held(platform::kBitQ))
    for (GreenBlock& green : cursor.greens) green.active = false;

  cursor.x = input.mouseX;
  cursor.y = input.mouseY;
  // Half sizes keep the whole cursor on screen: at width 50, x stays within 25 to 615.
  const int halfW = cursor.width / 2, halfH = cursor.height / 2;
  if (cursor.x < halfW) cursor.x = halfW;
  if (cursor.x > platform::kScreenWidth - halfW) cursor.x = platform::kScreenWidth - halfW;
  if (cursor.y > platform::kScreenHeight - halfH) cursor.y = platform::kScreenHeight - halfH;
  if (cursor.y < halfH) cursor.y = halfH;

  // Drawn before the click and the refill: the gauge shows last tick's charge.
  draw(cursor, canvas);
  placeGreenBlock(cursor, input);
  // A placement leaves 0, which becomes 1 in the same tick, so a held button fires again 100 ticks
  // later.
  if (cursor.charge < kFullCharge) ++cursor.charge;
  cursor.chargeBar = cursor.charge;
}

void draw(const Cursor& cursor, platform::Canvas& canvas) {
  for (const GreenBlock& green : cursor.greens)
    if (green.active) canvas.image(green.x - green.width / 2, green.y - green.height / 2, green.image, true);
  const int left = cursor.x - cursor.width / 2, top = cursor.y - cursor.height / 2;
  canvas.image(left, top, cursor.image, true);
  canvas.box(left, top, left + cursor.chargeBar + 1, cursor.y + cursor.height / 2 + 1, kGaugeColour, true);
}

// The button counts while held: holding it places one block per full charge.
void placeGreenBlock(Cursor& cursor, const platform::PassInput& input) {
  if (!input.leftButton()) return;
  if (cursor.charge != kFullCharge) return;
  // Spent before a free slot is sought: with every slot active, the charge goes and no block
  // appears.
  cursor.charge = 0;
  for (GreenBlock& green : cursor.greens) {
    if (green.active) continue;
    green.active = true;
    green.x = cursor.x;
    green.y = cursor.y;
    return;
  }
}

}  // namespace play
