// The real program in a real window on a real X server with a window manager,
// driven the way a person drives it: keys, the mouse, the close button.
//
// Nothing here sleeps for an effect to happen: every step waits, with a
// deadline that only matters when something is wrong, until the game's live
// trace or the X server shows that it has. The machine may be busy with
// builds; only what the game itself does may decide a check.

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "tests/e2e/x_session.h"
#include "tests/support/replay.h"

namespace {

using Clock = std::chrono::steady_clock;
using e2e::LiveTrace;
using e2e::XSession;
using nlohmann::json;

// For what should happen within moments. Generous: a loaded machine is slow,
// and the deadline costs nothing when things go right.
constexpr double kPatience = 30;

void sleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

double secondsSince(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y) {
  return pixels[y * 640 + x];
}

// The colour of a bitmap's centre pixel, as the game would draw it.
std::uint32_t centreColour(const std::string& file) {
  SDL_Surface* loaded = SDL_LoadBMP((std::string(NUPUREO_SOURCE_DIR) + "/画像/" + file).c_str());
  if (loaded == nullptr) return 0xFFFFFFFF;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
  SDL_FreeSurface(loaded);
  const std::uint32_t c =
      static_cast<std::uint32_t*>(s->pixels)[(s->h / 2) * (s->pitch / 4) + s->w / 2] & 0xFFFFFF;
  SDL_FreeSurface(s);
  return c;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Process CPU time in seconds and peak resident memory in bytes.
double cpuSeconds(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  double ticks = 0;
  for (int i = 1; i <= 15 && stat >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}
long peakResident(int pid) {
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
double steadyRate(const std::vector<Clock::time_point>& seen, int span) {
  std::vector<double> stretches;
  for (std::size_t i = 0; i + span < seen.size(); ++i)
    stretches.push_back(std::chrono::duration<double>(seen[i + span] - seen[i]).count());
  if (stretches.empty()) return 0;
  std::nth_element(stretches.begin(), stretches.begin() + stretches.size() / 2, stretches.end());
  const double median = stretches[stretches.size() / 2];
  return median > 0 ? span / median : 0;
}

bool playing(const json& pass) {
  return pass["mode"] == 0 && pass["game"].is_object();
}
int playerX(const json& pass) {
  return pass["game"]["player"]["x"].get<int>();
}
bool cursorAt(const json& pass, int x, int y) {
  return playing(pass) && pass["game"]["cursor"]["x"] == x && pass["game"]["cursor"]["y"] == y;
}

struct Band {
  int top, bottom;  // rows top <= y < bottom
};
// The rows of the large title and of the three lines.
constexpr Band kTitleBands[] = {{50, 130}, {200, 225}, {250, 275}, {360, 385}};

class RealWindow : public ::testing::Test {
 protected:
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
    std::vector<std::string> argv = {NUPUREO_BINARY, "--trace", dir.path("live.jsonl")};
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
  std::unique_ptr<LiveTrace> trace;
  int game = -1;                         // while it runs
  int gamePid = -1;                      // once started
  std::optional<e2e::ExitStatus> ended;  // once closed
  int other = -1;                        // another program's window
  Window window = 0;
  Clock::time_point started;
  bool reported_ = false;
};

TEST_F(RealWindow, TitleThenPlayLikeAPerson) {
  window = start();
  ASSERT_NE(window, 0u) << "no window appeared" << report();
  const Window w = window;
  EXPECT_EQ(x.netWmName(w), "ヌプレオ");
  EXPECT_NE(x.output("wmctrl -l").find("ヌプレオ"), std::string::npos);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(x.display(), w, &attributes));
  EXPECT_EQ(attributes.width, 640);
  EXPECT_EQ(attributes.height, 480);

  ASSERT_TRUE(x.activate(w, kPatience)) << "the window could not be activated" << report();
  const json titlePass = trace->waitFor([](const json& pass) { return pass["mode"] == 1; }, kPatience);
  ASSERT_FALSE(titlePass.is_null()) << "no title pass" << report();
  auto title = pictureOf(titlePass);
  ASSERT_EQ(title.size(), 640u * 480u);
  for (const Band& band : kTitleBands) {
    int white = 0;
    for (int y = band.top; y < band.bottom; ++y)
      for (int xx = 0; xx < 640; ++xx) white += at(title, xx, y) == 0xFFFFFF ? 1 : 0;
    EXPECT_GT(white, 50) << "no text in rows " << band.top << "-" << band.bottom;
  }
  int litElsewhere = 0;
  for (int y = 0; y < 480; ++y) {
    bool inBand = false;
    for (const Band& band : kTitleBands) inBand = inBand || (band.top <= y && y < band.bottom);
    if (inBand) continue;
    for (int xx = 0; xx < 640; ++xx) litElsewhere += at(title, xx, y) != 0 ? 1 : 0;
  }
  EXPECT_EQ(litElsewhere, 0);

  // Enter starts play; the player falls onto the floor, which is drawn where the floor is.
  ASSERT_FALSE(holdUntil("Return", playing).is_null()) << "Enter did not start play" << report();
  const json standing = trace->waitFor(
      [](const json& pass) { return playing(pass) && pass["game"]["player"]["onGround"] == true; },
      kPatience);
  ASSERT_FALSE(standing.is_null()) << "the player did not come to stand" << report();
  auto play = pictureOf(standing);
  const std::uint32_t floor = centreColour("sikaku,320,60.bmp");
  EXPECT_EQ(at(play, 40, 440), floor);
  EXPECT_EQ(at(play, 600, 440), floor);

  // Holding D moves the player right: the lit pixels of the band the player
  // stands in (above the blocks, below the help texts) shift right.
  auto litX = [&](const std::vector<std::uint32_t>& pixels) {
    long sum = 0, n = 0;
    for (int y = 395; y < 418; ++y)
      for (int xx = 80; xx < 640; ++xx)
        if (at(pixels, xx, y) != 0) sum += xx, ++n;
    return n == 0 ? -1.0 : static_cast<double>(sum) / n;
  };
  const double before = litX(play);
  ASSERT_GT(before, 0) << "the player is not where it should stand";
  const int startX = playerX(standing);
  // 20 passes of walking, 3 pixels each.
  const json walked = holdUntil("d", [&](const json& pass) { return playerX(pass) >= startX + 60; });
  ASSERT_FALSE(walked.is_null()) << "holding D did not move the player" << report();
  const double after = litX(pictureOf(walked));
  EXPECT_GT(after, before + 40) << "before " << before << " after " << after;

  // A left click over an empty part of the screen drops a green foothold there.
  ASSERT_FALSE(pointTo(450, 330).is_null()) << "the game did not see the pointer at 450,330" << report();
  const long beforeClick = trace->count();
  x.run("xdotool mousedown 1");
  const json dropped = trace->waitFor(
      [](const json& pass) {
        for (const json& green : pass["game"]["cursor"]["greens"])
          if (green["active"] == true) return true;
        return false;
      },
      kPatience, beforeClick);
  x.run("xdotool mouseup 1");
  ASSERT_FALSE(dropped.is_null()) << "the click dropped no foothold" << report();
  EXPECT_EQ(dropped["game"]["cursor"]["greens"][0]["x"], 450);
  EXPECT_EQ(dropped["game"]["cursor"]["greens"][0]["y"], 330);
  // The cursor out of the way: its gauge has the foothold's colour.
  const json away = pointTo(560, 60);
  ASSERT_FALSE(away.is_null()) << "the game did not see the pointer move away" << report();
  EXPECT_EQ(at(pictureOf(away), 450, 330), centreColour("sikaku4.bmp"));

  const e2e::ExitStatus closed = close(w);
  EXPECT_TRUE(closed.exitedWith(0)) << "after the window was closed the game " << closed.describe()
                                    << report();
}

TEST_F(RealWindow, SixtyPassesPerSecondAndWhatItCosts) {
  window = start();
  ASSERT_NE(window, 0u) << "no window appeared" << report();
  const Window w = window;
  // Start-up: from exec to the first title frame on the screen.
  double firstFrameMs = -1;
  // Polls the rows of the first line only, so that a look costs little.
  while (firstFrameMs < 0 && secondsSince(started) < kPatience) {
    const auto rows = x.capture(w, 640, 25, 0, 200);
    for (std::uint32_t pixel : rows)
      if (pixel == 0xFFFFFF) {
        firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        break;
      }
    sleepMs(2);  // leave the two cores to the game and the X server
  }
  ASSERT_TRUE(x.activate(w, kPatience)) << "the window could not be activated" << report();
  // A second of passes in the active window before measuring.
  ASSERT_TRUE(trace->waitForCount(trace->count() + 60, kPatience)) << "the game stopped" << report();

  // Counted after the first time and before the second: whatever the counts
  // miss, they cannot count a pass from outside the interval.
  const auto t0 = Clock::now();
  const long passes0 = trace->count();
  const double cpu0 = cpuSeconds(game);
  sleepMs(10000);
  const double cpu1 = cpuSeconds(game);
  const long passes1 = trace->count();
  const double seconds = secondsSince(t0);
  const double rate = (passes1 - passes0) / seconds;
  const double cpuShare = 100.0 * (cpu1 - cpu0) / seconds;
  const long peak = peakResident(game);
  const double pace = steadyRate(trace->seen(passes0, passes1), 15);

  std::printf(
      "window: %.2f passes/s, CPU %.2f %% of one core, peak resident %.1f MB, first title frame %.0f ms\n",
      rate, cpuShare, peak / 1048576.0, firstFrameMs);
  std::printf("pace: %.2f passes/s on the game's own timeline; %.0f ms of the %.1f s went to hold-ups\n",
              pace, 1000.0 * (seconds - (passes1 - passes0) / 60.0), seconds);
  RecordProperty("passes_per_second", std::to_string(rate));
  RecordProperty("steady_passes_per_second", std::to_string(pace));
  RecordProperty("cpu_percent", std::to_string(cpuShare));
  RecordProperty("peak_resident_bytes", std::to_string(peak));
  RecordProperty("first_title_frame_ms", std::to_string(firstFrameMs));
  // Every speed in the game is counted in passes: the pace is the game's speed.
  EXPECT_NEAR(pace, 60.0, 0.5);
  // However the machine treats it, the game never runs ahead of that pace: at
  // most a pass per period, and one more that was due just before the start.
  EXPECT_LE(passes1 - passes0, 60.0 * seconds + 2) << "over " << seconds << " s";

  const e2e::ExitStatus closed = close(w);
  EXPECT_TRUE(closed.exitedWith(0)) << "after the window was closed the game " << closed.describe()
                                    << report();
}

TEST_F(RealWindow, StandsStillWhileAnotherWindowHasTheFocus) {
  window = start();
  ASSERT_NE(window, 0u) << "no window appeared" << report();
  const Window w = window;
  ASSERT_TRUE(x.activate(w, kPatience)) << "the window could not be activated" << report();
  ASSERT_FALSE(holdUntil("Return", playing).is_null()) << "Enter did not start play" << report();
  ASSERT_TRUE(trace->waitForCount(trace->count() + 10, kPatience)) << "play did not go on" << report();

  // xmessage takes the keyboard focus when activated (xclock, for one, does not).
  other = x.spawn({"xmessage", "-geometry", "+700+500", "another window"}, "", dir.path("xmessage.log"));
  // It sets no _NET_WM_PID; find it by its class.
  const Window otherWindow = x.waitForClass("xmessage", kPatience);
  ASSERT_NE(otherWindow, 0u) << "xmessage did not show: " << fileText(dir.path("xmessage.log")) << report();
  ASSERT_TRUE(x.activate(otherWindow, kPatience)) << "xmessage could not be activated" << report();
  const long switched = trace->count();
  // SDL takes a lost focus as settled a moment after its event, so a few
  // passes still come; then none, however long the game is left alone.
  ASSERT_TRUE(trace->waitForQuiet(2, kPatience))
      << "passes kept coming while another window was active" << report();
  const long paused = trace->count();
  EXPECT_LE(paused - switched, 30) << "the game played on for " << paused - switched
                                   << " passes after it lost the focus";
  sleepMs(1500);
  EXPECT_EQ(trace->count(), paused) << "passes ran while the window was not active";

  const auto returned = Clock::now();
  ASSERT_TRUE(x.activate(w, kPatience)) << "the window could not be activated again" << report();
  ASSERT_TRUE(trace->waitForCount(paused + 15, kPatience))
      << "the game did not go on when the focus came back" << report();
  // And at its own pace: no burst of catch-up passes for the time it stood
  // still (counted before the time is taken, so a slow machine can only make
  // the count smaller) ...
  ASSERT_TRUE(trace->waitForCount(paused + 120, kPatience)) << "the game stopped again" << report();
  const long resumed = trace->count();
  const double since = secondsSince(returned);
  EXPECT_LE(resumed - paused, 60 * since + 3) << "passes in the " << since << " s after the focus came back";
  // ... and none lost to it either.
  EXPECT_NEAR(steadyRate(trace->seen(paused, resumed), 15), 60, 1);

  // Closing it while another window has the focus ends it normally.
  ASSERT_TRUE(x.activate(otherWindow, kPatience)) << "xmessage could not be activated again" << report();
  ASSERT_TRUE(trace->waitForQuiet(2, kPatience)) << "the game did not stand still again" << report();
  const e2e::ExitStatus closed = close(w);
  EXPECT_TRUE(closed.exitedWith(0)) << "after the window was closed the game " << closed.describe()
                                    << report();
}

// A click or a key tap far shorter than a pass (down and up at once) still
// reaches the game, for one pass.
TEST_F(RealWindow, NoTapIsLost) {
  window = start();
  ASSERT_NE(window, 0u) << "no window appeared" << report();
  ASSERT_TRUE(x.activate(window, kPatience)) << "the window could not be activated" << report();
  holdUntil("Return", [](const json& pass) { return playing(pass); });
  const json standing = trace->waitFor(
      [](const json& pass) { return playing(pass) && pass["game"]["player"]["onGround"] == true; },
      kPatience);
  ASSERT_FALSE(standing.is_null()) << "the player did not come to stand" << report();

  ASSERT_FALSE(pointTo(450, 330).is_null()) << "the game did not see the pointer move" << report();
  const long beforeClick = trace->count();
  x.run("xdotool click 1");
  const json placed = trace->waitFor(
      [](const json& pass) {
        if (!playing(pass)) return false;
        for (const json& green : pass["game"]["cursor"]["greens"])
          if (green["active"] == true) return true;
        return false;
      },
      kPatience, beforeClick);
  EXPECT_FALSE(placed.is_null()) << "an instant click placed no foothold" << report();

  const long beforeTap = trace->count();
  x.run("xdotool key w");
  const json jumped = trace->waitFor(
      [](const json& pass) { return playing(pass) && pass["game"]["player"]["jumpTimer"].get<int>() >= 9; },
      kPatience, beforeTap);
  EXPECT_FALSE(jumped.is_null()) << "an instant tap of W made no jump" << report();
  EXPECT_TRUE(close(window).exitedWith(0)) << report();
}

// However the window goes, the game ends with a status that says how, and its
// recording holds every pass it played: closed (also right after it was
// minimised) is 0; the display lost under it (the connection killed, the
// window destroyed by another program) is 4, never Xlib's 1 ("could not start").
TEST_F(RealWindow, EveryWayTheWindowGoesEndsWithItsStatusAndAWholeRecording) {
  const struct {
    const char* name;
    std::vector<std::string> commands;  // run one after the other; %W: the window
    int status;
    int times;
  } kCases[] = {
      {"closed after it was minimised", {"xdotool windowminimize --sync %W", "wmctrl -i -c %W"}, 0, 5},
      {"its connection killed", {"xdotool windowkill %W"}, 4, 1},
      {"destroyed by another program", {"xdotool windowclose %W"}, 4, 1},
  };
  for (const auto& c : kCases) {
    for (int round = 0; round < c.times; ++round) {
      SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
      window = start({"--record", dir.path("played.txt")});
      ASSERT_NE(window, 0u) << "no window appeared" << report();
      ASSERT_TRUE(x.activate(window, kPatience)) << "the window could not be activated" << report();
      holdUntil("Return", [](const json& pass) { return playing(pass); });
      ASSERT_TRUE(trace->waitForCount(trace->count() + 10, kPatience)) << "the game stopped" << report();

      for (std::string command : c.commands) {
        for (std::size_t at; (at = command.find("%W")) != std::string::npos;)
          command.replace(at, 2, std::to_string(window));
        x.run(command);
      }
      ended = e2e::waitExit(game, kPatience);
      game = -1;
      ASSERT_TRUE(ended->exitedWith(c.status)) << "the game " << ended->describe() << report();

      // The recording replays to the very trace the game wrote while it ran.
      const std::string replayed = dir.path("replayed.jsonl");
      ASSERT_EQ(x.run(std::string(NUPUREO_BINARY) + " --headless --replay " + dir.path("played.txt") +
                      " --trace " + replayed),
                0);
      const std::string live = fileText(dir.path("live.jsonl"));
      EXPECT_FALSE(live.empty());
      EXPECT_TRUE(live == fileText(replayed))
          << "the recording does not replay to the live trace" << report();
      ended.reset();
    }
  }
}

// A start-up failure in window mode: the message in a box of the game's own
// process, which fits the screen, can be read and closed, and goes with the process.
class ErrorBox : public ::testing::Test {
 protected:
  void SetUp() override {
    if (x.programsMissing()) GTEST_SKIP() << x.error();
    ASSERT_TRUE(x.ok()) << "the X session could not be set up: " << x.error();
    // A copy of the program with no 画像 beside it, run in an empty folder:
    // the images are missing wherever it looks.
    std::filesystem::create_directory(dir.path("bin"));
    std::filesystem::create_directory(dir.path("run"));
    std::filesystem::copy_file(NUPUREO_BINARY, dir.path("bin/nupureo"));
  }
  void TearDown() override {
    if (HasFailure()) std::cout << report() << std::flush;
    if (game > 0) {
      kill(game, SIGKILL);
      e2e::waitExit(game, 5);
    }
  }

  // Starts the game and waits for its box. The game window comes and goes
  // before it: the box is the window that is there once the message is out.
  Window start() {
    game = x.spawn({dir.path("bin/nupureo")}, dir.path("run"), dir.path("game.log"));
    gamePid = game;
    const auto deadline = Clock::now() + std::chrono::seconds(static_cast<int>(kPatience));
    while (fileText(dir.path("game.log")).find("cannot load the image") == std::string::npos) {
      if (e2e::hasEnded(game) || Clock::now() > deadline) return 0;
      sleepMs(10);
    }
    return x.waitForWindow(game, kPatience);
  }

  // Whether a window manager still shows a window of the game's title.
  bool titleShown() { return x.output("wmctrl -l").find("ヌプレオ") != std::string::npos; }

  std::string report() {
    return "\n---- the game (pid " + std::to_string(gamePid) + "), its output:\n" +
           fileText(dir.path("game.log")) + "---- " + x.describe(gamePid) + "----\n";
  }

  XSession x;
  testing_support::TempDir dir;
  int game = -1;     // while it runs
  int gamePid = -1;  // once started
};

TEST_F(ErrorBox, AMissingImageIsShownReadablyOnScreenAndEnterClosesIt) {
  const Window box = start();
  ASSERT_NE(box, 0u) << "no box appeared";
  EXPECT_EQ(x.netWmName(box), "ヌプレオ");

  // The box and the window manager's frame around it lie wholly on the 1024x768 screen.
  XWindowAttributes inside;
  ASSERT_TRUE(XGetWindowAttributes(x.display(), box, &inside));
  EXPECT_LE(inside.width, 1024);
  EXPECT_LE(inside.height, 768);
  Window frame = box, root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  while (XQueryTree(x.display(), frame, &root, &parent, &children, &count) && parent != root) {
    if (children != nullptr) XFree(children);
    frame = parent;
  }
  if (children != nullptr) XFree(children);
  XWindowAttributes outside;
  ASSERT_TRUE(XGetWindowAttributes(x.display(), frame, &outside));
  EXPECT_GE(outside.x, 0);
  EXPECT_GE(outside.y, 0);
  EXPECT_LE(outside.x + outside.width + 2 * outside.border_width, 1024);
  EXPECT_LE(outside.y + outside.height + 2 * outside.border_width, 768);

  // Dark text on a light ground, in several lines: the message wrapped.
  struct Look {
    long light = 0, dark = 0;
    int bands = 0;  // runs of rows with dark pixels: the lines and the button
  };
  auto look = [&](const std::vector<std::uint32_t>& pixels) {
    Look seen;
    bool inBand = false;
    for (int y = 0; y < inside.height; ++y) {
      bool darkRow = false;
      for (int xx = 0; xx < inside.width; ++xx) {
        const std::uint32_t p = pixels[static_cast<std::size_t>(y) * inside.width + xx];
        const std::uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        const bool isDark = std::max({r, g, b}) < 0x60;
        seen.dark += isDark ? 1 : 0;
        seen.light += std::min({r, g, b}) > 0xC0 ? 1 : 0;
        darkRow = darkRow || isDark;
      }
      seen.bands += darkRow && !inBand ? 1 : 0;
      inBand = darkRow;
    }
    return seen;
  };
  const long area = static_cast<long>(inside.width) * inside.height;
  // The box draws itself once the window manager has shown it.
  Look seen;
  for (const auto deadline = Clock::now() + std::chrono::seconds(static_cast<int>(kPatience));;) {
    const std::vector<std::uint32_t> pixels = x.capture(box, inside.width, inside.height);
    ASSERT_EQ(static_cast<long>(pixels.size()), area);
    seen = look(pixels);
    if (seen.light > area / 2 || Clock::now() > deadline) break;
    sleepMs(20);
  }
  EXPECT_GT(seen.light, area / 2) << "no light ground";
  EXPECT_GT(seen.dark, 1000) << "no text";
  EXPECT_GE(seen.bands, 4) << "fewer than three lines of text above the button";

  ASSERT_TRUE(x.activate(box, kPatience)) << "the box could not be activated";
  x.run("xdotool key Return");
  const e2e::ExitStatus status = e2e::waitExit(game, kPatience);
  game = -1;
  EXPECT_TRUE(status.exitedWith(1)) << "after Enter in the box the game " << status.describe();
}

// However the process ends, its box ends with it: no window is left behind.
TEST_F(ErrorBox, GoesWithTheProcess) {
  const struct {
    int signal;
    e2e::ExitStatus::How how;
    int value;
  } cases[] = {{SIGKILL, e2e::ExitStatus::How::Signalled, SIGKILL},
               {SIGTERM, e2e::ExitStatus::How::Exited, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    ASSERT_NE(start(), 0u) << "no box appeared";
    kill(game, c.signal);
    const e2e::ExitStatus status = e2e::waitExit(game, kPatience);
    game = -1;
    EXPECT_TRUE(status.how == c.how && status.value == c.value) << "the game " << status.describe();
    // The window manager lets go of the window in a moment; a box left
    // behind stays for good.
    const auto deadline = Clock::now() + std::chrono::seconds(static_cast<int>(kPatience));
    while (titleShown() && Clock::now() < deadline) sleepMs(50);
    EXPECT_FALSE(titleShown()) << "a window of the game's title is still there:\n" << x.output("wmctrl -l");
  }
}

}  // namespace
