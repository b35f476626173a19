// The SDL host's life: starting and ending, headless and in a window (under
// an X server), its events and the window's live keyboard and mouse.

#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sdl/live_input.h"
#include "tests/platform/scratch.h"
#include "tests/support/virtual_pad.h"

namespace {

using namespace platform_tests;
using platform::PassInput;
using platform::SdlHost;

// An input with every field set, to see that a read replaces all of it.
constexpr PassInput kStale{0x7F, 123, -45, 7};

TEST(HeadlessLifecycle, NothingRunsBeforeStartOrAfterEnd) {
  TempDir dir;
  writeBmp(dir.path() / "one.bmp", 2, 2, [](int, int) { return kWhite; });
  SdlHost host(SdlHost::Kind::Headless);
  host.setImageRoot(dir.path().string());
  EXPECT_FALSE(host.present());
  EXPECT_FALSE(host.pumpEvents());
  EXPECT_FALSE(host.loadImage("one.bmp").has_value());
  EXPECT_TRUE(host.readPixels().empty());
  std::string error;
  EXPECT_FALSE(host.saveScreenshot((dir.path() / "early.png").string(), error));
  EXPECT_FALSE(error.empty());
  // Drawing, clearing and ending what never started are harmless.
  host.clear();
  host.canvas().box(0, 0, 640, 480, kWhite, true);
  host.canvas().image(0, 0, 0, false);
  host.canvas().text(0, 0, "ヌ", kWhite, platform::Font{});
  host.end();

  ASSERT_TRUE(host.start()) << host.lastError();
  EXPECT_TRUE(host.lastError().empty());
  EXPECT_EQ(host.rendererName(), "software");
  EXPECT_TRUE(host.present());
  EXPECT_TRUE(host.pumpEvents());
  ASSERT_TRUE(host.loadImage("one.bmp").has_value());
  host.end();
  EXPECT_FALSE(host.present());
  EXPECT_FALSE(host.pumpEvents());
  EXPECT_TRUE(host.readPixels().empty());
  EXPECT_FALSE(host.loadImage("one.bmp").has_value());

  // And it can be started again, with its images loaded anew.
  ASSERT_TRUE(host.start()) << host.lastError();
  EXPECT_TRUE(host.pumpEvents());
  EXPECT_TRUE(host.present());
  const std::optional<platform::Bitmap> again = host.loadImage("one.bmp");
  ASSERT_TRUE(again.has_value());
  host.canvas().image(0, 0, again->handle, false);
  EXPECT_EQ(at(host.readPixels(), 1, 1), kWhite);
}

TEST(HeadlessLifecycle, PresentAndEventsAlwaysSucceedOnceStarted) {
  SdlHost host(SdlHost::Kind::Headless);
  ASSERT_TRUE(host.start()) << host.lastError();
  EXPECT_TRUE(host.start());  // starting twice changes nothing
  // Nothing closes an off-screen surface: a headless run ends when its input does.
  for (int pass = 0; pass < 1000; ++pass) {
    ASSERT_TRUE(host.present()) << pass;
    ASSERT_TRUE(host.pumpEvents()) << pass;
    host.clear();
  }
}

TEST(HeadlessLifecycle, NeedsNoDisplay) {
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  SdlHost host(SdlHost::Kind::Headless);
  ASSERT_TRUE(host.start()) << host.lastError();
  host.canvas().text(0, 0, "ヌ", kWhite, platform::Font{});
  EXPECT_GT(lit(host.readPixels()), 0);
  EXPECT_TRUE(host.present());
  EXPECT_TRUE(host.pumpEvents());
}

TEST(WindowStart, WithoutADisplayExplainsTheHeadlessOption) {
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  SdlHost host(SdlHost::Kind::Window);
  ASSERT_FALSE(host.start());
  EXPECT_NE(host.lastError().find("display"), std::string::npos) << host.lastError();
  EXPECT_NE(host.lastError().find("--headless"), std::string::npos) << host.lastError();
  EXPECT_FALSE(host.present());
  EXPECT_FALSE(host.pumpEvents());
  EXPECT_TRUE(host.readPixels().empty());
}

// Without a window there is no keyboard or mouse to read: nothing is held,
// and the input never runs out (only the window's close ends a live run).
TEST(LiveInputWithoutAWindow, HoldsNothingAndNeverRunsOut) {
  platform::LiveInput unattached;
  SdlHost headless(SdlHost::Kind::Headless);
  ASSERT_TRUE(headless.start()) << headless.lastError();
  const std::pair<const char*, platform::InputSource*> sources[] = {{"unattached", &unattached},
                                                                    {"headless host", &headless.liveInput()}};
  for (const auto& [name, source] : sources)
    for (int pass = 0; pass < 3; ++pass) {
      PassInput input = kStale;
      ASSERT_TRUE(source->next(input)) << name;
      EXPECT_EQ(input, PassInput{}) << name;
    }
}

// The game window on a real X server; run under xvfb-run. Skipped without DISPLAY.
class WindowHost : public ::testing::Test {
 protected:
  // An X server with no clients left resets itself, and a window opened while
  // it does is lost. Holding one connection for the whole suite keeps it up
  // between the tests' own windows.
  static void SetUpTestSuite() {
    if (getenv("DISPLAY") != nullptr) heldVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  static void TearDownTestSuite() {
    if (heldVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    heldVideo = false;
  }

  void SetUp() override {
    if (!heldVideo) GTEST_SKIP() << "no X server (DISPLAY unset or unreachable)";
    ASSERT_TRUE(host.start()) << host.lastError();
    for (Uint32 id = 1; id < 100000 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    // pumpEvents waits for the focus without end; a test must not.
    ASSERT_TRUE(waitUntil([&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0; }))
        << "the game window never got the keyboard focus";
  }

  static bool waitUntil(const std::function<bool()>& done) {
    const Uint64 deadline = SDL_GetTicks64() + 3000;
    while (SDL_GetTicks64() < deadline) {
      SDL_PumpEvents();
      if (done()) return true;
      SDL_Delay(5);
    }
    return false;
  }

  static SDL_Event closeOf(Uint32 windowId) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = windowId;
    return close;
  }

  static inline bool heldVideo = false;
  SdlHost host{SdlHost::Kind::Window};
  SDL_Window* window = nullptr;
};

TEST_F(WindowHost, OpensTheGameWindowAndEndsOnQuit) {
  EXPECT_FALSE(host.rendererName().empty());
  EXPECT_STREQ(SDL_GetWindowTitle(window), "ヌプレオ");
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE, 0u);

  ASSERT_TRUE(host.present());
  ASSERT_TRUE(host.pumpEvents());
  host.clear();
  host.canvas().box(5, 5, 10, 10, kRed, true);
  EXPECT_EQ(at(host.readPixels(), 5, 5), kRed);
  PassInput live;
  EXPECT_TRUE(host.liveInput().next(live));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  EXPECT_FALSE(host.pumpEvents());
  // Once closed it stays closed.
  EXPECT_FALSE(host.present());
  EXPECT_FALSE(host.pumpEvents());
  host.end();
  EXPECT_FALSE(host.present());
}

TEST_F(WindowHost, OnlyItsOwnWindowsCloseEndsIt) {
  SDL_Event otherClose = closeOf(SDL_GetWindowID(window) + 1000);
  ASSERT_EQ(SDL_PushEvent(&otherClose), 1);
  EXPECT_TRUE(host.pumpEvents());
  EXPECT_TRUE(host.present());

  SDL_Event ownClose = closeOf(SDL_GetWindowID(window));
  ASSERT_EQ(SDL_PushEvent(&ownClose), 1);
  EXPECT_FALSE(host.pumpEvents());
  EXPECT_FALSE(host.present());
}

TEST_F(WindowHost, AlwaysDrawsWhateverRasterisingIsSetTo) {
  // Turning the pixels off is for headless runs; a window always shows them.
  host.setRasterising(false);
  host.canvas().box(5, 5, 10, 10, kRed, true);
  EXPECT_EQ(at(host.readPixels(), 5, 5), kRed);
  host.clear();
  EXPECT_EQ(at(host.readPixels(), 5, 5), kBlack);
}

// A pass that draws what the pass before drew is not shown again; a changed
// pass is, and so is an unchanged one when the window needs its picture again.
TEST_F(WindowHost, ShowsAPictureOnlyWhenItChangedOrTheWindowNeedsIt) {
  auto pass = [&](Colour colour) {
    EXPECT_TRUE(host.present());
    EXPECT_TRUE(host.pumpEvents());
    host.clear();
    host.canvas().box(5, 5, 10, 10, colour, true);
    host.canvas().text(20, 20, "ヌプレオ", kWhite, {});
  };
  for (int i = 0; i < 3; ++i) pass(kRed);
  const long settled = host.framesShown();
  for (int i = 0; i < 5; ++i) pass(kRed);
  EXPECT_EQ(host.framesShown(), settled) << "an unchanged picture was shown again";
  EXPECT_EQ(at(host.readPixels(), 5, 5), kRed);

  pass(kBlue);
  pass(kBlue);
  EXPECT_EQ(host.framesShown(), settled + 1) << "a changed picture was not shown once";

  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  exposed.window.windowID = SDL_GetWindowID(window);
  SDL_PushEvent(&exposed);
  pass(kBlue);
  pass(kBlue);
  EXPECT_EQ(host.framesShown(), settled + 2) << "an exposed window did not get its picture again";
  EXPECT_EQ(at(host.readPixels(), 5, 5), kBlue);
}

TEST_F(WindowHost, LiveMouseIsRelativeToTheClientAreaAndNotClamped) {
  int windowX = 0, windowY = 0;
  SDL_GetWindowPosition(window, &windowX, &windowY);
  for (auto [dx, dy] : {std::pair{100, 50}, std::pair{-30, 10}, std::pair{700, 490}}) {
    SDL_WarpMouseGlobal(windowX + dx, windowY + dy);
    PassInput live = kStale;
    ASSERT_TRUE(host.liveInput().next(live));
    EXPECT_EQ(live.mouseX, dx);
    EXPECT_EQ(live.mouseY, dy);
    EXPECT_EQ(live.buttons, 0);
    EXPECT_EQ(live.keys, 0);
  }
}

// Presses keys with xdotool, which is skipped when it is missing.
TEST_F(WindowHost, LiveKeyboardReadsPhysicalKeys) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
  using namespace platform;
  struct Press {
    const char* xKey;
    std::uint8_t bit;
  };
  const Press presses[] = {{"Return", kBitEnter},
                           {"KP_Enter", kBitEnter},
                           {"Escape", kBitEscape},
                           {"space", kBitSpace},
                           {"w", kBitW},
                           {"a", kBitA},
                           {"d", kBitD},
                           {"q", kBitQ},
                           {"e", 0}};
  // Keys come from the window's events, which the host's pump hands on.
  auto liveKeys = [&] {
    PassInput live;
    EXPECT_TRUE(host.pumpEvents());
    EXPECT_TRUE(host.liveInput().next(live));
    return live.keys;
  };
  for (const Press& press : presses) {
    ASSERT_EQ(std::system((std::string("xdotool keydown ") + press.xKey).c_str()), 0);
    // An unmapped key changes nothing, so give its events time to arrive.
    if (press.bit == 0) SDL_Delay(200);
    EXPECT_TRUE(waitUntil([&] { return liveKeys() == press.bit; })) << press.xKey << " gave " << +liveKeys();
    ASSERT_EQ(std::system((std::string("xdotool keyup ") + press.xKey).c_str()), 0);
    EXPECT_TRUE(waitUntil([&] { return liveKeys() == 0; })) << press.xKey << " released";
  }
}

// A key or button that goes down and up again between two passes still
// reaches the next pass, for that pass only.
TEST_F(WindowHost, ATapShorterThanAPassCountsForOnePass) {
  using namespace platform;
  auto push = [&](Uint32 type, auto fill) {
    SDL_Event event{};
    event.type = type;
    fill(event);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  };
  auto key = [&](Uint32 type, SDL_Scancode code) {
    push(type, [&](SDL_Event& e) {
      e.key.windowID = SDL_GetWindowID(window);
      e.key.keysym.scancode = code;
    });
  };
  auto button = [&](Uint32 type, Uint8 which) {
    push(type, [&](SDL_Event& e) {
      e.button.windowID = SDL_GetWindowID(window);
      e.button.button = which;
    });
  };
  auto pass = [&] {
    PassInput live;
    EXPECT_TRUE(host.pumpEvents());
    EXPECT_TRUE(host.liveInput().next(live));
    return live;
  };
  pass();
  key(SDL_KEYDOWN, SDL_SCANCODE_W);
  key(SDL_KEYUP, SDL_SCANCODE_W);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
  const PassInput tapped = pass();
  EXPECT_EQ(tapped.keys, kBitW);
  EXPECT_EQ(tapped.buttons, 1);
  const PassInput after = pass();
  EXPECT_EQ(after.keys, 0);
  EXPECT_EQ(after.buttons, 0);
}

// A practice binding on a game key with Shift ("Shift+D" restarts) takes
// that press; D's release still ends the walk it began.
TEST_F(WindowHost, APracticeBindingNeverKeepsAGameKeyDown) {
  using namespace platform;
  Controls controls = defaultControls();
  controls[PracticeAction::Restart].keys = {"Shift+D"};
  host.setControls(controls);
  host.setPracticeKeys(true);
  auto key = [&](Uint32 type, Uint16 mod) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = SDL_GetWindowID(window);
    event.key.keysym.scancode = SDL_SCANCODE_D;
    event.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  };
  auto pass = [&] {
    PassInput live;
    EXPECT_TRUE(host.pumpEvents());
    EXPECT_TRUE(host.liveInput().next(live));
    return live.keys;
  };
  pass();
  key(SDL_KEYDOWN, KMOD_NONE);
  EXPECT_EQ(pass(), kBitD);
  key(SDL_KEYUP, KMOD_NONE);
  key(SDL_KEYDOWN, KMOD_LSHIFT);
  EXPECT_EQ(pass(), 0) << "Shift+D is the practice mode's";
  EXPECT_EQ(host.takePracticeInput().pressed, std::vector<PracticeAction>{PracticeAction::Restart});
  key(SDL_KEYUP, KMOD_LSHIFT);
  key(SDL_KEYDOWN, KMOD_NONE);
  key(SDL_KEYDOWN, KMOD_LSHIFT);  // Shift while D walks: the restart, D still held
  EXPECT_EQ(pass(), kBitD);
  key(SDL_KEYUP, KMOD_LSHIFT);
  EXPECT_EQ(pass(), 0) << "D's release with Shift held reaches the game";
  EXPECT_FALSE(host.takePracticeInput().isHeld(PracticeAction::Restart));
}

