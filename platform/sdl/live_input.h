#pragma once
// The real keyboard and mouse of the game window. Keys, buttons and the
// pointer come from the window's events, so that no tap, click or pointer
// warp is lost between two passes. The pointer is given in the picture's
// 640x480 coordinates however the window scales it.

#include "platform/input.h"
#include "platform/pure/picture_fit.h"
#include "platform/pure/tap_latch.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

class LiveInput final : public InputSource {
 public:
  void attach(SDL_Window* window);
  // Every event the window's pump takes goes through here.
  void handle(const SDL_Event& event);
  // Held keys and buttons, with the taps since the last pass, and where the
  // pointer is; always true (the window's close is seen by the host's event pump,
  // not here). Nothing is held without a window.
  bool next(PassInput& input) override;

 private:
  // Where the pointer is in the window's own units. Outside the window (no
  // events come) it is read from the desktop's pointer, as the game always
  // saw it there: beyond the picture's edges.
  Point pointerInWindow() const;

  SDL_Window* window_ = nullptr;
  Point pointer_;  // the last place an event gave
  bool pointerSeen_ = false;
  TapLatch keys_;
  TapLatch buttons_;
};

}  // namespace platform
