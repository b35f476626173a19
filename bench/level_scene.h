#pragma once
// The largest level a file may hold, for the benchmarks: 64 blocks of every
// kind and group over the screen, 40 red balls, as a file's text.

#include <string>

#include "app/levels/level_file.h"
#include "game/level_data.h"

inline Level largestLevel() {
  Level level;
  level.name = "64 blocks, 40 balls";
  level.player = {320, 100};
  level.start = {40, 450};
  level.relay = {600, 40};
  level.goal = {320, 20};
  level.blueBall = {80, 300};
  level.blueSpeed = {5, 5};
  for (int i = 0; i < kMostRedBalls; ++i) level.redBalls.push({(i % 10 + 1) * 55, 30 + (i / 10) * 40});
  for (int i = 0; i < kMostLevelBlocks; ++i)
    level.blocks.push({static_cast<BlockKind>(i % 5), 40 + (i % 8) * 80, 120 + (i / 8) * 45,
                       static_cast<StageGroup>(i % 3 == 1 ? 2 : 0)});
  return level;
}

inline std::string largestLevelText() {
  return level_file::compactText(largestLevel());
}