// The editor on, its keys and clicks are its own: Ctrl+Z is its undo and
// none of the game's keys; a click between two looks counts once; the
// pointer is in the picture's coordinates. Off, the game's input is as it
// always was, and a key the game held is let go with the editor on too.
TEST_F(WindowHost, TheEditorHasTheKeysAndTheMouseOnlyWhileItIsOn) {
  using namespace platform;
  const Uint32 id = SDL_GetWindowID(window);
  auto push = [&](SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); };
  auto key = [&](Uint32 type, SDL_Scancode code, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = id;
    event.key.keysym.scancode = code;
    event.key.keysym.mod = mod;
    push(event);
  };
  // The picture sits in the middle of a larger window, as it does scaled or
  // in fullscreen: 160 and 120 pixels of border.
  SDL_SetWindowSize(window, 960, 720);
  ASSERT_TRUE(waitUntil([&] {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    return w == 960 && h == 720;
  }));
  SDL_WarpMouseInWindow(window, 160 + 300, 120 + 200);
  auto click = [&](Uint32 type) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = id;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 160 + 300;
    event.button.y = 120 + 200;
    push(event);
  };
  auto pass = [&] {
    PassInput live;
    EXPECT_TRUE(host.pumpEvents());
    EXPECT_TRUE(host.liveInput().next(live));
    return live;
  };
  ASSERT_TRUE(waitUntil([&] { return pass().mouseX == 300; })) << "the pointer never reached the window";
  // Off, as always: the game has the keys and the click, the editor nothing.
  const auto gameAsAlways = [&](const char* when) {
    SCOPED_TRACE(when);
    key(SDL_KEYDOWN, SDL_SCANCODE_D);
    click(SDL_MOUSEBUTTONDOWN);
    click(SDL_MOUSEBUTTONUP);
    const PassInput input = pass();
    EXPECT_EQ(input.keys, kBitD);
    EXPECT_EQ(input.buttons, 1);
    EXPECT_EQ(input.mouseX, 300);
    EXPECT_EQ(input.mouseY, 200);
    EXPECT_EQ(host.takeEditorInput(), EditorInput{});
  };
  gameAsAlways("before the editor");
  host.setEditorKeys(true);
  key(SDL_KEYUP, SDL_SCANCODE_D);  // held from play: let go in the game too
  EXPECT_EQ(pass().keys, 0);
  key(SDL_KEYDOWN, SDL_SCANCODE_Z, KMOD_LCTRL);
  key(SDL_KEYUP, SDL_SCANCODE_Z, KMOD_LCTRL);
  key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  click(SDL_MOUSEBUTTONDOWN);
  click(SDL_MOUSEBUTTONUP);
  const PassInput game = pass();
  EXPECT_EQ(game.keys, 0) << "Escape reached the game";
  EXPECT_EQ(game.buttons, 0) << "the click reached the game";
  EditorInput taken = host.takeEditorInput();
  EXPECT_EQ(taken.pressed, (std::vector{EditorAction::Undo, EditorAction::Quit}));
  EXPECT_EQ(taken.left, (MouseButton{false, true, true}));
  EXPECT_EQ(taken.mouseX, 300);
  EXPECT_EQ(taken.mouseY, 200);
  pass();
  taken = host.takeEditorInput();
  EXPECT_TRUE(taken.pressed.empty());
  EXPECT_EQ(taken.left, MouseButton{}) << "a click counted twice";
  host.setEditorKeys(false);
  gameAsAlways("after the editor");
  key(SDL_KEYUP, SDL_SCANCODE_D);
}

