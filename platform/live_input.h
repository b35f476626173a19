#pragma once
// The real keyboard and mouse of the game window, read when asked.

#include "platform/input.h"

struct SDL_Window;

namespace platform {

class LiveInput final : public InputSource {
 public:
  void attach(SDL_Window* window) { window_ = window; }
  // The keys held and the mouse now; always true (the window's close is seen
  // by the host's event pump, not here). Nothing is held without a window.
  bool next(PassInput& input) override;

 private:
  SDL_Window* window_ = nullptr;
};

}  // namespace platform
