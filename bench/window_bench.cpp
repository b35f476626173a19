// The game's window on a private X server with a window manager:
// - start-up: from exec to the first picture on the screen, for the game (its
//   title) and for a bare SDL window (bench/bare_window.cpp), started in turn;
//   the medians and their ratio (NUPUREO_BENCH_BINARY names another build of
//   the game, an older one say, to start in the same turns);
// - the still title screen: CPU time over 20 s, from the scheduler's exact
//   run time of every thread.

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/x_session.h"

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from exec until the program's window shows a white pixel in
// rows 200-224 (the game's first title line, the bare window's box); -1 if not
// within 30 s.
double firstPictureMs(const e2e::XSession& x, const std::vector<std::string>& argv) {
  const auto start = Clock::now();
  const int pid = x.spawn(argv, NUPUREO_SOURCE_DIR, "/dev/null");
  double ms = -1;
  Window window = 0;
  while (ms < 0 && Clock::now() - start < std::chrono::seconds(30)) {
    if (window == 0) window = x.windowOf(pid);
    if (window != 0) {
      for (std::uint32_t pixel : x.capture(window, 640, 25, 0, 200))
        if (pixel == 0xFFFFFF) {
          ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
          break;
        }
    }
    // Leaves the two cores to the program and the X server.
    if (ms < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(pid, SIGKILL);
  e2e::waitExit(pid, 10);
  return ms;
}

// Nanoseconds the process's threads have run.
long long runTimeNs(int pid) {
  long long total = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream stat(task.path() / "schedstat");
    long long ns = 0;
    if (stat >> ns) total += ns;
  }
  return total;
}

// Percent of one core the game uses on a picture that does not change: its
// title screen, or the editor with nothing moving.
double stillCpu(const e2e::XSession& x, const std::vector<std::string>& argv) {
  const int pid = x.spawn(argv, NUPUREO_SOURCE_DIR, "/dev/null");
  const Window window = x.waitForWindow(pid, 30);
  double percent = -1;
  if (window != 0 && x.activate(window, 30)) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long long before = runTimeNs(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(20));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    percent = 100.0 * static_cast<double>(runTimeNs(pid) - before) / 1e9 / seconds;
  }
  kill(pid, SIGKILL);
  e2e::waitExit(pid, 10);
  return percent;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  e2e::XSession x;
  if (!x.ok()) {
    std::fprintf(stderr, "window_bench: no X session: %s\n", x.error().c_str());
    return 1;
  }
  const char* other = std::getenv("NUPUREO_BENCH_BINARY");
  std::vector<double> game, bare, otherGame;
  for (int i = 0; i < runs; ++i) {
    bare.push_back(firstPictureMs(x, {NUPUREO_BARE_WINDOW}));
    game.push_back(firstPictureMs(x, {NUPUREO_BINARY}));
    if (other != nullptr) otherGame.push_back(firstPictureMs(x, {other}));
  }
  for (const std::vector<double>* times : {&game, &otherGame})
    for (double ms : *times)
      if (ms < 0) {
        std::fprintf(stderr, "window_bench: a run showed nothing within 30 s\n");
        return 1;
      }
  const double g = median(game), b = median(bare);
  const double title = stillCpu(x, {NUPUREO_BINARY});
  const std::string level = std::filesystem::temp_directory_path() / "nupureo-window-bench-level.toml";
  std::filesystem::remove(level);
  const double editor = stillCpu(x, {NUPUREO_BINARY, "--edit", level});
  std::filesystem::remove(level + ".recovery");
  std::printf(
      "| start-up to the first picture (median of %d) | game | bare SDL window | game / bare | target |\n",
      runs);
  std::printf("|---|---|---|---|---|\n");
  std::printf("| under Xvfb + openbox | %.0f ms | %.0f ms | %.2f | at most 1.10 |\n", g, b, g / b);
  if (other != nullptr) {
    const double o = median(otherGame);
    std::printf("| %s, in the same turns | %.0f ms | %.0f ms | %.2f | |\n", other, o, b, o / b);
  }
  std::printf("\n");
  std::printf("| the still title screen in the window | CPU of one core | target |\n|---|---|---|\n");
  std::printf("| 20 s, scheduler run time | %.2f %% | at most 0.5 %% |\n", title);
  std::printf(
      "\n| the editor, nothing moving (the original level) | CPU of one core | target |\n|---|---|---|\n");
  std::printf("| 20 s, scheduler run time | %.2f %% | at most 1 %% |\n", editor);
  return 0;
}
