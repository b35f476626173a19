// What an edit costs in the editor at the level's largest (64 blocks, 40 red
// balls): each edit and its undo, through the history, printed with its
// target. The edits that add are made where there is room for them.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "app/editor/editor.h"
#include "app/editor/view.h"
#include "bench/level_scene.h"
#include "game/game.h"
#include "platform/pure/draw_list.h"
#include "platform/sdl/sdl_host.h"
#include "play/tick.h"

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

// A frame of the editor on the largest level, everything selected in the
// stage 2 view (its outlines, numbers and the speed's arrow), against a play
// frame of the same level with every ball awake: both drawn on the headless
// host from the real images, cleared and presented.
struct Frames {
  Frames() : host(platform::SdlHost::Kind::Headless) {
    host.setImageRoot(NUPUREO_SOURCE_DIR);
    host.start();
    for (int id = 0; id < images::kCount; ++id)
      table[id] = host.loadImage(images::kFiles[id]).value_or(platform::Bitmap{});
    host.setRasterising(true);
  }
  platform::SdlHost host;
  images::Table table{};
};

void BM_EditorFrame(benchmark::State& state) {
  Frames frames;
  const Level level = largestLevel();
  editor::Editor editing(level);
  editing.select(everything(level));
  editing.setStage(2);
  const editor::ObjectSizes sizes = editor::sizesFrom(frames.table);
  editor::ViewState view;
  view.strip = {"64 blocks, 40 balls", "stage 2", "grid 1", "105 selected"};
  platform::DrawList overlay;
  for (auto _ : state) {
    frames.host.clear();
    overlay.clear();
    editor::draw(editing, frames.table, sizes, view, frames.host.canvas(), overlay);
    overlay.drawOn(frames.host.canvas());
    frames.host.present();
  }
  state.SetLabel("the largest level in the editor; target: at most 2 x BM_LevelPlayFrame");
}
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelPlayFrame(benchmark::State& state) {
  Frames frames;
  Game game = makeGame(frames.table, largestLevel());
  for (Ball& ball : game.balls) ball.inactive = false;
  game.special(kRelay).hidden = false;
  const Game start = game;
  const platform::PassInput input{0, 320, 240, 0};
  long ticks = 0;
  for (auto _ : state) {
    // The balls move on; a fresh start now and then keeps the picture alike.
    if (++ticks % 1200 == 0) game = start;
    frames.host.clear();
    play::tick(game, input, frames.host.canvas());
    frames.host.present();
  }
  state.SetLabel("the largest level played, every ball awake");
}
BENCHMARK(BM_LevelPlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