TEST_F(WindowHost, WaitsWithoutSpinningWhileAnotherWindowHasTheFocus) {
  ASSERT_TRUE(host.pumpEvents());
  SDL_Window* other = SDL_CreateWindow("other", 0, 0, 100, 100, SDL_WINDOW_SHOWN);
  ASSERT_NE(other, nullptr) << SDL_GetError();
  SDL_SetWindowInputFocus(other);
  if (!waitUntil([&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) == 0; })) {
    SDL_DestroyWindow(other);
    GTEST_SKIP() << "this X server does not move the focus";
  }

  // Only a close gets the game going again while it is inactive.
  std::thread closer([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  const auto wallStart = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  const bool result = host.pumpEvents();
  const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  closer.join();
  SDL_DestroyWindow(other);

  EXPECT_FALSE(result);
  EXPECT_GE(wall, 0.25);
  EXPECT_LT(cpu, wall / 2) << "busy-waited for the focus";
  EXPECT_FALSE(host.present());
}

}  // namespace

namespace {

using testing_support::VirtualPad;

class ControllerHost : public WindowHost {
 protected:
  // One pass: the window's events handed on, then the pass's input.
  PassInput pass() {
    PassInput live;
    EXPECT_TRUE(host.pumpEvents());
    EXPECT_TRUE(host.liveInput().next(live));
    return live;
  }
  const platform::GamepadInput& pads() {
    return static_cast<platform::LiveInput&>(host.liveInput()).gamepads();
  }
  bool padDrives() {
    return waitUntilPassed([&] { return !pads().driverName().empty(); });
  }
  bool waitUntilPassed(const std::function<bool()>& done) {
    for (int i = 0; i < 300; ++i) {
      pass();
      if (done()) return true;
      SDL_Delay(5);
    }
    return false;
  }
  // Puts the mouse over the picture at (x, y) and lets the host see it.
  void mouseAt(int x, int y) {
    SDL_WarpMouseInWindow(window, x, y);
    ASSERT_TRUE(waitUntilPassed([&] {
      const PassInput p = pass();
      return p.mouseX == x && p.mouseY == y;
    }));
  }
};

TEST_F(ControllerHost, ButtonsSticksAndTriggersAreTheGamesKeysAndLeftButton) {
  using namespace platform;
  VirtualPad pad;
  ASSERT_TRUE(pad.attached()) << SDL_GetError();
  ASSERT_TRUE(padDrives()) << "the controller was not taken up";
  struct Case {
    const char* what;
    std::function<void(bool)> hold;
    std::uint8_t keys, buttons;
  } const cases[] = {
      {"d-pad left walks left", [&](bool on) { pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, on); }, kBitA, 0},
      {"d-pad right walks right", [&](bool on) { pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, on); }, kBitD,
       0},
      {"left stick pushed left", [&](bool on) { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, on ? -30000 : 0); },
       kBitA, 0},
      {"left stick pushed right", [&](bool on) { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, on ? 20000 : 0); },
       kBitD, 0},
      {"left stick resting a third over",
       [&](bool on) { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, on ? 11000 : 0); }, 0, 0},
      {"bottom face button jumps", [&](bool on) { pad.button(SDL_CONTROLLER_BUTTON_A, on); }, kBitSpace, 0},
      {"left face button clears", [&](bool on) { pad.button(SDL_CONTROLLER_BUTTON_X, on); }, kBitQ, 0},
      {"Start is Enter", [&](bool on) { pad.button(SDL_CONTROLLER_BUTTON_START, on); }, kBitEnter, 0},
      {"Back is Escape", [&](bool on) { pad.button(SDL_CONTROLLER_BUTTON_BACK, on); }, kBitEscape, 0},
      {"right trigger places",
       [&](bool on) { pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, on ? 32767 : -32768); }, 0, 1},
      {"right shoulder places", [&](bool on) { pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, on); }, 0, 1},
      {"the top face button is nothing", [&](bool on) { pad.button(SDL_CONTROLLER_BUTTON_Y, on); }, 0, 0},
  };
  for (const Case& c : cases) {
    c.hold(true);
    // An unbound one sets nothing: it is watched for as many passes.
    const bool bound = c.keys != 0 || c.buttons != 0;
    bool seen = false;
    for (int i = 0; i < 20 && !seen; ++i) {
      const PassInput p = pass();
      seen = bound && p.keys == c.keys && p.buttons == c.buttons;
      if (!bound) {
        EXPECT_EQ(p.keys | p.buttons, 0) << c.what;
      }
    }
    if (bound) {
      EXPECT_TRUE(seen) << c.what;
    }
    c.hold(false);
    EXPECT_TRUE(waitUntilPassed([&] {
      const PassInput p = pass();
      return p.keys == 0 && p.buttons == 0;
    })) << c.what
        << ": not let go";
  }
  // The d-pad let go while the stick still pushes the same way: still walking.
  pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  pass();
  pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  pass();
  EXPECT_EQ(pass().keys, kBitA);
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  pass();
  EXPECT_EQ(pass().keys, 0);
}

