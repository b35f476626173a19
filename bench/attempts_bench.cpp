// What keeping attempts costs: an attempt kept when its run ends, into a
// history already holding the most runs it lists (read again, written
// whole, in the frame where the run ended), and a frame's timer drawn as
// runners read it (--comparisons) against the plain one. Each with its target.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/bests/history.h"
#include "app/bests/splits.h"
#include "app/practice/overlay.h"
#include "platform/sdl/sdl_host.h"

namespace {

namespace fs = std::filesystem;

player_data::Attempt resetRun(long time) {
  return {"2027-01-04T08:38:09Z", 0, true, false, 2, time, {0, time / 2, std::nullopt}};
}

void BM_KeepAttempt(benchmark::State& state) {
  char name[] = "/tmp/nupureo-bench-XXXXXX";
  const std::string folder = mkdtemp(name);
  player_data::History full;
  for (std::size_t i = 0; i < player_data::kMostRuns; ++i) full.runs.push_back(resetRun(1000 + i));
  full.attempts = static_cast<long>(player_data::kMostRuns);
  std::string error;
  {
    std::FILE* out = std::fopen((folder + "/history.json").c_str(), "wb");
    const std::string text = player_data::historyText(full);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
  }
  player_data::HistoryStore store(
      folder, [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  long time = 5000;
  for (auto _ : state) benchmark::DoNotOptimize(store.keep(resetRun(time++)));
  state.counters["file_MB"] = static_cast<double>(fs::file_size(folder + "/history.json")) / 1e6;
  state.SetLabel("10 000 runs listed; target: at most a frame, 16 ms");
  fs::remove_all(folder);
}
BENCHMARK(BM_KeepAttempt)->Unit(benchmark::kMillisecond);

// The timer over a frame, mid-run in stage 2, on the headless host.
void BM_TimerFrame(benchmark::State& state) {
  const bool comparisons = state.range(0) == 1;
  platform::SdlHost host(platform::SdlHost::Kind::Headless);
  if (!host.start()) std::fprintf(stderr, "%s\n", host.lastError().c_str());
  RunClock clock;
  clock.playStart = 10;
  clock.splits = {0, 300, -1};
  const player_data::Run best{{0, 290, 700}, 980};
  const splits::Segments segments{280, 390, 270};
  overlay::Comparison plain;
  plain.splits = {0, 290, 700};
  plain.total = 980;
  long shown = 400;
  for (auto _ : state) {
    host.clear();
    if (comparisons) {
      const splits::Progress run = splits::progressOf(clock, shown);
      overlay::SplitsView view;
      for (int stage = 0; stage < 3; ++stage)
        view.rows[static_cast<std::size_t>(stage)] = splits::rowOf(run, best, segments, stage);
      view.best = best.total;
      view.sumOfBest = splits::sumOfBest(segments);
      view.bestPossible = splits::bestPossible(run, segments);
      view.attempts = "attempt 12 (3 finished)";
      overlay::drawSplits(host.canvas(), clock, shown, view, false);
    } else {
      overlay::drawTimer(host.canvas(), clock, shown, plain);
    }
    host.present();
    shown = shown < 900 ? shown + 1 : 400;
  }
  state.SetLabel(comparisons ? "the comparisons; target: at most 1.5 x the plain timer's"
                             : "the plain timer");
}
BENCHMARK(BM_TimerFrame)->Arg(0)->Arg(1);

}  // namespace
