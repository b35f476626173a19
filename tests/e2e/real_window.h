#pragma once
// The game in a real window on a private X server, for the window tests: a
// fixture that starts it with its live trace and drives it as a person does,
// and small helpers to read pixels and the process's costs.

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "tests/e2e/x_session.h"
#include "tests/support/replay.h"

namespace e2e {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// For what should happen within moments. Generous: a loaded machine is slow,
// and the deadline costs nothing when things go right.
constexpr double kPatience = 30;

inline void sleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

inline double secondsSince(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

inline std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y) {
  return pixels[y * 640 + x];
}

// The colour of a bitmap's centre pixel, as the game would draw it.
inline std::uint32_t centreColour(const std::string& file) {
  SDL_Surface* loaded = SDL_LoadBMP((std::string(NUPUREO_SOURCE_DIR) + "/画像/" + file).c_str());
  if (loaded == nullptr) return 0xFFFFFFFF;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
  SDL_FreeSurface(loaded);
  const std::uint32_t c =
      static_cast<std::uint32_t*>(s->pixels)[(s->h / 2) * (s->pitch / 4) + s->w / 2] & 0xFFFFFF;
  SDL_FreeSurface(s);
  return c;
}

inline std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Process CPU time in seconds and peak resident memory in bytes.
inline double cpuSeconds(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  double ticks = 0;
  for (int i = 1; i <= 15 && stat >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}
inline long peakResident(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) * 1024;
  return -1;
}

// Passes per second on the game's own timeline: `span` passes divided by the
// median time that `span` consecutive passes took. The game keeps a fixed
// timeline, so every stretch takes the same time; a pass held up because the
// machine was busy elsewhere (which the game answers by starting its timeline
// afresh) lengthens only the few stretches around it, and leaves the median
// alone. A wrong period moves every stretch, and so the median.
inline double steadyRate(const std::vector<Clock::time_point>& seen, int span) {
  std::vector<double> stretches;
  for (std::size_t i = 0; i + span < seen.size(); ++i)
    stretches.push_back(std::chrono::duration<double>(seen[i + span] - seen[i]).count());
  if (stretches.empty()) return 0;
  std::nth_element(stretches.begin(), stretches.begin() + stretches.size() / 2, stretches.end());
  const double median = stretches[stretches.size() / 2];
  return median > 0 ? span / median : 0;
}

inline bool playing(const json& pass) {
  return pass["mode"] == 0 && pass["game"].is_object();
}
inline int playerX(const json& pass) {
  return pass["game"]["player"]["x"].get<int>();
}
inline bool cursorAt(const json& pass, int x, int y) {
  return playing(pass) && pass["game"]["cursor"]["x"] == x && pass["game"]["cursor"]["y"] == y;
}

struct Band {
  int top, bottom;  // rows top <= y < bottom
};
// The rows of the large title and of the three lines.
constexpr Band kTitleBands[] = {{50, 130}, {200, 225}, {250, 275}, {360, 385}};

class RealWindow : public ::testing::Test {
 protected:
  explicit RealWindow(int screenWidth = 1024, int screenHeight = 768) : x(screenWidth, screenHeight) {}

  void SetUp() override {
    if (x.programsMissing()) GTEST_SKIP() << x.error();
    ASSERT_TRUE(x.ok()) << "the X session could not be set up: " << x.error();
  }
  void TearDown() override {
    // A failure whose message did not carry the game's side gets it here.
    if (HasFailure() && !reported_) std::cout << report() << std::flush;
    if (other > 0) {
      kill(other, SIGTERM);
      e2e::waitExit(other, 5);
    }
    if (game > 0) {
      kill(game, SIGKILL);
      e2e::waitExit(game, 5);
    }
  }

  // Starts the game, with its live trace, and waits until the window manager shows its window.
  Window start(const std::vector<std::string>& extra = {}) {
    trace = std::make_unique<LiveTrace>(dir.path("live.jsonl"));
    started = Clock::now();
    // No settings file of the user's changes the keys the tests press, and
    // a practice run's bests stay out of the user's.
    std::vector<std::string> argv = {"env", "XDG_CONFIG_HOME=" + dir.path("config"),
                                     "XDG_DATA_HOME=" + dir.path("data")};
    argv.insert(argv.end(), launcher.begin(), launcher.end());
    for (const std::string& word : {program, std::string("--trace"), dir.path("live.jsonl")})
      argv.push_back(word);
    argv.insert(argv.end(), extra.begin(), extra.end());
    game = x.spawn(argv, NUPUREO_SOURCE_DIR, dir.path("game.log"));
    gamePid = game;
    return x.waitForWindow(game, kPatience);
  }

  // Closes the window the way a person does, through the window manager, and
  // waits for the game to end.
  e2e::ExitStatus close(Window w) {
    const int sent = x.run("wmctrl -i -c " + std::to_string(w));
    ended = e2e::waitExit(game, kPatience);
    game = -1;
    if (sent != 0) ADD_FAILURE() << "wmctrl could not ask to close the window (status " << sent << ")";
    return *ended;
  }

  // The picture of a pass or a later one: a pass shows the picture of the pass
  // before it, so once the next pass is in the trace, this one is on the screen.
  std::vector<std::uint32_t> pictureOf(const json& pass) {
    const long next = pass["pass"].get<long>() + 2;
    EXPECT_TRUE(trace->waitForCount(next, kPatience)) << "the game stopped after pass " << pass["pass"];
    return x.capture(window, 640, 480);
  }

  // Holds a key down until the trace shows a pass that `want` accepts, then
  // lets go: held for at least the pass that saw it, however slowly the passes come.
  json holdUntil(const std::string& key, const LiveTrace::Want& want) {
    const long from = trace->count();
    x.run("xdotool keydown " + key);
    json pass = trace->waitFor(want, kPatience, from);
    x.run("xdotool keyup " + key);
    return pass;
  }

  // Moves the pointer over the window's (across, down) and waits until the game has
  // seen it there. xdotool warps the pointer there, which moves no device, and
  // SDL takes the pointer's place anew only when a device moves (as a person's
  // mouse does): so the last pixel is a real (XTEST) move.
  json pointTo(int across, int down) {
    x.run("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(across - 1) + " " +
          std::to_string(down) + " mousemove_relative 1 0");
    return trace->waitFor([&](const json& pass) { return cursorAt(pass, across, down); }, kPatience);
  }

  // What the game and the X server say, for a failure message.
  std::string report() {
    reported_ = true;
    std::ostringstream out;
    e2e::ExitStatus status;
    out << "\n---- the game (pid " << gamePid << ") "
        << (ended                             ? ended->describe()
            : e2e::hasEnded(gamePid, &status) ? status.describe()
                                              : std::string("is running"))
        << "; its output (" << dir.path("game.log") << "):\n"
        << fileText(dir.path("game.log"));
    if (trace) out << "---- its trace, " << trace->tail(3, 400);
    out << "---- " << x.describe(gamePid) << "----\n";
    return out.str();
  }

  XSession x;
  testing_support::TempDir dir;
  std::vector<std::string> launcher;  // runs the game, e.g. env with a variable set
  std::string program = NUPUREO_BINARY;
  std::unique_ptr<LiveTrace> trace;
  int game = -1;                         // while it runs
  int gamePid = -1;                      // once started
  std::optional<e2e::ExitStatus> ended;  // once closed
  int other = -1;                        // another program's window
  Window window = 0;
  Clock::time_point started;
  bool reported_ = false;
};

}  // namespace e2e
