#include "play/tick.h"

#include "game/game.h"
#include "play/cursor.h"
#include "play/player_motion.h"
#include "rules/collisions.h"

namespace {

void drawCentred(platform::Canvas& canvas, int x, int y, int width, int height, int image, bool transparent) {
  canvas.image(x - width / 2, y - height / 2, image, transparent);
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

// Play is only ever entered from the title screen, which leaves the font here.
constexpr platform::Font kHelpFont{16, 2};

}  // namespace

namespace play {

// Everything is drawn before the passes correct positions, so a correction
// shows in the next frame; the order of the steps is the game's physics.
bool tick(Game& game, const platform::PassInput& input, platform::Canvas& canvas, const texts::Table& words) {
  Player& player = game.player;
  move(player, input);
  drawCentred(canvas, player.x, player.y, player.width, player.height, player.image, true);
  if (player.jumpTimer >= -10) --player.jumpTimer;
  const bool ended = player.finished;

  for (const Block& special : game.specials)
    if (!special.hidden)
      drawCentred(canvas, special.x, special.y, special.width, special.height, special.image, false);

  update(game.cursor, input, canvas);

  for (const Block& block : game.blocks)
    if (!block.hidden) drawCentred(canvas, block.x, block.y, block.width, block.height, block.image, false);

  for (Ball& ball : game.balls) {
    if (ball.inactive) continue;
    moveBall(ball);
    drawCentred(canvas, ball.x, ball.y, ball.width, ball.height, ball.image, true);
  }

  collideBlueBallWithBlocks(game);
  collideBallsWithGreens(game);
  collidePlayerWithBlocks(game);
  collidePlayerWithGreens(game);
  collidePlayerWithBlocks(game);
  collideBallsWithSpecials(game);
  collidePlayerWithSpecials(game);

  // A fall in stage 3 puts the player back above the relay block. This reads
  // the copy the second player-against-blocks pass took, not the live y.
  if (game.work.playerY > platform::kScreenHeight && !game.special(kGoal).hidden) {
    player.x = game.special(kRelay).x;
    player.y = game.special(kRelay).y - 100;
    player.fallSpeed = 0.0;
  }

  drawHelp(game, canvas, words);
  return ended;
}

void drawHelp(const Game& game, platform::Canvas& canvas, const texts::Table& words) {
  if (!game.special(kRelay).hidden) return;
  static constexpr int kLineY[std::tuple_size_v<decltype(texts::Table::help)>] = {50, 100, 150, 200, 250};
  for (std::size_t i = 0; i < words.help.size(); ++i)
    canvas.text(100, kLineY[i], words.help[i], platform::makeColour(255, 255, 255), kHelpFont);
}

}  // namespace play
