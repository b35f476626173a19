#pragma once
// The small level the editor's tests edit: three blocks, one of each group,
// two red balls, and its author's clear, which holds.

#include "app/editor/objects.h"
#include "app/levels/level_file.h"
#include "game/level_data.h"
#include "tests/support/sim.h"

namespace editor_fixture {

inline Level small() {
  Level level;
  level.name = "test";
  level.author = "me";
  level.player = {320, 200};
  level.start = {60, 400};
  level.relay = {580, 120};
  level.goal = {320, 60};
  level.blueBall = {80, 300};
  level.blueSpeed = {5, 5};
  level.redBalls.push({100, 0});
  level.redBalls.push({200, 30});
  level.blocks.push({BlockKind::Pale, 100, 440, StageGroup::One});
  level.blocks.push({BlockKind::Floor, 320, 440, StageGroup::OneTwo});
  level.blocks.push({BlockKind::LightBlue, 500, 250, StageGroup::Two});
  level.verified = LevelClear{450, "0123456789abcdef", level_file::digestOf(level)};
  return level;
}

// The sizes of the committed images.
inline editor::ObjectSizes sizes() {
  return editor::sizesFrom(testing_support::testImages());
}

inline editor::Selection selecting(std::initializer_list<editor::ObjectRef> objects) {
  editor::Selection s;
  for (const editor::ObjectRef o : objects) s.add(o);
  return s;
}

inline editor::ObjectRef single(editor::ObjectKind kind) {
  return {kind, 0};
}

}  // namespace editor_fixture
