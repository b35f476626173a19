#pragma once
// One play-through: every object on the screen, the collision sizes, and the
// working values the collision passes leave behind for each other. A plain
// value: copy it to snapshot a game, compare two to see whether they differ.
// Each record's fields() is what the trace holds of it, in the trace's order.

#include <array>
#include <tuple>

#include "game/fields.h"
#include "game/fixed_list.h"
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

  static constexpr auto fields() {
    using namespace record;
    return std::tuple(field("ballX", &Work::ballX), field("ballY", &Work::ballY),
                      field("blockX", &Work::blockX), field("blockY", &Work::blockY),
                      field("blockW", &Work::blockW), field("blockH", &Work::blockH),
                      field("greenX", &Work::greenX), field("greenY", &Work::greenY),
                      field("playerX", &Work::playerX), field("playerY", &Work::playerY),
                      field("specialX", &Work::specialX), field("specialY", &Work::specialY));
  }
};
static_assert(record::listsEachMemberOnce<Work>());

// Collision sizes, fixed when the game is built: every ball collides with the
// blue ball's size, every green block with the first one's, and all three
// special blocks with the start block's.
struct Sizes {
  int ballW = 0, ballH = 0;
  int greenW = 0, greenH = 0;
  int playerW = 0, playerH = 0;
  int specialW = 0, specialH = 0;

  bool operator==(const Sizes&) const = default;

  static constexpr auto fields() {
    using namespace record;
    return std::tuple(field("ballW", &Sizes::ballW), field("ballH", &Sizes::ballH),
                      field("greenW", &Sizes::greenW), field("greenH", &Sizes::greenH),
                      field("playerW", &Sizes::playerW), field("playerH", &Sizes::playerH),
                      field("specialW", &Sizes::specialW), field("specialH", &Sizes::specialH));
  }
};
static_assert(record::listsEachMemberOnce<Sizes>());

struct Game {
  Cursor cursor;
  FixedList<Ball, kMostBalls> balls;          // blue first, then the red ones
  FixedList<Block, kMostLevelBlocks> blocks;  // in the order the passes examine them
  Player player;
  std::array<Block, kSpecialCount> specials{};  // indexed by Special
  Work work;
  Sizes sizes;
  Speed redWake;  // the red balls' speed once stage 3 opens: the level's

  bool operator==(const Game&) const = default;

  static constexpr auto fields() {
    using namespace record;
    return std::tuple(field("player", &Game::player), field("cursor", &Game::cursor),
                      field("balls", &Game::balls), field("blocks", &Game::blocks),
                      field("specials", &Game::specials), field("work", &Game::work),
                      field("sizes", &Game::sizes), untraced("redWake", &Game::redWake));
  }

  Block& special(Special which) { return specials[which]; }
  const Block& special(Special which) const { return specials[which]; }
  Ball& blueBall() { return balls[kBlueBall]; }
  const Ball& blueBall() const { return balls[kBlueBall]; }
};
static_assert(record::listsEachMemberOnce<Game>());

// A fresh play-through of the level, its objects built from the loaded
// images in the order the game always built them: cursor, player, balls,
// blocks, specials.
Game makeGame(const images::Table& images, const Level& level = originalLevel());
