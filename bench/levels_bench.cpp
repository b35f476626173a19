// What a level of one's own costs at its largest (64 blocks, 40 red balls):
// reading and checking its file, a save state of its game, and replaying it
// headless. Each is printed with its target; its frame against the bare SDL
// peer is in frames_bench.cpp.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/levels/level_file.h"
#include "app/loop/main_loop.h"
#include "bench/level_scene.h"
#include "game/game.h"
#include "platform/sdl/sdl_host.h"

namespace {

void BM_LoadLevel(benchmark::State& state) {
  const std::string text = largestLevelText();
  for (auto _ : state) {
    Level level;
    std::string error;
    if (!level_file::parse(text, "largest.toml", level, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(level);
  }
  state.SetLabel("a 64-block, 40-ball level read and checked; target: at most 1 ms");
}
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMicrosecond);

// The loop's state in the middle of play on the level, every ball awake.
LoopState playingState(const images::Table& table) {
  LoopState state;
  state.mode = Mode::Play;
  state.game = makeGame(table, largestLevel());
  for (Ball& ball : state.game->balls) ball.inactive = false;
  state.pass = 5000;
  return state;
}

images::Table testTable() {
  images::Table table;
  for (int id = 0; id < images::kCount; ++id) table[id] = platform::Bitmap{id, 40, 20};
  return table;
}

void BM_SaveLoadLevelState(benchmark::State& state) {
  const LoopState playing = playingState(testTable());
  LoopState saved, loaded;
  for (auto _ : state) {
    saved = playing;  // a save: a copy of the state
    loaded = saved;   // a load: the copy back
    benchmark::DoNotOptimize(loaded);
  }
  state.SetLabel("a save and a load of a 64-block, 40-ball game; target: at most 10 us");
}
BENCHMARK(BM_SaveLoadLevelState)->Unit(benchmark::kMicrosecond);

// A source of passes that walks, jumps and clicks now and then, endlessly.
class Walking final : public platform::InputSource {
 public:
  bool next(platform::PassInput& input) override {
    ++pass_;
    input = platform::PassInput{};
    input.keys = static_cast<std::uint8_t>((pass_ / 90) % 2 ? platform::kBitD : platform::kBitA);
    if (pass_ % 45 == 0) input.keys |= platform::kBitSpace;
    if (pass_ == 3) input.keys = platform::kBitEnter;
    input.mouseX = static_cast<int>(pass_ * 7 % 640);
    input.mouseY = static_cast<int>(pass_ * 3 % 480);
    input.buttons = pass_ % 120 == 0 ? 1 : 0;
    return true;
  }

 private:
  long pass_ = 0;
};

void BM_ReplayLevel(benchmark::State& state) {
  platform::SdlHost host(platform::SdlHost::Kind::Headless);
  host.setImageRoot(NUPUREO_SOURCE_DIR);
  host.start();
  images::Table table;
  for (int id = 0; id < images::kCount; ++id)
    table[id] = host.loadImage(images::kFiles[id]).value_or(platform::Bitmap{});
  host.setRasterising(false);
  Walking input;
  MainLoop loop(host, host.canvas(), input, table, texts::kJapanese, largestLevel());
  long passes = 0;
  for (auto _ : state) {
    loop.runPass();
    ++passes;
  }
  state.counters["passes_per_second"] =
      benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate);
  state.counters["target"] = 1e6;
  state.SetLabel("the largest level replayed headless; target: at least 1 M passes/s");
}
BENCHMARK(BM_ReplayLevel);

}  // namespace
