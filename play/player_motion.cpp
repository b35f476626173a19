#include "play/player_motion.h"

#include "game/records.h"
#include "platform/canvas.h"

namespace {
constexpr int kWalkStep = 3;
constexpr int kLift = 8;
constexpr int kLiftTicks = 10;
constexpr double kGravity = 0.2;
constexpr int kBottomLimit = 540;
}  // namespace

namespace play {

void move(Player& player, const platform::PassInput& input) {
  using namespace platform;

  if ((input.held(kBitW) || input.held(kBitSpace)) && player.onGround) {
    player.fallSpeed = 0.0;
    player.jumpTimer = kLiftTicks;
    player.onGround = false;
  }

  if (input.held(kBitD)) player.x += kWalkStep;
  if (input.held(kBitA)) player.x -= kWalkStep;

  // The lift shrinks as the fall speed grows; both truncate toward zero, and
  // the rounding of the repeated 0.2 additions is part of the jump's feel.
  if (player.jumpTimer > 0) player.y += static_cast<int>(player.fallSpeed) - kLift;

  const int y1 = player.y;
  if (y1 > kBottomLimit || input.held(kBitEscape)) player.finished = true;

  // The edge rules look at the centre: up to half the player may stand outside.
  if (y1 < 0) player.y = player.height / 2;
  if (player.x < 0) player.x = player.width / 2;
  if (player.x > kScreenWidth) player.x = kScreenWidth - player.width / 2;

  if (!player.onGround) {
    player.y += static_cast<int>(player.fallSpeed);
    player.fallSpeed += kGravity;
  } else {
    player.fallSpeed = 0.0;
  }
}

}  // namespace play
