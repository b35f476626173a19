#include "platform/sdl/practice_route.h"

#include "platform/sdl/window_events.h"

namespace platform {

bool PracticeRoute::take(const SDL_Event& event) {
  if (on_ && keys_.note(event, input_)) return true;
  if (lostFocus(event)) input_.held = 0;
  return false;
}

PracticeInput PracticeRoute::take(GamepadInput& pads) {
  PracticeInput taken = input_;
  input_.pressed.clear();
  // Taken also while off, so that no press waits to act once it is on.
  const PracticeInput pad = pads.takePractice();
  if (!on_) return taken;
  taken.pressed.insert(taken.pressed.end(), pad.pressed.begin(), pad.pressed.end());
  taken.held |= pad.held;
  return taken;
}

}  // namespace platform
