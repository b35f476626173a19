// How the host sorts the window's events: which draw the picture again,
// which let go of held keys, which keys work the window.

#include "platform/sdl/window_events.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using platform::WindowKey;

// SDL reads the window member of the event union only under the type SDL_WINDOWEVENT, so both
// fields are set together. No windowID is filled in, so these events suit only checks that don't
// ask which window they belong to.
SDL_Event windowEvent(SDL_WindowEventID what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

// Only the scancode is filled in, not the keycode, so the rows built from this pass only if keys
// are recognised by scancode. The mod argument is a bit mask, and a nonzero repeat marks the
// auto-repeat of a held key.
SDL_Event key(Uint32 type, SDL_Scancode code, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.scancode = code;
  event.key.keysym.mod = mod;
  event.key.repeat = repeat;
  return event;
}

// Each row goes through all three sorters, so it also pins what an event must not do: losing focus
// reports lostFocus but neither a repaint nor a window key.
TEST(WindowEvents, EachEventIsSortedAsTheHostActsOnIt) {
  // A quit needs nothing but its type, and the same event serves again for isClose after the loop.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  struct Case {
    const char* what;
    SDL_Event event;
    bool repaint;
    bool lostFocus;
    WindowKey key;
  } const cases[] = {
      {"uncovered", windowEvent(SDL_WINDOWEVENT_EXPOSED), true, false, WindowKey::None},
      {"shown", windowEvent(SDL_WINDOWEVENT_SHOWN), true, false, WindowKey::None},
      {"restored", windowEvent(SDL_WINDOWEVENT_RESTORED), true, false, WindowKey::None},
      {"resized", windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), true, false, WindowKey::None},
      {"maximised", windowEvent(SDL_WINDOWEVENT_MAXIMIZED), true, false, WindowKey::None},
      {"moved", windowEvent(SDL_WINDOWEVENT_MOVED), false, false, WindowKey::None},
      {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED), false, false, WindowKey::None},
      {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), false, true, WindowKey::None},
      {"focus gained", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), false, false, WindowKey::None},
      {"F11", key(SDL_KEYDOWN, SDL_SCANCODE_F11), false, false, WindowKey::Fullscreen},
      {"Alt+Enter", key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT), false, false, WindowKey::Fullscreen},
      {"Alt+keypad Enter", key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, KMOD_RALT), false, false,
       WindowKey::Fullscreen},
      {"Enter is the game's", key(SDL_KEYDOWN, SDL_SCANCODE_RETURN), false, false, WindowKey::None},
      {"F12", key(SDL_KEYDOWN, SDL_SCANCODE_F12), false, false, WindowKey::Screenshot},
      {"F12's repeat", key(SDL_KEYDOWN, SDL_SCANCODE_F12, KMOD_NONE, 1), false, false, WindowKey::None},
      {"F12 let go", key(SDL_KEYUP, SDL_SCANCODE_F12), false, false, WindowKey::None},
      {"quit", quit, false, false, WindowKey::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::needsRepaint(c.event), c.repaint) << c.what;
    EXPECT_EQ(platform::lostFocus(c.event), c.lostFocus) << c.what;
    // F12 with repeat 0 gives Screenshot and with repeat 1 gives None, so holding the key counts
    // once.
    EXPECT_EQ(platform::windowKey(c.event), c.key) << c.what;
  }
  // A quit closes whatever window there is; a window's own close is seen
  // with a window (the window host's tests).
  EXPECT_TRUE(platform::isClose(quit, nullptr));
  // Escape arrives as an ordinary key press, which must not count as a close.
  EXPECT_FALSE(platform::isClose(key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), nullptr));
}

}  // namespace
