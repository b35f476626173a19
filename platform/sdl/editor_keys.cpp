/*
 * Keeps a flat list of scancodes with their modifiers and actions, which setControls() rebuilds
 * whole and actionOf() searches in order for each key press.
 */
#include "platform/sdl/editor_keys.h"

#include <string>

namespace platform {

void EditorKeys::setControls(const Controls& controls) {
  keys_.clear();
  for (std::size_t a = 0; a < kEditorActions; ++a) {
    const auto action = static_cast<EditorAction>(a);
    for (const std::string& name : controls[action].keys) {
      const Chord chord = splitChord(name);
      // Physical keys, so that the layout does not move them.
      const SDL_Scancode scancode = SDL_GetScancodeFromName(chord.key.c_str());
      // A name SDL does not know is left out, so its action just has one key fewer.
      if (scancode != SDL_SCANCODE_UNKNOWN) keys_.push_back({scancode, chord.ctrl, chord.shift, action});
    }
  }
}

std::optional<EditorAction> EditorKeys::actionOf(const SDL_KeyboardEvent& key) const {
  if (key.type != SDL_KEYDOWN || (key.keysym.mod & (KMOD_ALT | KMOD_GUI)) != 0) return std::nullopt;
  const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  const Key* found = nullptr;
  for (const Key& k : keys_) {
    if (k.scancode != key.keysym.scancode || k.ctrl != ctrl) continue;
    if (k.shift == shift) {
      found = &k;
      break;
    }
    // Only a fallback, so the search goes on: an exact match later in the list still replaces it,
    // while among several fallbacks the first one stays.
    if (!k.shift && found == nullptr) found = &k;  // Shift held, bound without it
  }
  if (found == nullptr) return std::nullopt;
  if (key.repeat != 0 && platform::actionOf(found->action).held != Held::Repeats) return std::nullopt;
  return found->action;
}

}  // namespace platform
