/*
 * Describes the built-in level as data and turns a level plus the loaded images into a fresh Game.
 * A Level holds positions, speeds, block kinds and stage groups but no sizes; makeGame takes each
 * object's size and image handle from the image table, through makeBall and makeBlock. The
 * built-in level is made once and shared read-only, while each Game is a separate value. Collision
 * sizes are copied last, from objects already built.
 */
#include "game/game.h"

namespace {

// Starts both the charge and its bar, so the two agree from the first pass.
constexpr int kFullCharge = 100;

// The red balls' speed while they wait, inactive, for stage 3 (which gives
// them the level's own).
constexpr Speed kRedBallsWaiting{5, 5};

images::Id imageOf(BlockKind kind) {
  switch (kind) {
    case BlockKind::Pale:
      return images::kPaleBlock;
    case BlockKind::Floor:
      return images::kFloor;
    case BlockKind::LightBlue:
      return images::kLightBlue;
    case BlockKind::Arrow:
      return images::kArrowBar;
    case BlockKind::Grey:
      return images::kGrey;
  }
  // Reached only by a value that is none of the enumerators; such a block is drawn as a pale one.
  return images::kPaleBlock;
}

// Every ball starts inactive, the blue one included; size comes from the bitmap, not the level.
Ball makeBall(const platform::Bitmap& image, LevelPoint at, Speed speed) {
  return Ball{.x = at.x,
              .y = at.y,
              .vx = speed.vx,
              .vy = speed.vy,
              .width = image.width,
              .height = image.height,
              .inactive = true,
              .image = image.handle};
}

// Leaves kind and stages at their defaults: makeGame sets them for level blocks, and the specials
// keep the defaults.
Block makeBlock(const platform::Bitmap& image, LevelPoint at, bool hidden) {
  return Block{.x = at.x,
               .y = at.y,
               .width = image.width,
               .height = image.height,
               .image = image.handle,
               .hidden = hidden};
}

Level makeOriginalLevel() {
  Level level;
  level.name = "ヌプレオ";
  level.player = {200, 300};
  level.start = {50, 370};
  level.relay = {50, 87};
  level.goal = {590, 320};
  level.blueBall = {80, 300};
  level.blueSpeed = {5, 5};
  level.redWake = {8, 0};
  // Counts from 1, so the balls step down to the right: j = 1 gives {100, 0}, j = 2 gives {150,
  // 30}. At j = 10 the remainder is 0 and x would drop back to 50.
  for (int j = 1; j <= original_blocks::kRedBallCount; ++j)
    level.redBalls.push({(j % 10 + 1) * 50, 30 * (j - 1)});
  using enum BlockKind;
  using enum StageGroup;
  // The order matters: makeGame keeps it, and the passes examine blocks in it.
  for (const LevelBlock& block : {
           LevelBlock{Pale, 100, 440, One},
           LevelBlock{Pale, 200, 440, One},
           LevelBlock{Pale, 300, 440, One},
           LevelBlock{Pale, 400, 440, One},
           LevelBlock{Pale, 500, 440, One},
           LevelBlock{Pale, 400, 100, Two},
           LevelBlock{Pale, 500, 150, Two},
           LevelBlock{Floor, 160, 440, OneTwo},
           LevelBlock{Floor, 480, 440, OneTwo},
           LevelBlock{LightBlue, 590, 240, Two},
           LevelBlock{Arrow, 0, 240, Two},
           LevelBlock{Arrow, 320, 240, Two},
           LevelBlock{Pale, 300, 350, Two},
           LevelBlock{Grey, 112, 25, Two},
       })
    level.blocks.push(block);
  return level;
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const Level& originalLevel() {
  static const Level level = makeOriginalLevel();
  return level;
}

Game makeGame(const images::Table& images, const Level& level) {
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
  game.player = Player{.x = level.player.x,
                       .y = level.player.y,
                       .width = player.width,
                       .height = player.height,
                       .image = player.handle};

  // Pushed before the red balls so that it sits at kBlueBall. push checks no bound: this ball and
  // the level's red ones must fit in kMostBalls.
  game.balls.push(makeBall(images[images::kBlueBall], level.blueBall, level.blueSpeed));
  for (const LevelPoint& red : level.redBalls)
    game.balls.push(makeBall(images[images::kRedBall], red, kRedBallsWaiting));
  // Kept beside the balls, which carry the waiting speed until then; the Game needs no Level
  // afterwards.
  game.redWake = level.redWake;
  for (const LevelBlock& b : level.blocks) {
    // Only blocks exclusive to stage two start hidden; a OneTwo block, such as the floor, shows
    // from the start.
    Block block = makeBlock(images[imageOf(b.kind)], {b.x, b.y}, b.stages == StageGroup::Two);
    block.kind = b.kind;
    block.stages = b.stages;
    game.blocks.push(block);
  }
  // Built visible like the start block; hidden until their stages open.
  game.specials[kStart] = makeBlock(images[images::kRed], level.start, false);
  game.specials[kRelay] = makeBlock(images[images::kRed], level.relay, true);
  game.specials[kGoal] = makeBlock(images[images::kYellow], level.goal, true);

  // Must follow the building above, since it reads the finished objects.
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
