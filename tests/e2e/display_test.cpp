// The window at any size: scaled in whole steps, fullscreen on the keys that
// switch it, the pointer mapped into the picture, the screenshot key, and the
// same game at every scale.

#include <SDL_image.h>

#include <filesystem>
#include <tuple>

#include "tests/e2e/real_window.h"

namespace {

using namespace e2e;

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
  bool operator==(const Picture&) const = default;
};

Picture loadPng(const std::string& path) {
  Picture picture;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) return picture;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
  SDL_FreeSurface(loaded);
  picture.width = s->w;
  picture.height = s->h;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      picture.pixels.push_back(static_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF);
  SDL_FreeSurface(s);
  return picture;
}

// Each pixel as a scale x scale square, placed at (left, top) on a black area of width x height.
Picture placed(const Picture& picture, int scale, int left, int top, int width, int height) {
  Picture out{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
  for (int y = 0; y < picture.height * scale; ++y)
    for (int x = 0; x < picture.width * scale; ++x)
      out.pixels[(top + y) * width + left + x] = picture.pixels[(y / scale) * picture.width + x / scale];
  return out;
}

// Where two pictures differ first, for a failure message.
std::string firstDifference(const Picture& a, const Picture& b) {
  if (a.pixels.empty() || b.pixels.empty()) return "no pixels at all in one of them";
  if (a.width != b.width || a.height != b.height)
    return std::to_string(a.width) + "x" + std::to_string(a.height) + " against " + std::to_string(b.width) +
           "x" + std::to_string(b.height);
  long count = 0, first = -1;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    if (a.pixels[i] != b.pixels[i]) {
      if (first < 0) first = static_cast<long>(i);
      ++count;
    }
  if (count == 0) return "none";
  return std::to_string(count) + " pixels, the first at (" + std::to_string(first % a.width) + ", " +
         std::to_string(first / a.width) + ")";
}

class ScaledWindow : public RealWindow {
 protected:
  using RealWindow::RealWindow;

  // The window's client size once the window manager has settled it.
  bool waitForSize(int width, int height) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(kPatience);
    XWindowAttributes a{};
    while (Clock::now() < deadline) {
      if (XGetWindowAttributes(x.display(), window, &a) && a.width == width && a.height == height) {
        // A few passes later the game has drawn at that size.
        return trace->waitForCount(trace->count() + 3, kPatience);
      }
      sleepMs(20);
    }
    ADD_FAILURE() << "the window is " << a.width << "x" << a.height << ", not " << width << "x" << height;
    return false;
  }

  Picture captured(int width, int height) { return {width, height, x.capture(window, width, height)}; }

  // Starts the game with a screenshot of an early title pass, and waits until
  // that pass is on the screen; the title does not change after it.
  Picture startOnTitle(std::vector<std::string> options) {
    options.push_back("--screenshot");
    options.push_back("2:" + dir.path("title.png"));
    window = start(options);
    EXPECT_NE(window, 0u) << "no window appeared" << report();
    EXPECT_TRUE(x.activate(window, kPatience)) << "the window could not be activated" << report();
    EXPECT_TRUE(trace->waitForCount(5, kPatience)) << "the title did not come" << report();
    return loadPng(dir.path("title.png"));
  }
};

class LargeScreen : public ScaledWindow {
 protected:
  LargeScreen() : ScaledWindow(1600, 1200) {}
};

