#pragma once
// A level as data: the blocks, each a kind, a place and a stage group, and
// where the player, the three special blocks and the balls start. Every rule
// reads what it needs of a block from its kind and group; the original
// level is one such value (originalLevel()).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// What a block is, and so which image it has and which rules it follows.
enum class BlockKind : std::uint8_t {
  Pale,       // solid; the blue ball bounces off it and breaks it
  Floor,      // solid; never broken
  LightBlue,  // solid; a landing shows the blocks of stages 2 and 1-2; the blue ball passes through
  Arrow,      // a landing from above does not hold the player
  Grey,       // puts the player below itself; the blue ball breaks it
};
inline constexpr int kBlockKinds = 5;

// When a block is shown.
enum class StageGroup : std::uint8_t {
  One,     // "1": shown at the start, hidden when stage 2 opens
  Two,     // "2": hidden at the start, shown when stage 2 opens and by a light-blue landing
  OneTwo,  // "1-2": shown at the start, and shown again when stage 2 opens and by a light-blue landing
};

struct LevelPoint {
  int x = 0, y = 0;
  bool operator==(const LevelPoint&) const = default;
};

struct LevelSpeed {
  int vx = 0, vy = 0;
  bool operator==(const LevelSpeed&) const = default;
};

struct LevelBlock {
  BlockKind kind = BlockKind::Pale;
  int x = 0, y = 0;
  StageGroup stages = StageGroup::One;
  bool operator==(const LevelBlock&) const = default;
};

// The most a level holds: a Game keeps room for them, so that it stays a
// value of one size whatever the level.
inline constexpr int kMostLevelBlocks = 64;
inline constexpr int kMostRedBalls = 40;
// Coordinates and speeds a level may give.
inline constexpr int kLeastCoordinate = -640, kMostCoordinate = 1280;
inline constexpr int kMostSpeed = 40;

// The author's clear of the level: how many passes it took and the digest of
// the recording, made on the level whose digest is `level`.
struct LevelClear {
  long passes = 0;
  std::string recording;  // the recording's fingerprint
  std::string level;      // the level's, when the clear was made
  bool operator==(const LevelClear&) const = default;
};

struct Level {
  std::string name;  // 1 to 40 characters
  std::string author;
  LevelPoint player;
  LevelPoint start, relay, goal;  // the special blocks' centres
  LevelPoint blueBall;
  LevelSpeed blueSpeed;
  LevelSpeed redWake{8, 0};  // the red balls' speed once stage 3 opens
  int redBallCount = 0;
  std::array<LevelPoint, kMostRedBalls> redBalls{};
  int blockCount = 0;
  std::array<LevelBlock, kMostLevelBlocks> blocks{};  // in the order the game examines and draws them
  std::optional<LevelClear> verified;

  bool operator==(const Level&) const = default;
};

// The level the game has always had.
const Level& originalLevel();
