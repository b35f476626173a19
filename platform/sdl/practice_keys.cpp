#include "platform/sdl/practice_keys.h"

#include <string>

namespace platform {

namespace {

std::uint32_t bit(PracticeAction action) {
  return 1u << static_cast<int>(action);
}

}  // namespace

void PracticeKeys::setControls(const Controls& controls) {
  keys_.clear();
  for (std::size_t a = 0; a < kPracticeActions; ++a) {
    const auto action = static_cast<PracticeAction>(a);
    for (const std::string& name : controls[action].keys) {
      const BoundKey bound = splitShift(name);
      // Physical keys, so that the layout does not move them.
      const SDL_Scancode scancode = SDL_GetScancodeFromName(bound.key.c_str());
      if (scancode != SDL_SCANCODE_UNKNOWN) keys_.push_back({scancode, bound.shift, action});
    }
  }
}

const PracticeKeys::Key* PracticeKeys::find(SDL_Scancode scancode, bool shift) const {
  const Key* plain = nullptr;
  for (const Key& k : keys_) {
    if (k.scancode != scancode) continue;
    if (k.shift == shift) return &k;
    if (!k.shift) plain = &k;
  }
  return shift ? plain : nullptr;
}

bool PracticeKeys::note(const SDL_Event& event, PracticeInput& input) const {
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
  const SDL_Keysym& key = event.key.keysym;
  // Ctrl, Alt and the system key make other shortcuts; they stay out.
  if ((key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0 && event.type == SDL_KEYDOWN) return false;
  if (event.type == SDL_KEYUP) {
    // A release goes on to the game too: with "Shift+D" bound, D's release is
    // also the end of a walk, and a key the game does not hold lets go of nothing.
    for (const Key& k : keys_)
      if (k.scancode == key.scancode) input.held &= ~bit(k.action);
    return false;
  }
  const Key* k = find(key.scancode, (key.mod & KMOD_SHIFT) != 0);
  if (k == nullptr) return false;
  if (event.key.repeat == 0) input.pressed.push_back(k->action);
  input.held |= bit(k->action);
  return true;
}

}  // namespace platform