// On a screen that holds the window whole (X cannot capture what is off-screen).
TEST_F(LargeScreen, TwiceTheSizePixelForPixelWithClicksInGameCoordinatesAndAScreenshotKey) {
  // A folder whose name would drive the terminal, were it printed as it is.
  const std::string pictures = dir.path("pictures\x1b[7m");
  std::filesystem::create_directory(pictures);
  launcher = {"env", "XDG_PICTURES_DIR=" + pictures};
  const Picture title = startOnTitle({"--scale", "2"});
  ASSERT_EQ(title.width, 640) << "no screenshot of the title" << report();
  XWindowAttributes attributes{};
  ASSERT_TRUE(XGetWindowAttributes(x.display(), window, &attributes));
  EXPECT_EQ(attributes.width, 1280);
  EXPECT_EQ(attributes.height, 960);
  const Picture shown = captured(1280, 960);
  EXPECT_TRUE(shown == placed(title, 2, 0, 0, 1280, 960))
      << "the window differs from the title scaled twice in "
      << firstDifference(shown, placed(title, 2, 0, 0, 1280, 960));

  // F12 saves the picture as the game draws it, 640x480, and says where.
  x.run("xdotool key F12");
  const std::string said = "nupureo: screenshot saved to ";
  std::string log;
  const auto deadline = Clock::now() + std::chrono::duration<double>(kPatience);
  while ((log = fileText(dir.path("game.log"))).find('\n', log.find(said)) == std::string::npos &&
         Clock::now() < deadline)
    sleepMs(20);
  const std::size_t at = log.find(said);
  ASSERT_NE(at, std::string::npos) << "F12 saved nothing" << report();
  // Quoted, with the escape shown as \x1b.
  const std::string named = log.substr(at + said.size(), log.find('\n', at) - at - said.size());
  EXPECT_EQ(log.find('\x1b'), std::string::npos) << "a raw escape reached the terminal";
  ASSERT_TRUE(named.size() > 2 && named.front() == '\'' && named.back() == '\'') << named;
  std::string saved = named.substr(1, named.size() - 2);
  saved.replace(saved.find("\\x1b"), 4, "\x1b");
  EXPECT_EQ(std::filesystem::path(saved).parent_path().string(), pictures);
  EXPECT_EQ(std::filesystem::path(saved).filename().string().rfind("nupureo-", 0), 0u) << saved;
  EXPECT_TRUE(loadPng(saved) == title) << "the F12 screenshot is not the title picture";

  ASSERT_FALSE(holdUntil("Return", playing).is_null()) << "Enter did not start play" << report();
  // In colour too (the title is only white on black): the floor and the red
  // start block, each game pixel a 2x2 square.
  const json standing = trace->waitFor(
      [](const json& pass) { return playing(pass) && pass["game"]["player"]["onGround"] == true; },
      kPatience);
  ASSERT_FALSE(standing.is_null()) << "the player did not come to stand" << report();
  ASSERT_TRUE(trace->waitForCount(standing["pass"].get<long>() + 2, kPatience)) << report();
  const Picture play = captured(1280, 960);
  for (auto [gameX, gameY, file] :
       {std::tuple{40, 440, "sikaku,320,60.bmp"}, std::tuple{600, 440, "sikaku,320,60.bmp"},
        std::tuple{50, 365, "sikaku8.bmp"}})
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx)
        EXPECT_EQ(play.pixels[(gameY * 2 + dy) * 1280 + gameX * 2 + dx], centreColour(file))
            << file << " at game (" << gameX << ", " << gameY << ")";

  // A click at window (640, 320) is a click at game (320, 160).
  x.run("xdotool mousemove --window " + std::to_string(window) + " 639 320 mousemove_relative 1 0");
  ASSERT_FALSE(trace->waitFor([](const json& pass) { return cursorAt(pass, 320, 160); }, kPatience).is_null())
      << "the game did not see the pointer at 320,160" << report();
  const long beforeClick = trace->count();
  x.run("xdotool click 1");
  const json placedGreen = trace->waitFor(
      [](const json& pass) { return playing(pass) && pass["game"]["cursor"]["greens"][0]["active"] == true; },
      kPatience, beforeClick);
  ASSERT_FALSE(placedGreen.is_null()) << "the click placed no green block" << report();
  EXPECT_EQ(placedGreen["game"]["cursor"]["greens"][0]["x"], 320);
  EXPECT_EQ(placedGreen["game"]["cursor"]["greens"][0]["y"], 160);
  EXPECT_TRUE(close(window).exitedWith(0)) << report();
}

// F11 and Alt+Enter switch to fullscreen and back; on a 1024x768 screen the
// picture stays at scale 1, centred, with black borders. Neither reaches the
// game: Enter would start play.
TEST_F(ScaledWindow, FullscreenKeysSwitchTheWindowAndNeverReachTheGame) {
  const Picture title = startOnTitle({});
  ASSERT_EQ(title.width, 640) << "no screenshot of the title" << report();
  EXPECT_TRUE(captured(640, 480) == title) << "the default window is not the picture as drawn";
  for (const char* key : {"F11", "alt+Return"}) {
    SCOPED_TRACE(key);
    x.run(std::string("xdotool key ") + key);
    ASSERT_TRUE(waitForSize(1024, 768)) << report();
    const Picture full = captured(1024, 768);
    EXPECT_TRUE(full == placed(title, 1, 192, 144, 1024, 768))
        << "fullscreen differs from the centred title in "
        << firstDifference(full, placed(title, 1, 192, 144, 1024, 768));
    x.run(std::string("xdotool key ") + key);
    ASSERT_TRUE(waitForSize(640, 480)) << report();
    EXPECT_TRUE(captured(640, 480) == title) << "the window came back different";
  }
  EXPECT_TRUE(close(window).exitedWith(0)) << report();
  std::istringstream lines(fileText(dir.path("live.jsonl")));
  json first;
  long passes = 0;
  for (std::string line; std::getline(lines, line); ++passes) {
    json pass = json::parse(line);
    pass.erase("pass");
    if (first.is_null()) first = pass;
    ASSERT_EQ(pass, first) << "pass " << passes << " is not the untouched title";
  }
  EXPECT_GT(passes, 20);
}

