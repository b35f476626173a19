#pragma once
// The real keyboard and mouse of the game window. Keys and buttons come from
// the window's events, so that no tap is lost between two passes; the
// pointer's place is read when the pass asks.

#include "platform/input.h"
#include "platform/tap_latch.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

class LiveInput final : public InputSource {
 public:
  void attach(SDL_Window* window);
  // Every event the window's pump takes goes through here.
  void handle(const SDL_Event& event);
  // Held keys and buttons, with the taps since the last pass, and the mouse
  // now; always true (the window's close is seen by the host's event pump,
  // not here). Nothing is held without a window.
  bool next(PassInput& input) override;

 private:
  SDL_Window* window_ = nullptr;
  TapLatch keys_;
  TapLatch buttons_;
};

}  // namespace platform
