#include "platform/sdl/practice_keys.h"

#include <SDL.h>

namespace platform {

namespace {

struct Binding {
  SDL_Scancode scancode;
  PracticeAction plain;
  PracticeAction shifted;
};

// Physical keys, so that the layout does not move them.
constexpr Binding kBindings[] = {
    {SDL_SCANCODE_1, PracticeAction::Load1, PracticeAction::Save1},
    {SDL_SCANCODE_2, PracticeAction::Load2, PracticeAction::Save2},
    {SDL_SCANCODE_3, PracticeAction::Load3, PracticeAction::Save3},
    {SDL_SCANCODE_4, PracticeAction::Load4, PracticeAction::Save4},
    {SDL_SCANCODE_BACKSPACE, PracticeAction::UndoLoad, PracticeAction::UndoLoad},
    {SDL_SCANCODE_R, PracticeAction::Rewind, PracticeAction::Rewind},
    {SDL_SCANCODE_P, PracticeAction::Pause, PracticeAction::Pause},
    {SDL_SCANCODE_N, PracticeAction::Advance, PracticeAction::Advance},
    {SDL_SCANCODE_LEFTBRACKET, PracticeAction::Slower, PracticeAction::Slower},
    {SDL_SCANCODE_RIGHTBRACKET, PracticeAction::Faster, PracticeAction::Faster},
    {SDL_SCANCODE_T, PracticeAction::Restart, PracticeAction::Restart},
    {SDL_SCANCODE_G, PracticeAction::NextStage, PracticeAction::NextStage},
};

std::uint32_t bit(PracticeAction action) {
  return 1u << static_cast<int>(action);
}

}  // namespace

bool notePracticeKey(const SDL_Event& event, PracticeInput& input) {
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
  const SDL_Keysym& key = event.key.keysym;
  // Ctrl, Alt and the system key make other shortcuts; they stay out.
  if ((key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0 && event.type == SDL_KEYDOWN) return false;
  for (const Binding& b : kBindings) {
    if (b.scancode != key.scancode) continue;
    if (event.type == SDL_KEYUP) {
      input.held &= ~(bit(b.plain) | bit(b.shifted));
      return true;
    }
    const PracticeAction action = (key.mod & KMOD_SHIFT) != 0 ? b.shifted : b.plain;
    if (event.key.repeat == 0) input.pressed.push_back(action);
    input.held |= bit(action);
    return true;
  }
  return false;
}

}  // namespace platform
