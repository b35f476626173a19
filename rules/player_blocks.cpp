#include <cstdlib>

#include "game/game.h"
#include "rules/contact.h"

namespace {
constexpr int kNearMargin = 2;
constexpr int kBlock9ShowDepth = 5;
}  // namespace

// Settles the player against the level's blocks. Every condition reads the
// copy taken at the start; corrections write the live player, so the last
// correction of a coordinate stands.
void Game::collidePlayerWithBlocks() {
  playerX = player->x;
  playerY = player->y;

  const int playerTop = playerY - playerH / 2;
  const int playerBottom = playerY + playerH / 2;
  const int playerLeft = playerX - playerW / 2;
  const int playerRight = playerX + playerW / 2;
  // The ball box and the copy stay put for the whole pass.
  const rules::Box ballBox{ballX, ballY, ballW, ballH};
  const rules::Contact contact = rules::contact(ballBox, playerX, playerY, playerW, playerH);

  for (int i = 0; i < 14; ++i) {
    Block& block = *blocks[i];
    if (block.hidden) continue;
    blockX = block.x;
    blockY = block.y;
    blockW = block.width;
    blockH = block.height;

    if (std::abs(blockY - playerY) > blockH / 2 + playerH / 2 + kNearMargin ||
        std::abs(blockX - playerX) > blockW / 2 + playerW / 2 + kNearMargin)
      continue;

    const int blockTop = blockY - blockH / 2;
    const int blockBottom = blockY + blockH / 2;
    const int blockLeft = blockX - blockW / 2;
    const int blockRight = blockX + blockW / 2;
    const int standY = blockY - blockH / 2 - playerH / 2 + 1;
    const int belowY = blockY + blockH / 2 + playerH / 2 - 1;

    // Standing on block 9 brings blocks 5 to 13 back, 7 and 8 included.
    auto block9Rule = [&] {
      if (i == 9 && playerBottom < blockTop + kBlock9ShowDepth)
        for (int k = 5; k <= 13; ++k) blocks[k]->hidden = false;
    };

    // First stage: the ball box, not the block. Only its feet case looks at
    // the block; the other cases correct against the box.
    if (contact == rules::Contact::Landing) {
      if (i == 13 && playerBottom > blockTop) {
        player->y = belowY;
      } else if (playerBottom < blockBottom) {
        player->y = standY;
        player->onGround = true;
      }
      block9Rule();
    } else {
      rules::settle(*player, contact, ballBox, playerW, playerH);
    }

    // Second stage: the block itself, head first.
    const bool overlapsX = blockLeft < playerRight && playerLeft < blockRight;
    if (blockTop < playerTop && playerTop < blockBottom && overlapsX) {
      player->y = belowY;
    } else if (blockTop < playerBottom && playerBottom < blockBottom && overlapsX) {
      if (i == 10 || i == 11) {
        player->onGround = false;  // arrow bars let the player drop through
      } else if (i == 13) {
        player->y = belowY;
      } else {
        player->y = standY;
        player->onGround = true;
      }
      block9Rule();
    } else {
      player->onGround = false;
    }
  }
}
