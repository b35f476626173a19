#pragma once
// Which physical key is which practice action, as the controls bind them:
// by default 1-4 load a slot, Shift+1-4 save it, Backspace undoes the last
// load, R rewinds while held, P pauses, N steps a pass (held: at the current
// speed), [ and ] slow down and speed up, T restarts the stage, G goes to the
// next stage.

#include <SDL.h>

#include <vector>

#include "platform/host.h"
#include "platform/pure/controls.h"

namespace platform {

class PracticeKeys {
 public:
  PracticeKeys() { setControls(defaultControls()); }
  void setControls(const Controls& controls);
  // Notes a key event in `input` when it is a practice key. true: a press
  // the practice mode took; false: the event is also the game's or the
  // window's (every release is, so that no other action's release is lost).
  bool note(const SDL_Event& event, PracticeInput& input) const;

 private:
  struct Key {
    SDL_Scancode scancode;
    bool shift;  // bound as "Shift+…"
    PracticeAction action;
  };
  // With Shift held a "Shift+" binding of the key wins, and a key bound
  // without it acts all the same (Shift+R rewinds too).
  const Key* find(SDL_Scancode scancode, bool shift) const;
  std::vector<Key> keys_;
};

}  // namespace platform
