// Start-up: from exec to the first picture on the screen, for the game (its
// title) and for a bare SDL window (bench/bare_window.cpp), started in turn on
// a private X server with a window manager. Prints the medians and their ratio.

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
    std::fprintf(stderr, "startup_bench: no X session: %s\n", x.error().c_str());
    return 1;
  }
  std::vector<double> game, bare;
  for (int i = 0; i < runs; ++i) {
    bare.push_back(firstPictureMs(x, {NUPUREO_BARE_WINDOW}));
    game.push_back(firstPictureMs(x, {NUPUREO_BINARY}));
  }
  for (double ms : game)
    if (ms < 0) {
      std::fprintf(stderr, "startup_bench: a run showed nothing within 30 s\n");
      return 1;
    }
  const double g = median(game), b = median(bare);
  std::printf(
      "| start-up to the first picture (median of %d) | game | bare SDL window | game / bare | target |\n",
      runs);
  std::printf("|---|---|---|---|---|\n");
  std::printf("| under Xvfb + openbox | %.0f ms | %.0f ms | %.2f | at most 1.10 |\n", g, b, g / b);
  return 0;
}
