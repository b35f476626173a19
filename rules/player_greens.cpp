#include <cstdlib>

#include "game/game.h"

namespace {
constexpr int kNearMarginY = 5;
constexpr int kNearMarginX = 1;
}  // namespace

// Makes the placed green blocks solid for the player. It takes no copy of its
// own: it reads the position the first player-against-blocks pass copied.
void Game::collidePlayerWithGreens() {
  const int playerTop = playerY - playerH / 2;
  const int playerBottom = playerY + playerH / 2;
  const int playerLeft = playerX - playerW / 2;
  const int playerRight = playerX + playerW / 2;

  for (const GreenBlock& green : cursor->greens) {
    if (!green.active) continue;
    greenX = green.x;
    greenY = green.y;

    if (std::abs(greenY - playerY) > greenH / 2 + playerH / 2 + kNearMarginY ||
        std::abs(greenX - playerX) > greenW / 2 + playerW / 2 + kNearMarginX)
      continue;

    const int greenTop = greenY - greenH / 2;
    const int greenBottom = greenY + greenH / 2;
    const int greenLeft = greenX - greenW / 2;
    const int greenRight = greenX + greenW / 2;
    const bool centreXInside = greenLeft < playerX && playerX < greenRight;
    const bool centreYInside = greenTop < playerY && playerY < greenBottom;

    if (greenTop < playerBottom && playerBottom < greenBottom && centreXInside) {
      player->y = greenY - greenH / 2 - playerH / 2 + 1;
      player->onGround = true;
    } else if (greenTop < playerTop && playerTop < greenBottom && centreXInside) {
      player->y = greenY + greenH / 2 + playerH / 2 - 1;
    } else if (centreYInside && greenX - greenW < playerRight && playerRight < greenRight) {
      // The lower bound takes the whole width, not its half.
      player->x = greenX - greenW / 2 - playerW / 2;
    } else if (centreYInside && greenLeft < playerLeft && playerLeft < greenRight) {
      player->x = greenX + greenW / 2 + playerW / 2;
    } else {
      player->onGround = false;
    }
  }
}
