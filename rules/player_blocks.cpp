#include <cstdlib>

#include "game/game.h"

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

    // First stage: the ball box, not the block.
    const int boxTop = ballY - ballH / 2;
    const int boxBottom = ballY + ballH / 2;
    const int boxLeft = ballX - ballW / 2;
    const int boxRight = ballX + ballW / 2;
    const bool centreXInBox = boxLeft < playerX && playerX < boxRight;
    const bool centreYInBox = boxTop < playerY && playerY < boxBottom;
    if (boxTop < playerBottom && playerBottom < boxBottom && centreXInBox) {
      if (i == 13 && playerBottom > blockTop) {
        player->y = belowY;
      } else if (playerBottom < blockBottom) {
        player->y = standY;
        player->onGround = true;
      }
      block9Rule();
    } else if (boxTop < playerTop && playerTop < boxBottom && centreXInBox) {
      player->y = ballY + ballH / 2 + playerH / 2 - 1;
    } else if (centreYInBox && ballX - ballW < playerRight && playerRight < boxRight) {
      // The lower bound takes the whole width, not its half.
      player->x = ballX - ballW / 2 - playerW / 2;
    } else if (centreYInBox && boxLeft < playerLeft && playerLeft < boxRight) {
      player->x = ballX + ballW / 2 + playerW / 2;
    } else {
      player->onGround = false;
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
