// What a trace costs. Every whole-game check reads traces, so their speed is
// the speed of the tests: a headless replay must keep 100 000 passes per
// second with --trace and 50 000 with --trace-draws. Measured twice: the
// writer alone on the play passes of a complete play-through, and the real
// program replaying a long random play into /dev/null.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/loop/main_loop.h"
#include "app/scripts/draw_log.h"
#include "app/scripts/script_stream.h"
#include "app/scripts/trace.h"
#include "game/images.h"
#include "game/texts.h"
#include "platform/sdl/sdl_host.h"

extern char** environ;

namespace {

constexpr double kTracedTarget = 100000;  // passes per second with --trace
constexpr double kDrawsTarget = 50000;    // and with --trace-draws

// One play pass as the trace writer gets it.
struct Pass {
  Game game;
  std::vector<DrawCall> draws;
};

struct PlayThrough {
  images::Table table{};
  std::vector<Pass> passes;
};

// Every play pass of tests/replays/clear.txt, the three stages, as the
// headless program runs them.
PlayThrough playClear() {
  std::vector<script::Line> lines;
  std::string error;
  if (!script::load(std::string(NUPUREO_SOURCE_DIR) + "/tests/replays/clear.txt", lines, error))
    std::fprintf(stderr, "%s\n", error.c_str());
  script::Playback input(std::move(lines));
  platform::SdlHost host(platform::SdlHost::Kind::Headless);
  host.setImageRoot(NUPUREO_SOURCE_DIR);
  if (!host.start()) std::fprintf(stderr, "%s\n", host.lastError().c_str());
  host.setRasterising(false);
  PlayThrough play;
  for (int id = 0; id < images::kCount; ++id)
    play.table[id] = host.loadImage(images::kFiles[id]).value_or(platform::Bitmap{});
  DrawLog log(host.canvas());
  MainLoop loop(host, log, input, play.table, texts::kJapanese);
  while (loop.runPass()) {
    if (loop.mode() == Mode::Play && loop.game())
      play.passes.push_back({*loop.game(), {log.calls().begin(), log.calls().end()}});
    log.clear();
  }
  host.end();
  return play;
}

// The writer alone, line after line over the play-through's passes in order.
void BM_TraceLine(benchmark::State& state) {
  const bool draws = state.range(0) != 0;
  const PlayThrough play = playClear();
  if (play.passes.empty()) {
    state.SkipWithError("clear.txt reached no play pass");
    return;
  }
  trace::Writer writer(play.table);
  std::size_t next = 0;
  long pass = 0;
  for (auto _ : state) {
    const Pass& p = play.passes[next];
    const std::span<const DrawCall> drawn(p.draws);
    benchmark::DoNotOptimize(writer.line(pass++, Mode::Play, &p.game, draws ? &drawn : nullptr));
    next = (next + 1) % play.passes.size();
  }
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(pass), benchmark::Counter::kIsRate);
  state.counters["target"] = draws ? kDrawsTarget : kTracedTarget;
  state.SetLabel(draws ? "with draws" : "state only");
}
BENCHMARK(BM_TraceLine)->Arg(0)->Arg(1);

// A long random play: Enter, then runs of 1-40 passes of walking, jumping,
// clicking and clearing greens, with Enter now and then to start again.
constexpr long kReplayPasses = 250000;

std::string writeLongPlay() {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("nupureo_trace_bench_" + std::to_string(::getpid()) + ".txt"))
                               .string();
  std::ofstream script(path);
  script << "2 - 320 240 0\n1 enter 320 240 0\n";
  std::mt19937 random(11);
  std::bernoulli_distribution held(0.3), enter(0.05);
  for (long passes = 3; passes < kReplayPasses;) {
    const long run = std::min<long>(1 + random() % 40, kReplayPasses - passes);
    std::uint8_t keys = 0;
    for (platform::KeyBit key :
         {platform::kBitSpace, platform::kBitW, platform::kBitA, platform::kBitD, platform::kBitQ})
      if (held(random)) keys |= key;
    if (enter(random)) keys |= platform::kBitEnter;
    script << run << ' ' << script::keysField(keys) << ' ' << static_cast<int>(random() % 700) - 30 << ' '
           << static_cast<int>(random() % 540) - 30 << ' ' << random() % 2 << '\n';
    passes += run;
  }
  return path;
}

// Runs the program and waits; the seconds it took, or nullopt when it failed.
std::optional<double> runProgram(const std::string& binary, std::vector<std::string> args) {
  args.insert(args.begin(), binary);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return std::nullopt;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The whole program, start-up included: no trace, --trace, --trace-draws.
// NUPUREO_BENCH_BINARY names another build of the program to measure the same
// way (an older one, say).
void BM_TracedReplay(benchmark::State& state) {
  const char* other = std::getenv("NUPUREO_BENCH_BINARY");
  const std::string binary = other != nullptr ? other : NUPUREO_BINARY;
  const std::string script = writeLongPlay();
  std::vector<std::string> args = {"--headless", "--replay", script};
  if (state.range(0) >= 1) args.insert(args.end(), {"--trace", "/dev/null"});
  if (state.range(0) >= 2) args.push_back("--trace-draws");
  for (auto _ : state) {
    const std::optional<double> seconds = runProgram(binary, args);
    if (!seconds) {
      state.SkipWithError(("cannot run " + binary).c_str());
      break;
    }
    state.SetIterationTime(*seconds);
  }
  std::filesystem::remove(script);
  state.counters["passes_per_second"] = benchmark::Counter(
      static_cast<double>(kReplayPasses * state.iterations()), benchmark::Counter::kIsRate);
  if (state.range(0) >= 1) state.counters["target"] = state.range(0) == 2 ? kDrawsTarget : kTracedTarget;
  const char* const kinds[] = {"no trace", "--trace /dev/null", "--trace /dev/null --trace-draws"};
  state.SetLabel(kinds[state.range(0)]);
}
BENCHMARK(BM_TracedReplay)->DenseRange(0, 2)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
