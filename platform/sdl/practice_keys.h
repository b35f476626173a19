#pragma once
// Which physical key is which practice action, as the controls bind them
// (the defaults: the practice rows of platform/actions.h).

#include <SDL.h>

#include <vector>

#include "platform/actions.h"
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
