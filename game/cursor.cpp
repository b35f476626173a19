/*
 * Lets the mouse place green blocks, and draws those blocks, the cursor and its charge gauge. Each
 * update clears the blocks on Q, reads and clamps the mouse, draws, tries to place a block, then
 * refills the charge by one. Placing needs the full charge and empties it, so two placements are
 * at least 100 updates apart.
 */
#include "game/images.h"
#include "game/keys.h"
#include "game/records.h"
#include "platform/input.h"
#include "platform/platform.h"

namespace {
constexpr int kFullCharge = 100;
}

Cursor::Cursor() {
  platform::Platform& p = platform::current();
  image = p.loadImage(images::kCursor);
  p.imageSize(image, &width, &height);
  for (GreenBlock& green : greens) {
    green.active = false;
    green.x = 0;
    green.y = 0;
  }
  // One image for all five footholds.
  const int greenImage = p.loadImage(images::kGreen);
  int greenWidth = 0, greenHeight = 0;
  p.imageSize(greenImage, &greenWidth, &greenHeight);
  for (GreenBlock& green : greens) {
    green.image = greenImage;
    green.width = greenWidth;
    green.height = greenHeight;
  }
  charge = kFullCharge;
  chargeBar = kFullCharge;
}

void Cursor::update() {
  // Runs before the placing, so with Q and the button both held at full charge the old blocks go
  // and a new one appears in the same update.
  if (keyState[platform::key::kQ] == 1)
    for (GreenBlock& green : greens) green.active = false;

  platform::current().mousePosition(&x, &y);

  if (x < width / 2) x = width / 2;
  if (x > platform::kScreenWidth - width / 2) x = platform::kScreenWidth - width / 2;
  if (y > platform::kScreenHeight - height / 2) y = platform::kScreenHeight - height / 2;
  if (y < height / 2) y = height / 2;

  // Drawn before the click and the refill: the gauge shows last tick's charge.
  draw();
  placeGreenBlock();
  if (charge < kFullCharge) ++charge;
  chargeBar = charge;
}

void Cursor::draw() {
  platform::Platform& p = platform::current();
  for (const GreenBlock& green : greens)
    if (green.active) p.drawImage(green.x - green.width / 2, green.y - green.height / 2, green.image, 1);
  p.drawImage(x - width / 2, y - height / 2, image, 1);
  p.fillBox(x - width / 2, y - height / 2, x - width / 2 + chargeBar + 1, y + height / 2 + 1,
            p.colour(34, 177, 76), 1);
}

// The button counts while held: holding it places one block per full charge.
void Cursor::placeGreenBlock() {
  if ((platform::current().mouseButtons() & 1) == 0) return;
  if (charge != kFullCharge) return;
  // Spent before a free slot is looked for: with all five blocks out, a click places nothing and
  // still costs the full charge.
  charge = 0;
  for (GreenBlock& green : greens) {
    if (green.active) continue;
    green.active = true;
    green.x = x;
    green.y = y;
    return;
  }
}