TEST_F(ControllerHost, TheRightStickMovesTheCursorByItsSpeedEachPassWhateverThePacing) {
  using namespace platform;
  VirtualPad pad;
  ASSERT_TRUE(pad.attached()) << SDL_GetError();
  ASSERT_TRUE(padDrives());
  const CursorFeel feel;
  mouseAt(100, 200);
  // A resting stick a little off the middle: within the deadzone, no drift.
  pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 5000);
  pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, -5000);
  for (int i = 0; i < 60; ++i) {
    const PassInput p = pass();
    ASSERT_EQ(p.mouseX, 100) << "drift at pass " << i;
    ASSERT_EQ(p.mouseY, 200) << "drift at pass " << i;
  }
  // Full right: the speed a pass, counted in passes, fast or slow.
  pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
  pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  int x = pass().mouseX;  // the pass that sees the push
  const int fullStep = static_cast<int>(feel.speed);
  for (const int delayMs : {0, 40}) {
    const int from = x;
    for (int i = 0; i < 10; ++i) {
      SDL_Delay(delayMs);
      x = pass().mouseX;
    }
    EXPECT_EQ(x - from, 10 * fullStep) << "with " << delayMs << " ms between passes";
  }
  // The precise button slows it to its factor.
  pad.button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
  pass();
  x = pass().mouseX;
  for (int i = 0; i < 20; ++i) pass();
  const int precise = pass().mouseX - x;
  EXPECT_NEAR(precise, 21 * feel.speed * feel.precision, 1.0);
  pad.button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
  // Stopped at the picture's edge, however long it is held.
  for (int i = 0; i < 100; ++i) pass();
  EXPECT_EQ(pass().mouseX, kScreenWidth - 1);
  // The mouse takes the cursor back when it moves.
  pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  mouseAt(300, 100);
  EXPECT_EQ(pass().mouseX, 300);
}

