/*
 * Builds a fresh play-through as a plain value from a table of images that are already loaded.
 * Positions, speeds and hidden flags come from constants here, while handles and sizes come from
 * the table, so nothing is loaded or drawn. The collision sizes are filled in last, from the
 * finished objects. The same table gives equal games each time, which lets a caller compare them.
 */
#include "game/game.h"

namespace {

// The image is an Id, not a handle, so the level can be a compile-time constant and the handle is
// looked up when a game is built.
struct BlockPlace {
  images::Id image;
  int x, y;
  bool hidden;
};

// The level, indexed as in game/level.h.
constexpr BlockPlace kLevel[kBlockCount] = {
    {images::kPaleBlock, 100, 440, false}, {images::kPaleBlock, 200, 440, false},
    {images::kPaleBlock, 300, 440, false}, {images::kPaleBlock, 400, 440, false},
    {images::kPaleBlock, 500, 440, false}, {images::kPaleBlock, 400, 100, true},
    {images::kPaleBlock, 500, 150, true},  {images::kFloor, 160, 440, false},
    {images::kFloor, 480, 440, false},     {images::kLightBlue, 590, 240, true},
    {images::kArrowBar, 0, 240, true},     {images::kArrowBar, 320, 240, true},
    {images::kPaleBlock, 300, 350, true},  {images::kGrey, 112, 25, true},
};

// Both charge fields start at this value, so a new game begins with a full gauge.
constexpr int kFullCharge = 100;

// Speed 5 on both axes means down and to the right once the ball is made active.
Ball makeBall(const platform::Bitmap& image, int x, int y) {
  return Ball{.x = x,
              .y = y,
              .vx = 5,
              .vy = 5,
              .width = image.width,
              .height = image.height,
              .inactive = true,
              .image = image.handle};
}

Block makeBlock(const platform::Bitmap& image, int x, int y, bool hidden) {
  return Block{
      .x = x, .y = y, .width = image.width, .height = image.height, .image = image.handle, .hidden = hidden};
}

}  // namespace

Game makeGame(const images::Table& images) {
  // Fields not set below keep their defaults, so the working values in game.work start at zero.
  Game game;

  const platform::Bitmap& cursor = images[images::kCursor];
  const platform::Bitmap& green = images[images::kGreen];
  game.cursor = Cursor{.x = 0,
                       .y = 0,
                       .width = cursor.width,
                       .height = cursor.height,
                       .image = cursor.handle,
                       .greens = {},
                       .charge = kFullCharge,
                       .chargeBar = kFullCharge};
  // One image for all five footholds.
  for (GreenBlock& g : game.cursor.greens)
    g = GreenBlock{false, 0, 0, green.handle, green.width, green.height};

  const platform::Bitmap& player = images[images::kPlayer];
  // The fields left out matter too: onGround stays false and fallSpeed 0, so the player begins in
  // the air at rest.
  game.player =
      Player{.x = 200, .y = 300, .width = player.width, .height = player.height, .image = player.handle};

  game.balls[kBlueBall] = makeBall(images[images::kBlueBall], 80, 300);
  // The remainder wraps the columns while y keeps growing: ball 9 is at (500, 240), ball 10 at
  // (50, 270) and ball 20 at (50, 570).
  for (int j = kFirstRedBall; j < kBallCount; ++j)
    game.balls[j] = makeBall(images[images::kRedBall], (j % 10 + 1) * 50, 30 * (j - 1));
  // The index is kept from table to game, so moving a row of kLevel would give its block the rules
  // of another one in game/level.h.
  for (int i = 0; i < kBlockCount; ++i)
    game.blocks[i] = makeBlock(images[kLevel[i].image], kLevel[i].x, kLevel[i].y, kLevel[i].hidden);
  // Built visible like the start block; hidden until their stages open.
  game.specials[kStart] = makeBlock(images[images::kRed], 50, 370, false);
  game.specials[kRelay] = makeBlock(images[images::kRed], 50, 87, true);
  game.specials[kGoal] = makeBlock(images[images::kYellow], 590, 320, true);

  // Must come after the objects are built; any earlier, it would copy the zero sizes of default
  // records.
  game.sizes = Sizes{.ballW = game.balls[kBlueBall].width,
                     .ballH = game.balls[kBlueBall].height,
                     .greenW = game.cursor.greens[0].width,
                     .greenH = game.cursor.greens[0].height,
                     .playerW = game.player.width,
                     .playerH = game.player.height,
                     .specialW = game.specials[kStart].width,
                     .specialH = game.specials[kStart].height};
  return game;
}
