#pragma once
// A level as data: the blocks, each a kind, a place and a stage group, and
// where the player, the three special blocks and the balls start. Every rule
// reads what it needs of a block from its kind and group; the original
// level is one such value (originalLevel()).

#include <optional>
#include <string>

#include "game/fixed_list.h"
#include "game/records.h"

struct LevelPoint {
  int x = 0, y = 0;
  bool operator==(const LevelPoint&) const = default;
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
  Speed blueSpeed;
  Speed redWake{8, 0};  // the red balls' speed once stage 3 opens
  FixedList<LevelPoint, kMostRedBalls> redBalls;
  FixedList<LevelBlock, kMostLevelBlocks> blocks;  // in the order the game examines and draws them
  std::optional<LevelClear> verified;

  bool operator==(const Level&) const = default;
};

// The level the game has always had.
const Level& originalLevel();
