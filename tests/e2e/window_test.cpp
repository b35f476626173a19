// The real program in a real window on a real X server with a window manager,
// driven the way a person drives it: keys, the mouse, the close button.

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/e2e/x_session.h"
#include "tests/support/replay.h"

namespace {

using Clock = std::chrono::steady_clock;
using e2e::XSession;

// For what should happen within moments. Generous: a loaded machine is slow,
// and the deadline costs nothing when things go right.
constexpr double kPatience = 30;

void sleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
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

long lineCount(const std::string& path) {
  std::ifstream in(path);
  long n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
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
    if (game > 0) {
      kill(game, SIGKILL);
      e2e::waitExit(game, 5);
    }
  }

  Window start(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {NUPUREO_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    started = Clock::now();
    game = x.spawn(argv, NUPUREO_SOURCE_DIR, dir.path("game.log"));
    return x.waitForWindow(game, kPatience);
  }
  // Closes the window the way a person does, through the window manager, and
  // waits for the game to end.
  e2e::ExitStatus close(Window w) {
    x.run("wmctrl -i -c " + std::to_string(w));
    const e2e::ExitStatus status = e2e::waitExit(game, kPatience);
    game = -1;
    return status;
  }
  // Why no window appeared: what the game printed, and what the X server has.
  std::string noWindow() {
    std::ifstream log(dir.path("game.log"));
    return "no window appeared; the game printed:\n" +
           std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>()) + "\n" +
           x.describe(game);
  }
  std::vector<std::uint32_t> capture(Window w) { return x.capture(w, 640, 480); }
  void hold(const std::string& key, int ms) {
    x.run("xdotool keydown " + key);
    sleepMs(ms);
    x.run("xdotool keyup " + key);
  }

  XSession x;
  testing_support::TempDir dir;
  int game = -1;
  Clock::time_point started;
};

TEST_F(RealWindow, TitleThenPlayLikeAPerson) {
  const Window w = start({});
  ASSERT_NE(w, 0u) << noWindow();
  EXPECT_EQ(x.netWmName(w), "ヌプレオ");
  EXPECT_NE(x.output("wmctrl -l").find("ヌプレオ"), std::string::npos);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(x.display(), w, &attributes));
  EXPECT_EQ(attributes.width, 640);
  EXPECT_EQ(attributes.height, 480);

  x.run("xdotool windowactivate --sync " + std::to_string(w));
  sleepMs(300);
  auto title = capture(w);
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

  // Enter starts play: the floor is drawn where the floor is.
  hold("Return", 150);
  sleepMs(1000);  // the player falls onto the floor
  auto play = capture(w);
  const std::uint32_t floor = centreColour("sikaku,320,60.bmp");
  EXPECT_EQ(at(play, 40, 440), floor);
  EXPECT_EQ(at(play, 600, 440), floor);

  // Holding D moves the player right: the lit pixels of the band the player
  // stands in (above the blocks, below the help texts) shift right.
  auto playerX = [&](const std::vector<std::uint32_t>& pixels) {
    long sum = 0, n = 0;
    for (int y = 395; y < 418; ++y)
      for (int xx = 80; xx < 640; ++xx)
        if (at(pixels, xx, y) != 0) sum += xx, ++n;
    return n == 0 ? -1.0 : static_cast<double>(sum) / n;
  };
  const double before = playerX(play);
  ASSERT_GT(before, 0) << "the player is not where it should stand";
  hold("d", 500);
  sleepMs(100);
  const double after = playerX(capture(w));
  EXPECT_GT(after, before + 40) << "before " << before << " after " << after;

  // A left click over an empty part of the screen drops a green foothold there.
  x.run("xdotool mousemove --window " + std::to_string(w) + " 450 330");
  sleepMs(100);
  x.run("xdotool mousedown 1");
  sleepMs(100);
  x.run("xdotool mouseup 1");
  x.run("xdotool mousemove --window " + std::to_string(w) + " 560 60");  // the cursor out of the way
  sleepMs(300);
  EXPECT_EQ(at(capture(w), 450, 330), centreColour("sikaku4.bmp"));

  // Closed the way a person closes it, through the window manager.
  const e2e::ExitStatus closed = close(w);
  EXPECT_TRUE(closed.exitedWith(0)) << "after the window was closed the game " << closed.describe();
}

