#pragma once
// The plain records of one play-through. Positions are image centres in screen
// pixels; sizes are the sizes of the images the objects were built from, and
// image is the handle they are drawn with.
//
// Each record's fields() is what the trace holds of it, in the trace's order.
// No image handle is traced: a trace's draws name each image by its file.

#include <array>
#include <cstdint>
#include <tuple>

#include "game/fields.h"

// A speed in pixels per pass.
struct Speed {
  int vx = 0, vy = 0;

  bool operator==(const Speed&) const = default;

  static constexpr auto fields() {
    using namespace record;
    return std::tuple(field("vx", &Speed::vx), field("vy", &Speed::vy));
  }
};
static_assert(record::listsEachMemberOnce<Speed>());

struct Player {
  int x = 0, y = 0;
  int width = 0, height = 0;
  int image = -1;
  bool onGround = false;
  bool finished = false;
  int jumpTimer = 0;
  double fallSpeed = 0.0;  // pixels per tick, downward positive

  bool operator==(const Player&) const = default;

  static constexpr auto fields() {
    using namespace record;
    return std::tuple(field("x", &Player::x), field("y", &Player::y), field("width", &Player::width),
                      field("height", &Player::height), field("onGround", &Player::onGround),
                      field("finished", &Player::finished), field("jumpTimer", &Player::jumpTimer),
                      field("fallSpeed", &Player::fallSpeed), untraced("image", &Player::image));
  }
};
static_assert(record::listsEachMemberOnce<Player>());

struct Ball {
  int x = 0, y = 0;
  int vx = 0, vy = 0;
  int width = 0, height = 0;  // own image size: moving and drawing only
  bool inactive = false;
  int image = -1;

  bool operator==(const Ball&) const = default;

  static constexpr auto fields() {
    using namespace record;
    return std::tuple(field("x", &Ball::x), field("y", &Ball::y), field("vx", &Ball::vx),
                      field("vy", &Ball::vy), field("width", &Ball::width), field("height", &Ball::height),
                      field("inactive", &Ball::inactive), untraced("image", &Ball::image));
  }
};
static_assert(record::listsEachMemberOnce<Ball>());

// What a block is, and so which image it has and which rules it follows.
enum class BlockKind : std::uint8_t {
  Pale,       // solid; the blue ball bounces off it and breaks it
  Floor,      // solid; never broken
  LightBlue,  // solid; a landing shows the blocks of stages 2 and 1-2; the blue ball passes through
  Arrow,      // a landing from above does not hold the player
  Grey,       // puts the player below itself; the blue ball breaks it
};

// When a block is shown.
enum class StageGroup : std::uint8_t {
  One,     // "1": shown at the start, hidden when stage 2 opens
  Two,     // "2": hidden at the start, shown when stage 2 opens and by a light-blue landing
  OneTwo,  // "1-2": shown at the start, and shown again when stage 2 opens and by a light-blue landing
};

// A level block, or one of the three special blocks (whose kind and group
// no rule reads).
struct Block {
  int x = 0, y = 0;
  int width = 0, height = 0;
  int image = -1;
  bool hidden = false;
  BlockKind kind = BlockKind::Pale;
  StageGroup stages = StageGroup::One;

  bool operator==(const Block&) const = default;

  // A block's kind and group are the level's, the same all play-through,
  // and the trace keeps the shape it has always had.
  static constexpr auto fields() {
    using namespace record;
    return std::tuple(field("x", &Block::x), field("y", &Block::y), field("width", &Block::width),
                      field("height", &Block::height), field("hidden", &Block::hidden),
                      untraced("image", &Block::image), untraced("kind", &Block::kind),
                      untraced("stages", &Block::stages));
  }
};
static_assert(record::listsEachMemberOnce<Block>());

struct GreenBlock {
  bool active = false;
  int x = 0, y = 0;
  int image = -1;
  int width = 0, height = 0;

  bool operator==(const GreenBlock&) const = default;

  static constexpr auto fields() {
    using namespace record;
    return std::tuple(field("active", &GreenBlock::active), field("x", &GreenBlock::x),
                      field("y", &GreenBlock::y), untraced("image", &GreenBlock::image),
                      untraced("width", &GreenBlock::width), untraced("height", &GreenBlock::height));
  }
};
static_assert(record::listsEachMemberOnce<GreenBlock>());

constexpr int kGreenBlockCount = 5;

struct Cursor {
  int x = 0, y = 0;
  int width = 0, height = 0;
  int image = -1;
  std::array<GreenBlock, kGreenBlockCount> greens{};
  int charge = 0;
  int chargeBar = 0;

  bool operator==(const Cursor&) const = default;

  static constexpr auto fields() {
    using namespace record;
    return std::tuple(field("x", &Cursor::x), field("y", &Cursor::y), field("width", &Cursor::width),
                      field("height", &Cursor::height), field("charge", &Cursor::charge),
                      field("chargeBar", &Cursor::chargeBar), field("greens", &Cursor::greens),
                      untraced("image", &Cursor::image));
  }
};
static_assert(record::listsEachMemberOnce<Cursor>());
