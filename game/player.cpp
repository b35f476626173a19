#include "game/keys.h"
#include "game/records.h"
#include "platform/input.h"
#include "platform/platform.h"

namespace {
constexpr int kWalkStep = 3;
constexpr int kLift = 8;
constexpr int kLiftTicks = 10;
constexpr double kGravity = 0.2;
constexpr int kBottomLimit = 540;

bool held(int code) {
  return keyState[code] == 1;
}
}  // namespace

// The player's own motion for one tick. Standing, landing and bumping are the
// collision passes' work; this only reads the keys, lifts and falls.
void Player::move() {
  using namespace platform::key;

  if ((held(kW) || held(kSpace)) && onGround) {
    fallSpeed = 0.0;
    jumpTimer = kLiftTicks;
    onGround = false;
  }

  if (held(kD)) x += kWalkStep;
  if (held(kA)) x -= kWalkStep;

  // The lift shrinks as the fall speed grows; both truncate toward zero, and
  // the rounding of the repeated 0.2 additions is part of the jump's feel.
  if (jumpTimer > 0) y += static_cast<int>(fallSpeed) - kLift;

  const int y1 = y;
  if (y1 > kBottomLimit || held(kEscape)) finished = true;

  // The edge rules look at the centre: up to half the player may stand outside.
  if (y1 < 0) y = height / 2;
  if (x < 0) x = width / 2;
  if (x > platform::kScreenWidth) x = platform::kScreenWidth - width / 2;

  if (!onGround) {
    y += static_cast<int>(fallSpeed);
    fallSpeed += kGravity;
  } else {
    fallSpeed = 0.0;
  }
}
