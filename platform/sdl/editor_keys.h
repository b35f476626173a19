#pragma once
// Which physical key, with which of Ctrl and Shift, is which editor action,
// as the controls bind them (the defaults: the editor rows of
// platform/actions.h).

#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/actions.h"
#include "platform/pure/controls.h"

namespace platform {

class EditorKeys {
 public:
  EditorKeys() { setControls(defaultControls()); }
  void setControls(const Controls& controls);
  // The action a key press is, if any. The key's binding with the Ctrl and
  // Shift held wins; with Shift held, one without Shift acts all the same
  // (Shift+Delete deletes), but Ctrl is never left out (Ctrl+1 is no group).
  // With Alt or the system key held it is none (those are other
  // shortcuts). A key held down repeats only the actions that repeat.
  std::optional<EditorAction> actionOf(const SDL_KeyboardEvent& key) const;

 private:
  struct Key {
    SDL_Scancode scancode;
    bool ctrl, shift;
    EditorAction action;
  };
  std::vector<Key> keys_;
};

}  // namespace platform
