#pragma once
// One play-through: every object on the screen, the collision sizes, and the
// working values the collision passes leave behind for each other. A plain
// value: copy it to snapshot a game, compare two to see whether they differ.

#include <array>

#include "game/images.h"
#include "game/level.h"
#include "game/records.h"

// Whatever the last pass that handled such an object left; zero at first.
struct Work {
  int ballX = 0, ballY = 0;
  int blockX = 0, blockY = 0;
  int blockW = 0, blockH = 0;
  int greenX = 0, greenY = 0;
  int playerX = 0, playerY = 0;
  int specialX = 0, specialY = 0;

  bool operator==(const Work&) const = default;
};

// Collision sizes, fixed when the game is built: every ball collides with the
// blue ball's size, every green block with the first one's, and all three
// special blocks with the start block's.
struct Sizes {
  int ballW = 0, ballH = 0;
  int greenW = 0, greenH = 0;
  int playerW = 0, playerH = 0;
  int specialW = 0, specialH = 0;

  bool operator==(const Sizes&) const = default;
};

struct Game {
  Cursor cursor;
  std::array<Ball, kBallCount> balls{};  // blue first, then the red ones
  std::array<Block, kBlockCount> blocks{};
  Player player;
  std::array<Block, kSpecialCount> specials{};  // indexed by Special
  Work work;
  Sizes sizes;

  bool operator==(const Game&) const = default;

  Block& special(Special which) { return specials[which]; }
  const Block& special(Special which) const { return specials[which]; }
  Ball& blueBall() { return balls[kBlueBall]; }
};

// A fresh play-through, its objects built from the loaded images in the
// order the game always built them: cursor, player, balls, blocks, specials.
Game makeGame(const images::Table& images);
