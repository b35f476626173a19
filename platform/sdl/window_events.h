#pragma once
// The game window's events as the host sorts them (a close, a picture to
// draw again, a lost focus, the window's own keys) and the pump that takes
// them, which waits while the window is inactive: a window without the focus
// stands still.

#include <cstddef>
#include <functional>

#include "platform/actions.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

// The event asks to close the program or this window.
bool isClose(const SDL_Event& event, SDL_Window* window);
// The window was uncovered, shown, restored, resized or maximised: its
// picture must be drawn again.
bool needsRepaint(const SDL_Event& event);
// The window lost the keyboard focus: a key let go elsewhere sends no event here.
bool lostFocus(const SDL_Event& event);

// Keys that work the window, never the game: the window's actions
// (platform/actions.h), in their order, or None.
enum class WindowKey { Fullscreen, Screenshot, None };
static_assert(static_cast<std::size_t>(WindowKey::None) == kWindowActions,
              "a WindowKey for each window action");
// The window's action whose key this is (F11 or Alt+Enter: fullscreen; F12:
// screenshot), as its row in platform/actions.h gives the keys: a key alone
// with any modifiers held, an "Alt+" key with Alt. Only the first press, not
// its repeats.
WindowKey windowKey(const SDL_Event& event);

// Has the keyboard focus and is not minimised.
bool windowActive(SDL_Window* window);

enum class Pumped {
  Closed,     // an event closed the window, or a stop request came while it waited
  Active,     // the window is active
  WasWaiting  // the window was inactive, and the game stood still until it was active again
};
// Hands every pending event to `handle` (false: the event closes the
// window). Then, unless `waitWhileInactive` is off, while the window is
// inactive, looks at its events now and then until it is active again.
Pumped pumpWindowEvents(SDL_Window* window, bool waitWhileInactive,
                        const std::function<bool(const SDL_Event&)>& handle);

}  // namespace platform
