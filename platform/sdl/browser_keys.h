#pragma once
// The keys as the browser names them: a page is handed KeyboardEvent.code,
// the physical key's name ("KeyA", "Digit1", "Space", "BracketLeft"), where
// the desktop has SDL's scancode of the same key.

#include <SDL.h>

#include <vector>

#include "platform/pure/controls.h"

namespace platform {

// The browser's code of the key SDL calls `scancode`, or nullptr for one
// the game has no use for in a page (the function keys, media keys).
const char* browserCodeOf(SDL_Scancode scancode);

struct BrowserKey {
  const char* code;
  SDL_Scancode scancode;
  // An editor key bound with Ctrl: with Ctrl held it is the editor's, not
  // the browser's shortcut (Ctrl+Z undoes, Ctrl+S saves the level).
  bool ctrl = false;
};

// The keys a page takes from the browser: every key the controls bind to a
// game action, with `practice` to a practice action ("Shift+1" as 1, which
// the page hands over with Shift), and with `editor` to an editor action,
// F1 to F10 among them. Each once; none the window takes for itself (F11
// and F12 stay the browser's).
std::vector<BrowserKey> browserKeys(const Controls& controls, bool practice, bool editor = false);

}  // namespace platform