TEST_F(ControllerHost, AKeyBoundToPreciseSlowsTheStickToo) {
  using namespace platform;
  Controls controls = defaultControls();
  controls[GameAction::Precise].keys = {"Left Shift"};
  host.setControls(controls);
  VirtualPad pad;
  ASSERT_TRUE(pad.attached()) << SDL_GetError();
  ASSERT_TRUE(padDrives());
  mouseAt(100, 200);
  const auto shift = [&](Uint32 type) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = SDL_GetWindowID(window);
    event.key.keysym.scancode = SDL_SCANCODE_LSHIFT;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  };
  const CursorFeel feel;
  pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  int x = pass().mouseX;
  for (const bool held : {true, false}) {
    shift(held ? SDL_KEYDOWN : SDL_KEYUP);
    pass();
    x = pass().mouseX;
    for (int i = 0; i < 8; ++i) pass();
    const int moved = pass().mouseX - x;
    EXPECT_NEAR(moved, 9 * feel.speed * (held ? feel.precision : 1.0), 1.0)
        << (held ? "Shift held" : "let go");
    x += moved;
  }
  pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
}

TEST_F(ControllerHost, ButtonsBoundToPracticeActionsActOnlyInThePracticeMode) {
  using namespace platform;
  Controls controls = defaultControls();
  controls[PracticeAction::Pause].buttons = {"y"};
  controls[PracticeAction::Rewind].buttons = {"lefttrigger"};
  controls[GameAction::Precise].buttons = {"leftshoulder"};
  host.setControls(controls);
  VirtualPad pad;
  ASSERT_TRUE(pad.attached()) << SDL_GetError();
  ASSERT_TRUE(padDrives());
  pad.button(SDL_CONTROLLER_BUTTON_Y, true);
  pass();
  EXPECT_TRUE(host.takePracticeInput().pressed.empty())
      << "a practice button acted outside the practice mode";
  pad.button(SDL_CONTROLLER_BUTTON_Y, false);
  pass();
  host.setPracticeKeys(true);
  pad.button(SDL_CONTROLLER_BUTTON_Y, true);
  pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  pass();
  PracticeInput taken = host.takePracticeInput();
  std::sort(taken.pressed.begin(), taken.pressed.end());  // SDL's order of a pass's events is its own
  EXPECT_EQ(taken.pressed, (std::vector{PracticeAction::Rewind, PracticeAction::Pause}));
  EXPECT_TRUE(taken.isHeld(PracticeAction::Rewind));
  // Held, it acts once; let go, it is held no more.
  pass();
  EXPECT_TRUE(host.takePracticeInput().pressed.empty());
  pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
  pass();
  EXPECT_FALSE(host.takePracticeInput().isHeld(PracticeAction::Rewind));
  // The game's keys are not set by them.
  EXPECT_EQ(pass().keys, 0);
}

