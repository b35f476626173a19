#include "game/game.h"
#include "platform/platform.h"

namespace {

void drawCentred(int x, int y, int width, int height, int image, int transparent) {
  platform::current().drawImage(x - width / 2, y - height / 2, image, transparent);
}

// Moves a ball one step and bounces it off the screen edges. The speed is
// negated, not pointed inwards, and a ball exactly on an edge is left alone.
void moveBall(Ball& ball) {
  ball.x += ball.vx;
  ball.y += ball.vy;
  if (ball.x < ball.width / 2) {
    ball.x = ball.width / 2;
    ball.vx = -ball.vx;
  }
  if (ball.x > platform::kScreenWidth - ball.width / 2) {
    ball.x = platform::kScreenWidth - ball.width / 2;
    ball.vx = -ball.vx;
  }
  if (ball.y < ball.height / 2) {
    ball.y = ball.height / 2;
    ball.vy = -ball.vy;
  }
  if (ball.y > platform::kScreenHeight - ball.height / 2) {
    ball.y = platform::kScreenHeight - ball.height / 2;
    ball.vy = -ball.vy;
  }
}

}  // namespace

// Everything is drawn before the passes correct positions, so a correction
// shows in the next frame; the order of the steps is the game's physics.
bool Game::tick() {
  player->move();
  drawCentred(player->x, player->y, player->width, player->height, player->image, 1);
  if (player->jumpTimer >= -10) --player->jumpTimer;
  const bool ended = player->finished;

  for (Block* special : specials)
    if (!special->hidden)
      drawCentred(special->x, special->y, special->width, special->height, special->image, 0);

  cursor->update();

  for (Block* block : blocks)
    if (!block->hidden) drawCentred(block->x, block->y, block->width, block->height, block->image, 0);

  for (Ball* ball : balls) {
    if (ball->inactive) continue;
    moveBall(*ball);
    drawCentred(ball->x, ball->y, ball->width, ball->height, ball->image, 1);
  }

  collideBlueBallWithBlocks();
  collideBallsWithGreens();
  collidePlayerWithBlocks();
  collidePlayerWithGreens();
  collidePlayerWithBlocks();
  collideBallsWithSpecials();
  collidePlayerWithSpecials();

  // A fall in stage 3 puts the player back above the relay block. This reads
  // the copy the second player-against-blocks pass took, not the live y.
  if (playerY > platform::kScreenHeight && !goalBlock()->hidden) {
    player->x = relayBlock()->x;
    player->y = relayBlock()->y - 100;
    player->fallSpeed = 0.0;
  }

  drawHelp();
  return ended;
}

void Game::drawHelp() {
  if (!relayBlock()->hidden) return;
  static constexpr struct {
    int y;
    const char* text;
  } kLines[] = {
      {50, "移動: 右…D 左…A ジャンプ…W or SPACE"},
      {100, "緑ブロック出し(5個まで): 左クリック"},
      {150, "緑ブロック全消し: Q"},
      {200, "スタートの赤ブロックと水色ブロックに乗ると灰色ブロックが復活"},
      {250, "EACAPEで最初の画面に戻れます。"},
  };
  platform::Platform& p = platform::current();
  for (const auto& line : kLines) p.drawText(100, line.y, line.text, p.colour(255, 255, 255), 0);
}
