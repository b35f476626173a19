// What the practice mode costs: saving and loading a state (an hour into a
// session, its timeline long), the rewind history's memory for a minute of
// play, and what a ghost adds to a frame. Each is printed with its target.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/loop/main_loop.h"
#include "app/practice/ghost.h"
#include "app/practice/practice.h"
#include "app/scripts/script_stream.h"
#include "platform/pure/draw_list.h"
#include "platform/sdl/sdl_host.h"
#include "play/tick.h"

namespace {

const std::string kClear = std::string(NUPUREO_SOURCE_DIR) + "/tests/replays/clear.txt";

std::vector<platform::PassInput> clearInputs() {
  std::vector<script::Line> lines;
  std::string error;
  if (!script::load(kClear, lines, error)) std::fprintf(stderr, "%s\n", error.c_str());
  std::vector<platform::PassInput> inputs;
  for (const script::Line& line : lines)
    inputs.insert(inputs.end(), static_cast<std::size_t>(line.passes), line.input);
  return inputs;
}

images::Table startWithImages(platform::SdlHost& host) {
  host.setImageRoot(NUPUREO_SOURCE_DIR);
  if (!host.start()) std::fprintf(stderr, "%s\n", host.lastError().c_str());
  images::Table table;
  for (int id = 0; id < images::kCount; ++id)
    table[id] = host.loadImage(images::kFiles[id]).value_or(platform::Bitmap{});
  return table;
}

// A host without a window, its frames a list of calls.
class ListHost final : public platform::Host {
 public:
  platform::DrawList drawn;
  bool present() override { return true; }
  bool pumpEvents() override { return true; }
  void clear() override { drawn.clear(); }
  platform::Canvas& canvas() override { return drawn; }
};

class Endless final : public platform::InputSource {
 public:
  explicit Endless(std::vector<platform::PassInput> inputs) : inputs_(std::move(inputs)) {}
  bool next(platform::PassInput& input) override {
    input = inputs_[at_++ % inputs_.size()];
    // Now and then back to the title and into play again, as a long session goes.
    if (at_ % inputs_.size() == 0) input.keys = platform::kBitEscape;
    return true;
  }

 private:
  std::vector<platform::PassInput> inputs_;
  std::size_t at_ = 0;
};

// An hour into a session: a practice run 216 000 passes long.
struct Session {
  Session() : source(clearInputs()), practice(loop, host, source, host.drawn, PracticeSettings{}) {
    for (long i = 0; i < 216000; ++i) practice.frame();
  }
  platform::SdlHost images{platform::SdlHost::Kind::Headless};
  images::Table table = startWithImages(images);
  ListHost host;
  Endless source;
  MainLoop loop{host, host.drawn, source, table, texts::kJapanese};
  Practice practice;
};

Session& session() {
  static Session made;
  return made;
}

void BM_SaveState(benchmark::State& state) {
  Session& s = session();
  for (auto _ : state) {
    Snapshot saved{s.loop.state(), s.practice.timeline(), s.practice.clock(), s.host.drawn};
    benchmark::DoNotOptimize(saved);
  }
  state.SetLabel("a state with an hour's timeline; target: at most 10 us");
}
BENCHMARK(BM_SaveState)->Unit(benchmark::kMicrosecond);

void BM_LoadState(benchmark::State& state) {
  Session& s = session();
  const Snapshot saved{s.loop.state(), s.practice.timeline(), s.practice.clock(), s.host.drawn};
  Timeline timeline;
  platform::DrawList picture;
  for (auto _ : state) {
    s.loop.restore(saved.state);
    timeline = saved.timeline;
    picture = saved.picture;
    benchmark::DoNotOptimize(timeline);
  }
  state.SetLabel("target: at most 10 us");
}
BENCHMARK(BM_LoadState)->Unit(benchmark::kMicrosecond);

void BM_RewindHistory(benchmark::State& state) {
  Session& s = session();
  for (auto _ : state) benchmark::DoNotOptimize(s.practice.historyBytes());
  const double perMinute = static_cast<double>(s.practice.historyBytes()) * 3600.0 /
                           static_cast<double>(s.practice.historyPasses());
  state.counters["MB_per_60s"] = perMinute / 1e6;
  state.counters["history_s"] = static_cast<double>(s.practice.historyPasses()) / 60.0;
  state.SetLabel("target: 60 s of history in at most 4 MB");
}
BENCHMARK(BM_RewindHistory);

// A frame of stage 3 (the busiest: twenty balls) on the headless host, with
// and without the ghost of the same run drawn over it.
void BM_FrameWithGhost(benchmark::State& state) {
  const bool ghosted = state.range(0) == 1;
  platform::SdlHost host(platform::SdlHost::Kind::Headless);
  const images::Table table = startWithImages(host);
  const std::vector<platform::PassInput> inputs = clearInputs();
  // Into stage 3, as the play-through goes.
  Game game = makeGame(table);
  long first = 0;
  while (!inputs[static_cast<std::size_t>(first)].held(platform::kBitEnter)) ++first;
  ++first;
  std::vector<platform::PassInput> run(inputs.begin() + first, inputs.end());
  platform::DrawList unused;
  long at = 0;
  while (stageOf(game) < 3) play::tick(game, run[static_cast<std::size_t>(at++)], unused);
  const Game stage3 = game;
  // A line a pass: the most lines the ghost's play can have.
  std::vector<script::Line> play;
  for (const platform::PassInput& input : run) play.push_back({1, input});
  Ghost ghost(table, play);
  long time = at;
  for (auto _ : state) {
    if (time >= static_cast<long>(run.size()) - 2) {
      game = stage3;
      time = at;
    }
    host.clear();
    play::tick(game, run[static_cast<std::size_t>(time)], host.canvas());
    if (ghosted) ghost.drawAt(time, host.canvas());
    host.present();
    ++time;
  }
  state.SetLabel(ghosted ? "stage 3 with its ghost; target: at most 1.2 x without" : "stage 3");
}
BENCHMARK(BM_FrameWithGhost)->Arg(0)->Arg(1);

}  // namespace
