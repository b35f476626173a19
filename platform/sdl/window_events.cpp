#include "platform/sdl/window_events.h"

#include <SDL.h>

#include <string>

#include "platform/os/process.h"

namespace platform {

namespace {

// How often an inactive window looks at its events and state while it waits.
constexpr int kInactivePollMs = 20;

bool isWindowEvent(const SDL_Event& event, SDL_WindowEventID what) {
  return event.type == SDL_WINDOWEVENT && event.window.event == what;
}

}  // namespace

bool isClose(const SDL_Event& event, SDL_Window* window) {
  if (event.type == SDL_QUIT) return true;
  return isWindowEvent(event, SDL_WINDOWEVENT_CLOSE) && event.window.windowID == SDL_GetWindowID(window);
}

bool needsRepaint(const SDL_Event& event) {
  for (SDL_WindowEventID what : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED,
                                 SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_MAXIMIZED})
    if (isWindowEvent(event, what)) return true;
  return false;
}

bool lostFocus(const SDL_Event& event) {
  return isWindowEvent(event, SDL_WINDOWEVENT_FOCUS_LOST);
}

WindowKey windowKey(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN || event.key.repeat != 0) return WindowKey::None;
  const SDL_Keysym& key = event.key.keysym;
  for (const Action& action : actionsOf(ActionKind::Window))
    for (const char* name : action.keys) {
      const KeyChord chord = chordOf(name);
      if (SDL_GetScancodeFromName(std::string(chord.key).c_str()) == key.scancode &&
          (chord.modifier != "Alt" || (key.mod & KMOD_ALT) != 0))
        return static_cast<WindowKey>(action.index);
    }
  return WindowKey::None;
}

bool windowActive(SDL_Window* window) {
  const Uint32 flags = SDL_GetWindowFlags(window);
  return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0;
}

Pumped pumpWindowEvents(SDL_Window* window, bool waitWhileInactive,
                        const std::function<bool(const SDL_Event&)>& handle) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0)
    if (!handle(event)) return Pumped::Closed;
  if (!waitWhileInactive || windowActive(window)) return Pumped::Active;
  while (!windowActive(window)) {
    // Polls and sleeps rather than waiting in SDL_WaitEventTimeout: a close
    // that arrives during SDL's wait makes it send itself a wake-up on a
    // second X connection to a window about to be destroyed, and Xlib ends
    // the program on the BadWindow that follows. Polling also sees the state
    // changes SDL settles a little after their events (a lost focus, for one).
    while (SDL_PollEvent(&event) != 0)
      if (!handle(event)) return Pumped::Closed;
    // A stop request ends the run at once, also while the game stands still.
    if (!sleepUnlessStopped(kInactivePollMs)) return Pumped::Closed;
  }
  return Pumped::WasWaiting;
}

}  // namespace platform
