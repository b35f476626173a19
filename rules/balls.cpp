#include <cstdlib>

#include "game/game.h"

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

// Blocks the blue ball breaks; the floor slabs and arrow bars stay.
bool breakable(int index) {
  return index <= 6 || index == 12 || index == 13;
}

constexpr int kLightBlueBlock = 9;  // the blue ball passes through it

}  // namespace

void Game::collideBlueBallWithBlocks() {
  Ball& ball = *balls[0];
  if (ball.inactive) return;
  ballX = ball.x;
  ballY = ball.y;
  for (int i = 0; i < 14; ++i) {
    Block& block = *blocks[i];
    if (block.hidden || i == kLightBlueBlock) continue;
    blockX = block.x;
    blockY = block.y;
    blockW = block.width;
    blockH = block.height;
    if (bounce(ball, ballX, ballY, ballW, ballH, blockX, blockY, blockW, blockH) > 0) {
      if (breakable(i)) block.hidden = true;
      player->onGround = false;
    }
  }
}

void Game::collideBallsWithGreens() {
  for (Ball* ball : balls) {
    if (ball->inactive) continue;
    ballX = ball->x;
    ballY = ball->y;
    // Looked at anew for every ball: a removed block no longer stops the next.
    for (GreenBlock& green : cursor->greens) {
      if (!green.active) continue;
      greenX = green.x;
      greenY = green.y;
      if (bounce(*ball, ballX, ballY, ballW, ballH, greenX, greenY, greenW, greenH) > 0) {
        green.active = false;
        player->onGround = false;
      }
    }
  }
}

void Game::collideBallsWithSpecials() {
  for (Ball* ball : balls) {
    if (ball->inactive) continue;
    ballX = ball->x;
    ballY = ball->y;
    for (Block* special : specials) {
      if (special->hidden) continue;
      specialX = special->x;
      specialY = special->y;
      bounce(*ball, ballX, ballY, ballW, ballH, specialX, specialY, specialW, specialH);
    }
  }
}
