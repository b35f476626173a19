#include <cstdlib>

#include "game/game.h"
#include "rules/collisions.h"

namespace {

// Bounces a ball off a box: four checks, each on its own, so two that hold on
// the same axis negate the speed twice and leave it as it was. Returns how
// many checks held; the caller applies its hit effect once for each.
int bounce(Ball& ball, int ballX, int ballY, int ballW, int ballH, int X, int Y, int W, int H) {
  if (std::abs(Y - ballY) >= H / 2 + ballH / 2 || std::abs(X - ballX) >= W / 2 + ballW / 2) return 0;

  const int top = Y - H / 2, bottom = Y + H / 2, left = X - W / 2, right = X + W / 2;
  const int ballTop = ballY - ballH / 2, ballBottom = ballY + ballH / 2;
  const int ballLeft = ballX - ballW / 2, ballRight = ballX + ballW / 2;
  const bool centreYInside = top < ballY && ballY < bottom;
  const bool centreXInside = left < ballX && ballX < right;

  int hits = 0;
  if (centreYInside && left < ballRight && ballRight < right) {
    ball.vx = -ball.vx;
    ++hits;
  }
  if (centreYInside && left < ballLeft && ballLeft < right) {
    ball.vx = -ball.vx;
    ++hits;
  }
  if (centreXInside && top < ballBottom && ballBottom < bottom) {
    ball.vy = -ball.vy;
    ++hits;
  }
  if (centreXInside && top < ballTop && ballTop < bottom) {
    ball.vy = -ball.vy;
    ++hits;
  }
  return hits;
}

// The floors and the arrow bars stay.
bool breakable(BlockKind kind) {
  return kind == BlockKind::Pale || kind == BlockKind::Grey;
}

}  // namespace

void collideBlueBallWithBlocks(Game& game) {
  Work& w = game.work;
  const Sizes& s = game.sizes;
  Ball& ball = game.blueBall();
  if (ball.inactive) return;
  w.ballX = ball.x;
  w.ballY = ball.y;
  for (Block& block : game.blocks) {
    if (block.hidden || block.kind == BlockKind::LightBlue) continue;
    w.blockX = block.x;
    w.blockY = block.y;
    w.blockW = block.width;
    w.blockH = block.height;
    if (bounce(ball, w.ballX, w.ballY, s.ballW, s.ballH, w.blockX, w.blockY, w.blockW, w.blockH) > 0) {
      if (breakable(block.kind)) block.hidden = true;
      game.player.onGround = false;
    }
  }
}

void collideBallsWithGreens(Game& game) {
  Work& w = game.work;
  const Sizes& s = game.sizes;
  for (Ball& ball : game.balls) {
    if (ball.inactive) continue;
    w.ballX = ball.x;
    w.ballY = ball.y;
    // Looked at anew for every ball: a removed block no longer stops the next.
    for (GreenBlock& green : game.cursor.greens) {
      if (!green.active) continue;
      w.greenX = green.x;
      w.greenY = green.y;
      if (bounce(ball, w.ballX, w.ballY, s.ballW, s.ballH, w.greenX, w.greenY, s.greenW, s.greenH) > 0) {
        green.active = false;
        game.player.onGround = false;
      }
    }
  }
}

void collideBallsWithSpecials(Game& game) {
  Work& w = game.work;
  const Sizes& s = game.sizes;
  for (Ball& ball : game.balls) {
    if (ball.inactive) continue;
    w.ballX = ball.x;
    w.ballY = ball.y;
    for (const Block& special : game.specials) {
      if (special.hidden) continue;
      w.specialX = special.x;
      w.specialY = special.y;
      bounce(ball, w.ballX, w.ballY, s.ballW, s.ballH, w.specialX, w.specialY, s.specialW, s.specialH);
    }
  }
}