TEST_F(ControllerHost, AControllerPluggedInIsTakenUpAndOnePulledOutLetsGo) {
  using namespace platform;
  VirtualPad first;
  ASSERT_TRUE(first.attached()) << SDL_GetError();
  ASSERT_TRUE(padDrives());
  std::optional<VirtualPad> second;
  second.emplace();
  ASSERT_TRUE(second->attached());
  for (int i = 0; i < 5; ++i) pass();
  // The first drives; the second waits.
  second->button(SDL_CONTROLLER_BUTTON_A, true);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pass().keys, 0);
  second->button(SDL_CONTROLLER_BUTTON_A, false);
  first.button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(waitUntilPassed([&] { return pass().keys == kBitSpace; }));
  // Pulled out while held: let go, and play goes on at once.
  const Uint64 before = SDL_GetTicks64();
  first.unplug();
  EXPECT_TRUE(waitUntilPassed([&] { return pass().keys == 0; }));
  EXPECT_LT(SDL_GetTicks64() - before, 2000u);
  // The second drives now.
  second->button(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_TRUE(waitUntilPassed([&] { return pass().keys == kBitEnter; }));
  second->button(SDL_CONTROLLER_BUTTON_START, false);
  second.reset();
  EXPECT_TRUE(waitUntilPassed([&] { return pads().driverName().empty(); }));
  EXPECT_EQ(pass().keys, 0);
}

}  // namespace
