#include <cstdlib>

#include "game/game.h"
#include "rules/collisions.h"
#include "rules/contact.h"

namespace {
constexpr int kNearMargin = 2;
constexpr int kLightBlueStandDepth = 5;
}  // namespace

// Settles the player against the level's blocks. Every condition reads the
// copy taken at the start; corrections write the live player, so the last
// correction of a coordinate stands.
void collidePlayerWithBlocks(Game& game) {
  Work& w = game.work;
  const Sizes& s = game.sizes;
  Player& player = game.player;
  w.playerX = player.x;
  w.playerY = player.y;

  const int playerTop = w.playerY - s.playerH / 2;
  const int playerBottom = w.playerY + s.playerH / 2;
  const int playerLeft = w.playerX - s.playerW / 2;
  const int playerRight = w.playerX + s.playerW / 2;
  // The ball box is whatever ball the ball passes looked at last; it and the
  // copy stay put for the whole pass.
  const rules::Box ballBox{w.ballX, w.ballY, s.ballW, s.ballH};
  const rules::Contact contact = rules::contact(ballBox, w.playerX, w.playerY, s.playerW, s.playerH);

  for (const Block& block : game.blocks) {
    if (block.hidden) continue;
    w.blockX = block.x;
    w.blockY = block.y;
    w.blockW = block.width;
    w.blockH = block.height;

    if (std::abs(w.blockY - w.playerY) > w.blockH / 2 + s.playerH / 2 + kNearMargin ||
        std::abs(w.blockX - w.playerX) > w.blockW / 2 + s.playerW / 2 + kNearMargin)
      continue;

    const int blockTop = w.blockY - w.blockH / 2;
    const int blockBottom = w.blockY + w.blockH / 2;
    const int blockLeft = w.blockX - w.blockW / 2;
    const int blockRight = w.blockX + w.blockW / 2;
    const int standY = w.blockY - w.blockH / 2 - s.playerH / 2 + 1;
    const int belowY = w.blockY + w.blockH / 2 + s.playerH / 2 - 1;

    // Standing on a light-blue block brings back every block of stages 2
    // and 1-2, the floors among them.
    auto lightBlueRule = [&] {
      if (block.kind == BlockKind::LightBlue && playerBottom < blockTop + kLightBlueStandDepth)
        for (Block& other : game.blocks)
          if (other.stages != StageGroup::One) other.hidden = false;
    };

    // First stage: the ball box, not the block. Only its feet case looks at
    // the block; the other cases correct against the box.
    if (contact == rules::Contact::Landing) {
      if (block.kind == BlockKind::Grey && playerBottom > blockTop) {
        player.y = belowY;
      } else if (playerBottom < blockBottom) {
        player.y = standY;
        player.onGround = true;
      }
      lightBlueRule();
    } else {
      rules::settle(player, contact, ballBox, s.playerW, s.playerH);
    }

    // Second stage: the block itself, head first.
    const bool overlapsX = blockLeft < playerRight && playerLeft < blockRight;
    if (blockTop < playerTop && playerTop < blockBottom && overlapsX) {
      player.y = belowY;
    } else if (blockTop < playerBottom && playerBottom < blockBottom && overlapsX) {
      if (block.kind == BlockKind::Arrow) {
        player.onGround = false;  // dropped through from above
      } else if (block.kind == BlockKind::Grey) {
        player.y = belowY;
      } else {
        player.y = standY;
        player.onGround = true;
      }
      lightBlueRule();
    } else {
      player.onGround = false;
    }
  }
}
