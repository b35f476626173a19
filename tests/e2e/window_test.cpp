// The real program in a real window on a real X server with a window manager,
// driven the way a person drives it: keys, the mouse, the close button.
//
// Nothing here sleeps for an effect to happen: every step waits, with a
// deadline that only matters when something is wrong, until the game's live
// trace or the X server shows that it has. The machine may be busy with
// builds; only what the game itself does may decide a check.

#include <cstring>
#include <filesystem>

#include "tests/e2e/real_window.h"

namespace {

using namespace e2e;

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

// At each scale of the window: the picture is drawn once at 640x480 and
// scaled once per frame, so a larger window costs only that scaling.
// The screen holds the largest of these windows whole.
class WindowCost : public RealWindow, public ::testing::WithParamInterface<int> {
 protected:
  WindowCost() : RealWindow(2048, 1536) {}
};

TEST_P(WindowCost, SixtyPassesPerSecondAndWhatItCosts) {
  window = start({"--scale", std::to_string(GetParam())});
  ASSERT_NE(window, 0u) << "no window appeared" << report();
  const Window w = window;
  // Start-up: from exec to the first title frame on the screen.
  double firstFrameMs = -1;
  // Polls the rows of the first line only, so that a look costs little.
  while (firstFrameMs < 0 && secondsSince(started) < kPatience) {
    const auto rows = x.capture(w, 640, 25 * GetParam(), 0, 200 * GetParam());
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
      "window (scale %d): %.2f passes/s, CPU %.2f %% of one core, peak resident %.1f MB, first title frame "
      "%.0f ms\n",
      GetParam(), rate, cpuShare, peak / 1048576.0, firstFrameMs);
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

INSTANTIATE_TEST_SUITE_P(Scales, WindowCost, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "x" + std::to_string(info.param);
                         });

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

// A stop signal ends the game at once while it stands still: its window
// minimised, or another window with the focus.
TEST_F(RealWindow, AStopSignalEndsItWhileItStandsStill) {
  const struct {
    const char* label;
    int signal;
    bool minimise;  // else another window takes the focus
  } cases[] = {{"SIGTERM, another window has the focus", SIGTERM, false},
               {"SIGINT, minimised", SIGINT, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    window = start();
    ASSERT_NE(window, 0u) << "no window appeared" << report();
    ASSERT_TRUE(x.activate(window, kPatience)) << "the window could not be activated" << report();
    ASSERT_FALSE(holdUntil("Return", playing).is_null()) << "Enter did not start play" << report();
    if (c.minimise) {
      x.run("xdotool windowminimize " + std::to_string(window));
    } else {
      other = x.spawn({"xmessage", "-geometry", "+700+500", "another window"}, "", dir.path("xmessage.log"));
      const Window otherWindow = x.waitForClass("xmessage", kPatience);
      ASSERT_NE(otherWindow, 0u) << "xmessage did not show" << report();
      ASSERT_TRUE(x.activate(otherWindow, kPatience)) << "xmessage could not be activated" << report();
    }
    ASSERT_TRUE(trace->waitForQuiet(2, kPatience)) << "the game did not stand still" << report();
    const auto sent = Clock::now();
    kill(game, c.signal);
    ended = e2e::waitExit(game, kPatience);
    game = -1;
    EXPECT_TRUE(ended->exitedWith(128 + c.signal)) << "the game " << ended->describe() << report();
    EXPECT_LT(secondsSince(sent), 5) << "the game took its time to stop" << report();
    if (other > 0) {
      kill(other, SIGTERM);
      e2e::waitExit(other, 5);
      other = -1;
    }
    ended.reset();
  }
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
    if (std::filesystem::is_directory(NUPUREO_DATA_DIR "/画像"))
      GTEST_SKIP() << "the game is installed in " NUPUREO_DATA_DIR ", where any copy of it finds its images";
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
  // Without a font (`withFont` false) the box is SDL's own.
  Window start(bool withFont = true) {
    std::vector<std::string> argv = {dir.path("bin/nupureo")};
    if (!withFont) {
      std::ofstream(dir.path("fonts.conf")) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
      argv.insert(argv.begin(), {"env", "FONTCONFIG_FILE=" + dir.path("fonts.conf")});
    }
    game = x.spawn(argv, dir.path("run"), dir.path("game.log"));
    gamePid = game;
    const std::string said = withFont ? "cannot load the image" : "no Japanese font found";
    const auto deadline = Clock::now() + std::chrono::seconds(static_cast<int>(kPatience));
    while (fileText(dir.path("game.log")).find(said) == std::string::npos) {
      if (e2e::hasEnded(game) || Clock::now() > deadline) return 0;
      sleepMs(10);
    }
    if (withFont) return x.waitForWindow(game, kPatience);
    // SDL's box is drawn by a process of its own: found by its title.
    while (!titleShown()) {
      if (e2e::hasEnded(game) || Clock::now() > deadline) return 0;
      sleepMs(20);
    }
    return std::stoul(x.output("wmctrl -l"), nullptr, 16);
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
    bool withFont;  // else the box is SDL's own, which waits in a loop of its own
    e2e::ExitStatus::How how;
    int value;
  } cases[] = {{SIGKILL, true, e2e::ExitStatus::How::Signalled, SIGKILL},
               {SIGTERM, true, e2e::ExitStatus::How::Exited, 1},
               {SIGTERM, false, e2e::ExitStatus::How::Exited, 1},
               {SIGINT, false, e2e::ExitStatus::How::Exited, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.withFont ? "" : ", no font"));
    ASSERT_NE(start(c.withFont), 0u) << "no box appeared";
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
