// What an edit costs in the editor at the level's largest (64 blocks, 40 red
// balls): each edit and its undo, through the history, printed with its
// target. The edits that add are made where there is room for them.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "app/editor/editor.h"
#include "bench/level_scene.h"

namespace {

using editor::ObjectRef;

// Every block and red ball of the level selected, and the player.
editor::Selection everything(const Level& level) {
  editor::Selection all;
  all.blocks.set();
  all.redBalls.set();
  all.add({editor::ObjectKind::Player, 0});
  return all.within(level);
}

// The largest level with fewer blocks and balls, for the edits that add.
Level fewer(int blocks, int balls) {
  Level level = largestLevel();
  level.blocks.count = blocks;
  level.redBalls.count = balls;
  return level;
}

struct Case {
  const char* what;
  std::function<Level()> level;
  editor::Command command;
};

const Case kCases[] = {
    {"a block placed (on 63)", [] { return fewer(63, 40); },
     editor::PlaceBlock{BlockKind::Grey, {300, 200}, StageGroup::Two, {}, {}}},
    {"a red ball placed (on 39)", [] { return fewer(64, 39); }, editor::PlaceRedBall{{300, 200}, {}, {}}},
    {"every block and ball deleted", largestLevel, editor::DeleteSelection{}},
    {"every block and ball moved", largestLevel, editor::MoveSelection{3, -2, {}, {}}},
    {"the goal put down", largestLevel,
     editor::MoveObjectTo{{editor::ObjectKind::Goal, 0}, {100, 100}, {}, {}, {}}},
    {"32 blocks and 20 balls duplicated", [] { return fewer(32, 20); },
     editor::DuplicateSelection{10, 10, {}}},
    {"every block's kind", largestLevel, editor::SetKind{BlockKind::Arrow, {}, {}}},
    {"every block's group", largestLevel, editor::SetGroup{StageGroup::OneTwo, {}, {}}},
    {"the blue ball's speed", largestLevel, editor::SetSpeed{editor::SpeedOf::BlueBall, {-7, 3}, {}, {}}},
    {"every block to the back", largestLevel, editor::Reorder{editor::Order::ToBack, {}, {}}},
    {"every block a step forward", largestLevel, editor::Reorder{editor::Order::Forward, {}, {}}},
    {"the level renamed", largestLevel, editor::Rename{"a level of one's own, renamed", {}, {}}},
};

void BM_EditAndUndo(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  Level level = c.level();
  editor::Editor editing(level);
  editor::Selection selected = everything(level);
  // Reordering all of them changes nothing: every other block.
  if (std::holds_alternative<editor::Reorder>(c.command))
    for (int i = 0; i < kMostLevelBlocks; i += 2) selected.blocks.reset(static_cast<std::size_t>(i));
  editing.select(selected);
  for (auto _ : state) {
    if (!editing.apply(c.command)) {
      state.SkipWithError("the edit was refused");
      break;
    }
    editing.undo();
    benchmark::DoNotOptimize(editing.level());
  }
  state.SetLabel(std::string(c.what) + " and undone, on the largest level; target: at most 100 us");
}
BENCHMARK(BM_EditAndUndo)
    ->DenseRange(0, static_cast<int>(std::size(kCases)) - 1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
