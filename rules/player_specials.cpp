#include <cstdlib>

#include "game/game.h"
#include "rules/contact.h"

namespace {
constexpr int kNearMargin = 2;

void openStage2(Game& game) {
  for (int i = 0; i <= 4; ++i) game.blocks[i]->hidden = true;
  for (int i = 5; i <= 13; ++i) game.blocks[i]->hidden = false;
  game.relayBlock()->hidden = false;
  game.balls[0]->inactive = false;
}

void openStage3(Game& game) {
  game.goalBlock()->hidden = false;
  game.startBlock()->hidden = true;
  for (Block* block : game.blocks) block->hidden = true;
  // A second landing on the relay block leaves the red balls as they are.
  if (game.balls[1]->inactive) {
    for (int j = 1; j <= 20; ++j) {
      game.balls[j]->inactive = false;
      game.balls[j]->vx = 8;
      game.balls[j]->vy = 0;
    }
  }
  game.balls[0]->inactive = true;
}
}  // namespace

// The special blocks are solid like level blocks, and landing on one moves the
// game on a stage. Each block's hidden flag is read at its turn, so a block an
// earlier landing showed is examined later in the same pass.
void Game::collidePlayerWithSpecials() {
  const int playerTop = playerY - playerH / 2;

  for (int i = 0; i < 3; ++i) {
    if (specials[i]->hidden) continue;
    specialX = specials[i]->x;
    specialY = specials[i]->y;

    if (std::abs(specialY - playerY) > specialH / 2 + playerH / 2 + kNearMargin) continue;
    if (std::abs(specialX - playerX) > specialW / 2 + playerW / 2 + kNearMargin) continue;

    // All three collide with the start block's size.
    const rules::Box box{specialX, specialY, specialW, specialH};
    const rules::Contact contact = rules::contact(box, playerX, playerY, playerW, playerH);
    rules::settle(*player, contact, box, playerW, playerH);
    if (contact != rules::Contact::Landing) continue;

    if (i == 0) {
      // Only a landing from above opens stage 2, judged on the copied position.
      if (playerTop < specialY - specialH / 2) openStage2(*this);
    } else if (i == 1) {
      openStage3(*this);
    } else {
      player->finished = true;
    }
  }
}