TEST_F(RealWindow, SixtyPassesPerSecondAndWhatItCosts) {
  const Window w = start({"--trace", dir.path("live.jsonl")});
  ASSERT_NE(w, 0u) << noWindow();
  // Start-up: from exec to the first title frame on the screen.
  double firstFrameMs = -1;
  // Polls the rows of the first line only, so that a look costs little.
  while (firstFrameMs < 0 && Clock::now() - started < std::chrono::seconds(10)) {
    const auto rows = x.capture(w, 640, 25, 0, 200);
    for (std::uint32_t pixel : rows)
      if (pixel == 0xFFFFFF) {
        firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        break;
      }
    sleepMs(2);  // leave the two cores to the game and the X server
  }
  x.run("xdotool windowactivate --sync " + std::to_string(w));
  sleepMs(1000);

  const long passes0 = lineCount(dir.path("live.jsonl"));
  const double cpu0 = cpuSeconds(game);
  const auto t0 = Clock::now();
  sleepMs(10000);
  const long passes1 = lineCount(dir.path("live.jsonl"));
  const double cpu1 = cpuSeconds(game);
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  const double rate = (passes1 - passes0) / seconds;
  const double cpuShare = 100.0 * (cpu1 - cpu0) / seconds;
  const long peak = peakResident(game);

  std::printf(
      "window: %.2f passes/s, CPU %.2f %% of one core, peak resident %.1f MB, first title frame %.0f ms\n",
      rate, cpuShare, peak / 1048576.0, firstFrameMs);
  RecordProperty("passes_per_second", std::to_string(rate));
  RecordProperty("cpu_percent", std::to_string(cpuShare));
  RecordProperty("peak_resident_bytes", std::to_string(peak));
  RecordProperty("first_title_frame_ms", std::to_string(firstFrameMs));
  // Every speed in the game is counted in passes: the pace is the game's speed.
  EXPECT_NEAR(rate, 60.0, 0.5);
  const e2e::ExitStatus closed = close(w);
  EXPECT_TRUE(closed.exitedWith(0)) << "after the window was closed the game " << closed.describe();
}

TEST_F(RealWindow, StandsStillWhileAnotherWindowHasTheFocus) {
  const Window w = start({"--trace", dir.path("live.jsonl")});
  ASSERT_NE(w, 0u) << noWindow();
  x.run("xdotool windowactivate --sync " + std::to_string(w));
  hold("Return", 150);
  sleepMs(500);
  const long playing = lineCount(dir.path("live.jsonl"));
  ASSERT_GT(playing, 10);

  // xmessage takes the keyboard focus when activated (xclock, for one, does not).
  const int otherPid = x.spawn({"xmessage", "-geometry", "+700+500", "another window"}, "", "");
  // It sets no _NET_WM_PID; find it by its class.
  const Window other = std::strtoul(
      x.output("timeout 10 xdotool search --sync --onlyvisible --class xmessage").c_str(), nullptr, 10);
  ASSERT_NE(other, 0u) << "xmessage did not show";
  x.run("xdotool windowactivate --sync " + std::to_string(other));
  sleepMs(300);  // a pass already under way may finish
  const long paused = lineCount(dir.path("live.jsonl"));
  sleepMs(1500);
  EXPECT_EQ(lineCount(dir.path("live.jsonl")), paused) << "passes ran while the window was not active";

  x.run("xdotool windowactivate --sync " + std::to_string(w));
  sleepMs(500);
  const long resumed = lineCount(dir.path("live.jsonl"));
  EXPECT_GT(resumed, paused + 15) << "the game did not go on when the focus came back";
  // And at its own pace: no burst of catch-up passes for the time it stood still.
  sleepMs(1000);
  EXPECT_NEAR(lineCount(dir.path("live.jsonl")) - resumed, 60, 3);

  // Closing it while another window has the focus ends it normally.
  x.run("xdotool windowactivate --sync " + std::to_string(other));
  sleepMs(300);
  const e2e::ExitStatus closed = close(w);
  EXPECT_TRUE(closed.exitedWith(0)) << "after the window was closed the game " << closed.describe();
  kill(otherPid, SIGTERM);
  e2e::waitExit(otherPid, 5);
}

}  // namespace