TEST_F(LargeScreen, FullscreenFromTheStartScalesTheTitleTwiceCentred) {
  const Picture title = startOnTitle({"--fullscreen"});
  ASSERT_EQ(title.width, 640) << "no screenshot of the title" << report();
  ASSERT_TRUE(waitForSize(1600, 1200)) << report();
  const Picture full = captured(1600, 1200);
  EXPECT_TRUE(full == placed(title, 2, 160, 120, 1600, 1200))
      << "fullscreen differs from the title scaled twice and centred in "
      << firstDifference(full, placed(title, 2, 160, 120, 1600, 1200));
  EXPECT_TRUE(close(window).exitedWith(0)) << report();
}

// The window shows a still picture once and then only when it changes; a
// window that another one covered must get its picture again all the same.
TEST_F(ScaledWindow, AStillTitleComesBackAfterAnotherWindowCoveredIt) {
  const Picture title = startOnTitle({});
  ASSERT_EQ(title.width, 640) << "no screenshot of the title" << report();
  other =
      x.spawn({"xmessage", "-geometry", "500x300+250+200", "over the game"}, "", dir.path("xmessage.log"));
  const Window cover = x.waitForClass("xmessage", kPatience);
  ASSERT_NE(cover, 0u) << "xmessage did not show" << report();
  ASSERT_TRUE(x.activate(cover, kPatience)) << "xmessage could not be activated" << report();
  kill(other, SIGTERM);
  e2e::waitExit(other, kPatience);
  other = -1;
  ASSERT_TRUE(x.activate(window, kPatience)) << "the window could not be activated again" << report();
  ASSERT_TRUE(trace->waitForCount(trace->count() + 5, kPatience)) << "the game did not go on" << report();
  const Picture shown = captured(640, 480);
  EXPECT_TRUE(shown == title) << "the uncovered window differs from the title in "
                              << firstDifference(shown, title);
  EXPECT_TRUE(close(window).exitedWith(0)) << report();
}

// xdotool's plain mousemove warps the pointer and moves no device.
TEST_F(ScaledWindow, APointerWarpMovesTheCursor) {
  window = start();
  ASSERT_NE(window, 0u) << "no window appeared" << report();
  ASSERT_TRUE(x.activate(window, kPatience)) << "the window could not be activated" << report();
  ASSERT_FALSE(holdUntil("Return", playing).is_null()) << "Enter did not start play" << report();
  for (auto [across, down] : {std::pair{123, 234}, std::pair{400, 100}}) {
    x.run("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(across) + " " +
          std::to_string(down));
    EXPECT_FALSE(
        trace->waitFor([&](const json& pass) { return cursorAt(pass, across, down); }, kPatience).is_null())
        << "the cursor did not follow the warp to " << across << "," << down << report();
  }
  EXPECT_TRUE(close(window).exitedWith(0)) << report();
}

// The game's logic and coordinates are the same at every size of the window.
TEST_F(ScaledWindow, TheSameReplayGivesTheSameTraceAtEveryScaleAndHeadless) {
  const std::string replay = std::string(NUPUREO_SOURCE_DIR) + "/tests/replays/green_foothold.txt";
  const std::string headless = dir.path("headless.jsonl");
  ASSERT_EQ(x.run(std::string(NUPUREO_BINARY) + " --headless --replay " + replay + " --trace " + headless),
            0);
  const std::string expected = fileText(headless);
  ASSERT_FALSE(expected.empty());
  for (const std::vector<std::string>& shape :
       {std::vector<std::string>{"--scale", "1"}, {"--scale", "3"}, {"--fullscreen"}}) {
    SCOPED_TRACE(shape[0]);
    std::vector<std::string> options = {"--replay", replay};
    options.insert(options.end(), shape.begin(), shape.end());
    window = start(options);
    ASSERT_NE(window, 0u) << "no window appeared" << report();
    x.activate(window, kPatience);  // the replay may already be over
    ended = e2e::waitExit(game, kPatience);
    game = -1;
    ASSERT_TRUE(ended->exitedWith(0)) << "the game " << ended->describe() << report();
    EXPECT_TRUE(fileText(dir.path("live.jsonl")) == expected) << "the trace differs from the headless one";
    ended.reset();
  }
}

}  // namespace
