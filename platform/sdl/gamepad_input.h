#pragma once
// Game controllers as the game's keys and mouse: their buttons, stick
// directions and triggers set the key bits and the left button the controls
// bind them to, and the right stick moves the cursor (StickCursor). The
// first controller attached drives; one plugged in later waits its turn,
// and one pulled out lets go of everything it held.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/actions.h"
#include "platform/pure/controls.h"
#include "platform/pure/stick_cursor.h"
#include "platform/pure/tap_latch.h"

namespace platform {

class GamepadInput {
 public:
  GamepadInput() = default;
  ~GamepadInput();
  GamepadInput(const GamepadInput&) = delete;
  GamepadInput& operator=(const GamepadInput&) = delete;

  void setControls(const Controls& controls) { controls_ = controls; }
  // Starts SDL's controller support (its events then come with the window's);
  // false when it cannot, and the game plays with keys and mouse.
  bool start();
  // Closes every controller.
  void stop();
  // Takes a controller event; false when the event is not one.
  bool handle(const SDL_Event& event);

  // The key bits and mouse buttons the next pass sees from the controller.
  std::uint8_t takeKeys() { return keys_.take(); }
  std::uint8_t takeButtons() { return buttons_.take(); }
  // The practice actions the controller's buttons pressed since the last
  // look and holds now (none unless the controls bind some).
  PracticeInput takePractice();
  // This pass's cursor move from the right stick; slower while the
  // controller's Precise is held, or `preciseKey` (a key bound to it).
  PixelStep cursorStep(bool preciseKey = false);
  // The name of the controller that drives, "" when none.
  std::string driverName() const;

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    std::uint32_t held = 0;  // a bit per bound name held: see press()
  };
  void open(int deviceIndex);
  void close(SDL_JoystickID id);
  // A button, stick direction or trigger went down or up on the driver.
  void press(const char* name, bool down);
  // A stick direction or trigger as a button: down past half way, up again
  // below 40 %, so that a stick resting near the line does not chatter.
  void axisAsButtons(SDL_GameControllerAxis axis, Sint16 value);
  void releaseAll();

  Controls controls_ = defaultControls();
  std::vector<Pad> pads_;  // in the order they came; the first drives
  std::vector<std::string> heldNames_;
  TapLatch keys_;
  TapLatch buttons_;
  PracticeInput practice_;
  bool precise_ = false;
  StickCursor stick_;
  bool up_ = false;
};

}  // namespace platform
