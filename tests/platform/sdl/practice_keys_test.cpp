/*
 * Sends hand-built key events through PracticeKeys::note and checks its answer, true when a press
 * belongs to a practice action, along with the PracticeInput it fills. The bindings live in
 * PracticeKeys, while presses and holds gather in the caller's input. The same input must
 * therefore be passed for a key's press, repeat and release.
 */
#include "platform/sdl/practice_keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::PracticeAction;
using platform::PracticeInput;
using platform::PracticeKeys;

SDL_Event key(Uint32 type, SDL_Scancode code, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.scancode = code;
  event.key.keysym.mod = mod;
  event.key.repeat = repeat;
  return event;
}

// The action a key press gives, if any.
std::optional<PracticeAction> pressOf(const PracticeKeys& keys, SDL_Scancode code, Uint16 mod) {
  // A new input for each call keeps one case's press out of the next.
  PracticeInput input;
  if (!keys.note(key(SDL_KEYDOWN, code, mod), input)) return std::nullopt;
  EXPECT_EQ(input.pressed.size(), 1u);
  // The expectation above does not stop the test, so an empty list is caught here before its first
  // element is read.
  return input.pressed.empty() ? std::nullopt : std::optional(input.pressed[0]);
}

// A press with Shift looks for a Shift binding first and then for the plain key: Shift+1 is Save1,
// but Shift+R, with no binding of its own, is still Rewind. Ctrl has no such fallback.
TEST(PracticeKeys, EachKeyIsItsBoundActionWithShiftPreferringItsOwnBinding) {
  // Never given any controls, so it answers with the built-in bindings.
  PracticeKeys defaults;
  platform::Controls rebound = platform::defaultControls();
  rebound[PracticeAction::Pause].keys = {"F5", "Pause"};
  rebound[PracticeAction::Save1].keys = {"Shift+F1"};
  rebound[PracticeAction::Load1].keys = {"F1"};
  // An empty list unbinds the action; its default key does not come back.
  rebound[PracticeAction::Rewind].keys = {};
  PracticeKeys mine;
  mine.setControls(rebound);
  struct Case {
    const char* what;
    // A reference, so both PracticeKeys objects must outlive the table.
    const PracticeKeys& keys;
    SDL_Scancode code;
    Uint16 mod;
    std::optional<PracticeAction> action;
  } const cases[] = {
      {"1 loads", defaults, SDL_SCANCODE_1, KMOD_NONE, PracticeAction::Load1},
      {"Shift+1 saves", defaults, SDL_SCANCODE_1, KMOD_LSHIFT, PracticeAction::Save1},
      {"Shift+4 saves", defaults, SDL_SCANCODE_4, KMOD_RSHIFT, PracticeAction::Save4},
      {"Shift+R rewinds as R does", defaults, SDL_SCANCODE_R, KMOD_LSHIFT, PracticeAction::Rewind},
      {"[ slows", defaults, SDL_SCANCODE_LEFTBRACKET, KMOD_NONE, PracticeAction::Slower},
      {"Ctrl+1 is another shortcut", defaults, SDL_SCANCODE_1, KMOD_LCTRL, std::nullopt},
      {"A is the game's", defaults, SDL_SCANCODE_A, KMOD_NONE, std::nullopt},
      {"rebound: F5 pauses", mine, SDL_SCANCODE_F5, KMOD_NONE, PracticeAction::Pause},
      {"rebound: Pause pauses too", mine, SDL_SCANCODE_PAUSE, KMOD_NONE, PracticeAction::Pause},
      {"rebound: P no longer does", mine, SDL_SCANCODE_P, KMOD_NONE, std::nullopt},
      {"rebound: Shift+F1 saves", mine, SDL_SCANCODE_F1, KMOD_LSHIFT, PracticeAction::Save1},
      {"rebound: F1 loads", mine, SDL_SCANCODE_F1, KMOD_NONE, PracticeAction::Load1},
      {"rebound: 1 no longer loads", mine, SDL_SCANCODE_1, KMOD_NONE, std::nullopt},
      {"rebound: R unbound", mine, SDL_SCANCODE_R, KMOD_NONE, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(pressOf(c.keys, c.code, c.mod), c.action) << c.what;
}

TEST(PracticeKeys, AHeldKeyActsOnceAndIsHeldUntilLetGo) {
  PracticeKeys keys;
  PracticeInput input;
  ASSERT_TRUE(keys.note(key(SDL_KEYDOWN, SDL_SCANCODE_R), input));
  ASSERT_TRUE(keys.note(key(SDL_KEYDOWN, SDL_SCANCODE_R, KMOD_NONE, 1), input));  // the key's repeat
  // The repeat was taken as well, so the game does not see it, but it adds no second press.
  EXPECT_EQ(input.pressed.size(), 1u);
  EXPECT_TRUE(input.isHeld(PracticeAction::Rewind));
  // A release is noted and passed on: it may end a game key's hold too.
  EXPECT_FALSE(keys.note(key(SDL_KEYUP, SDL_SCANCODE_R), input));
  EXPECT_FALSE(input.isHeld(PracticeAction::Rewind));
  // Shift let go before the digit: the save it held is let go all the same.
  ASSERT_TRUE(keys.note(key(SDL_KEYDOWN, SDL_SCANCODE_2, KMOD_LSHIFT), input));
  EXPECT_TRUE(input.isHeld(PracticeAction::Save2));
  // This release carries no Shift. Looked up as plain 2 it would miss the Shift binding, so the
  // hold has to end by the key alone.
  EXPECT_FALSE(keys.note(key(SDL_KEYUP, SDL_SCANCODE_2), input));
  // Zero means that no action at all is held, not just that Save2 has ended.
  EXPECT_EQ(input.held, 0u);
}

}  // namespace
