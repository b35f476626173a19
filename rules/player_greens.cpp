#include <cstdlib>

#include "game/game.h"
#include "rules/collisions.h"
#include "rules/contact.h"

namespace {
constexpr int kNearMarginY = 5;
constexpr int kNearMarginX = 1;
}  // namespace

// Makes the placed green blocks solid for the player. It takes no copy of its
// own: it reads the position the first player-against-blocks pass copied.
void collidePlayerWithGreens(Game& game) {
  Work& w = game.work;
  const Sizes& s = game.sizes;
  for (const GreenBlock& green : game.cursor.greens) {
    if (!green.active) continue;
    w.greenX = green.x;
    w.greenY = green.y;

    if (std::abs(w.greenY - w.playerY) > s.greenH / 2 + s.playerH / 2 + kNearMarginY ||
        std::abs(w.greenX - w.playerX) > s.greenW / 2 + s.playerW / 2 + kNearMarginX)
      continue;

    // Every entry collides with the first entry's size.
    const rules::Box box{w.greenX, w.greenY, s.greenW, s.greenH};
    rules::settle(game.player, rules::contact(box, w.playerX, w.playerY, s.playerW, s.playerH), box,
                  s.playerW, s.playerH);
  }
}
