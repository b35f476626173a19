#include <cstdlib>

#include "game/game.h"
#include "rules/contact.h"

namespace {
constexpr int kNearMarginY = 5;
constexpr int kNearMarginX = 1;
}  // namespace

// Makes the placed green blocks solid for the player. It takes no copy of its
// own: it reads the position the first player-against-blocks pass copied.
void Game::collidePlayerWithGreens() {
  for (const GreenBlock& green : cursor->greens) {
    if (!green.active) continue;
    greenX = green.x;
    greenY = green.y;

    if (std::abs(greenY - playerY) > greenH / 2 + playerH / 2 + kNearMarginY ||
        std::abs(greenX - playerX) > greenW / 2 + playerW / 2 + kNearMarginX)
      continue;

    // Every entry collides with the first entry's size.
    const rules::Box box{greenX, greenY, greenW, greenH};
    rules::settle(*player, rules::contact(box, playerX, playerY, playerW, playerH), box, playerW, playerH);
  }
}
