#pragma once
// The real keyboard, mouse and game controllers of the game window. Keys,
// buttons and the pointer come from the window's events, so that no tap,
// click or pointer warp is lost between two passes. The pointer is given in
// the picture's 640x480 coordinates however the window scales it; the right
// stick moves it from where it is, until the mouse moves again.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/canvas.h"
#include "platform/input.h"
#include "platform/pure/controls.h"
#include "platform/pure/picture_fit.h"
#include "platform/pure/tap_latch.h"
#include "platform/sdl/gamepad_input.h"

struct SDL_Window;

namespace platform {

class LiveInput final : public InputSource {
 public:
  LiveInput();
  void attach(SDL_Window* window);
  // The keys and controller buttons of each action, and the stick's feel.
  void setControls(const Controls& controls);
  // Takes up game controllers, those attached now and later; false when SDL
  // cannot (the game plays on with keys and mouse).
  bool startControllers();
  void stopControllers();
  const GamepadInput& gamepads() const { return pads_; }
  GamepadInput& gamepads() { return pads_; }
  // Every event the window's pump takes goes through here, but for those
  // another route takes alone (the editor's clicks): their place goes
  // through notePointer.
  void handle(const SDL_Event& event);
  void notePointer(const SDL_Event& event);
  // Where the mouse is in the picture's coordinates, however the window
  // scales it (the stick's cursor left out); 0, 0 without a window.
  Point pointerInPicture() const;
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
  // Each bound key's scancode, with the key bit it sets (or 0), the mouse
  // button bit (a key bound to placing a foothold), and whether it slows the
  // stick's cursor.
  struct KeyBinding {
    int scancode;
    std::uint8_t key;
    std::uint8_t button;
    bool precise;
  };
  bool preciseKey_ = false;
  std::vector<KeyBinding> keyBindings_;
  GamepadInput pads_;
  // Where the stick has put the cursor, in the picture; the stick drives
  // from its first move until the mouse moves.
  Point stickAt_;
  bool stickDrives_ = false;
  bool mouseMoved_ = false;
};

}  // namespace platform
