#pragma once
// Where the practice mode's actions come from: the practice keys, looked
// for in the window's events only while the practice mode has them on, and
// the controller's buttons the controls bind to practice actions, which
// count only then too.

#include <SDL.h>

#include "platform/pure/controls.h"
#include "platform/sdl/gamepad_input.h"
#include "platform/sdl/practice_keys.h"

namespace platform {

class PracticeRoute {
 public:
  void setControls(const Controls& controls) { keys_.setControls(controls); }
  void setOn(bool on) { on_ = on; }
  // true: the event is a practice key's press, which neither the game nor
  // the window sees. A lost focus lets go of the keys held.
  bool take(const SDL_Event& event);
  // The actions pressed since the last look, and those held now, the
  // controller's among them.
  PracticeInput take(GamepadInput& pads);

 private:
  bool on_ = false;
  PracticeKeys keys_;
  PracticeInput input_;  // the keys' since the last look
};

}  // namespace platform
