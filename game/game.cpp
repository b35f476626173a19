/*
 * Builds one play-through out of heap objects and frees them again. The constructor makes the
 * cursor, player, balls, blocks and special blocks in turn, and each asks the current platform for
 * its image and size, so a platform must be in place first. It then copies a few of those sizes
 * into the game for the collision passes.
 */
#include "game/game.h"

#include "game/images.h"
#include "platform/platform.h"

namespace {

// Loads an image and asks its size straight away, as every object does.
void loadSized(const char* path, int& image, int& width, int& height) {
  platform::Platform& p = platform::current();
  image = p.loadImage(path);
  p.imageSize(image, &width, &height);
}

Ball* makeBall(const char* path, int x, int y) {
  Ball* ball = new Ball;
  loadSized(path, ball->image, ball->width, ball->height);
  ball->x = x;
  ball->y = y;
  ball->vx = 5;
  ball->vy = 5;
  // Game::tick skips an inactive ball, so it is neither moved nor drawn until this flag is
  // cleared.
  ball->inactive = true;
  return ball;
}

Block* makeBlock(const char* path, int x, int y, bool hidden) {
  Block* block = new Block;
  loadSized(path, block->image, block->width, block->height);
  block->x = x;
  block->y = y;
  block->hidden = hidden;
  return block;
}

// One row of the level table; x and y are the block's centre, since drawing subtracts half the
// image size.
struct BlockPlace {
  const char* image;
  int x, y;
  bool hidden;
};

// The level. Indices carry rules of their own in the collision passes.
constexpr BlockPlace kLevel[14] = {
    {images::kPaleBlock, 100, 440, false}, {images::kPaleBlock, 200, 440, false},
    {images::kPaleBlock, 300, 440, false}, {images::kPaleBlock, 400, 440, false},
    {images::kPaleBlock, 500, 440, false}, {images::kPaleBlock, 400, 100, true},
    {images::kPaleBlock, 500, 150, true},  {images::kFloor, 160, 440, false},
    {images::kFloor, 480, 440, false},     {images::kLightBlue, 590, 240, true},
    {images::kArrowBar, 0, 240, true},     {images::kArrowBar, 320, 240, true},
    {images::kPaleBlock, 300, 350, true},  {images::kGrey, 112, 25, true},
};

}  // namespace

Player::Player() {
  loadSized(images::kPlayer, image, width, height);
  x = 200;
  y = 300;
  jumpTimer = 0;
  fallSpeed = 0.0;
  // Starts in the air: Player::move lets the player fall from y 300 and refuses a jump while this
  // is false.
  onGround = false;
  finished = false;
}

Game::Game() {
  cursor = new Cursor;
  player = new Player;
  balls[0] = makeBall(images::kBlueBall, 80, 300);
  // Each red ball starts 30 pixels below the one before, in one of ten columns from x 50 to 500.
  // Ball 1 is at (100, 0), ball 11 back in that column at (100, 300).
  for (int j = 1; j <= 20; ++j) balls[j] = makeBall(images::kRedBall, (j % 10 + 1) * 50, 30 * (j - 1));
  for (int i = 0; i < 14; ++i)
    blocks[i] = makeBlock(kLevel[i].image, kLevel[i].x, kLevel[i].y, kLevel[i].hidden);
  specials[0] = makeBlock(images::kRed, 50, 370, false);
  specials[1] = makeBlock(images::kRed, 50, 87, false);
  specials[2] = makeBlock(images::kYellow, 590, 320, false);

  // Has to follow the construction above, because the sizes are read from the finished objects.
  greenW = cursor->greens[0].width;
  greenH = cursor->greens[0].height;
  ballW = balls[0]->width;
  ballH = balls[0]->height;
  playerW = player->width;
  playerH = player->height;
  specialW = specials[0]->width;
  specialH = specials[0]->height;

  // Built visible like the start block, hidden until their stages open.
  specials[1]->hidden = true;
  specials[2]->hidden = true;
}

// The game owns what its constructor made with new, so the pointers must not be used after this.
Game::~Game() {
  delete cursor;
  for (Ball* ball : balls) delete ball;
  delete player;
  for (Block* special : specials) delete special;
  for (Block* block : blocks) delete block;
}
