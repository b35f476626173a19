/*
 * Hands made-up SDL key events to EditorKeys and checks which editor action, if any, comes back.
 * No window or event queue is involved, since actionOf works from the event alone. One test
 * compares the default bindings with a rebound set, the other covers held keys and releases.
 */
#include "platform/sdl/editor_keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::EditorAction;
using platform::EditorKeys;

// Only the type, scancode, modifiers and repeat are set; the rest is zero, the keycode included,
// so an action has to be found from the scancode. A repeat other than 0 marks an event sent
// because the key is held.
SDL_KeyboardEvent press(SDL_Scancode code, Uint16 mod, Uint8 repeat = 0) {
  SDL_KeyboardEvent key{};
  key.type = SDL_KEYDOWN;
  key.keysym.scancode = code;
  key.keysym.mod = mod;
  key.repeat = repeat;
  return key;
}

// A binding with exactly the modifiers held comes first. Failing that, Shift may be left out:
// Ctrl+Shift+Y has no binding of its own, so Ctrl+Y acts. Ctrl has to match both ways, so neither
// Shift+Z nor Ctrl+1 does anything, and Alt or the system key rules out every action here.
TEST(EditorKeys, EachKeyWithItsModifiersIsItsBoundAction) {
  EditorKeys defaults;
  // Starting from the defaults leaves the other actions with their keys, so Backspace alone still
  // deletes in the rebound set.
  platform::Controls rebound = platform::defaultControls();
  // The new list replaces the old one whole, so Ctrl+Z stops undoing. Modifier names are taken in
  // either case and, as the next binding shows, in either order.
  rebound[EditorAction::Undo].keys = {"U", "ctrl+shift+Backspace"};
  rebound[EditorAction::Redo].keys = {"Shift+Ctrl+U"};
  rebound[EditorAction::Save].keys = {"F2"};
  // An empty list leaves the action without a key; the default Escape does not come back.
  rebound[EditorAction::Quit].keys = {};
  EditorKeys mine;
  mine.setControls(rebound);
  // One left and one right key on purpose: either side counts as the modifier.
  constexpr Uint16 kCtrlShift = KMOD_LCTRL | KMOD_RSHIFT;
  struct Case {
    const char* what;
    // A reference, so both sets of keys must outlive the table.
    const EditorKeys& keys;
    SDL_Scancode code;
    Uint16 mod;
    // Empty when the press means nothing to the editor.
    std::optional<EditorAction> action;
  } const cases[] = {
      {"Ctrl+Z undoes", defaults, SDL_SCANCODE_Z, KMOD_LCTRL, EditorAction::Undo},
      {"right Ctrl too", defaults, SDL_SCANCODE_Z, KMOD_RCTRL, EditorAction::Undo},
      {"Z alone is nothing", defaults, SDL_SCANCODE_Z, KMOD_NONE, std::nullopt},
      {"Ctrl+Shift+Z redoes", defaults, SDL_SCANCODE_Z, kCtrlShift, EditorAction::Redo},
      {"Ctrl+Y redoes", defaults, SDL_SCANCODE_Y, KMOD_LCTRL, EditorAction::Redo},
      {"Ctrl+Shift+Y: Shift held, Ctrl+Y acts", defaults, SDL_SCANCODE_Y, kCtrlShift, EditorAction::Redo},
      {"Shift+Z is nothing: Ctrl is never left out", defaults, SDL_SCANCODE_Z, KMOD_LSHIFT, std::nullopt},
      {"Ctrl+1 is no group", defaults, SDL_SCANCODE_1, KMOD_LCTRL, std::nullopt},
      {"1: stage group 1", defaults, SDL_SCANCODE_1, KMOD_NONE, EditorAction::Group1},
      {"3: both stages' group", defaults, SDL_SCANCODE_3, KMOD_NONE, EditorAction::GroupBoth},
      {"Left moves a pixel", defaults, SDL_SCANCODE_LEFT, KMOD_NONE, EditorAction::MoveLeft},
      {"Shift+Left moves by the grid", defaults, SDL_SCANCODE_LEFT, KMOD_LSHIFT, EditorAction::MoveLeftGrid},
      {"Shift+Delete deletes as Delete does", defaults, SDL_SCANCODE_DELETE, KMOD_RSHIFT,
       EditorAction::Delete},
      {"Backspace deletes", defaults, SDL_SCANCODE_BACKSPACE, KMOD_NONE, EditorAction::Delete},
      {"F5 plays from the start", defaults, SDL_SCANCODE_F5, KMOD_NONE, EditorAction::TestPlay},
      {"Shift+F5 from the stage shown", defaults, SDL_SCANCODE_F5, KMOD_LSHIFT, EditorAction::TestPlayStage},
      {"? (Shift+/) is the help", defaults, SDL_SCANCODE_SLASH, KMOD_LSHIFT, EditorAction::Help},
      {"/ alone is nothing", defaults, SDL_SCANCODE_SLASH, KMOD_NONE, std::nullopt},
      {"F1 is the help", defaults, SDL_SCANCODE_F1, KMOD_NONE, EditorAction::Help},
      {"Ctrl+S saves", defaults, SDL_SCANCODE_S, KMOD_LCTRL, EditorAction::Save},
      {"Alt+S is another shortcut", defaults, SDL_SCANCODE_S, KMOD_LCTRL | KMOD_LALT, std::nullopt},
      {"the system key's too", defaults, SDL_SCANCODE_Z, KMOD_LCTRL | KMOD_LGUI, std::nullopt},
      {"Tab: the stage shown", defaults, SDL_SCANCODE_TAB, KMOD_NONE, EditorAction::ViewStage},
      {"Escape leaves", defaults, SDL_SCANCODE_ESCAPE, KMOD_NONE, EditorAction::Quit},
      {"rebound: U undoes", mine, SDL_SCANCODE_U, KMOD_NONE, EditorAction::Undo},
      {"rebound: Ctrl+Shift+U redoes", mine, SDL_SCANCODE_U, kCtrlShift, EditorAction::Redo},
      {"rebound: Ctrl+U is nothing", mine, SDL_SCANCODE_U, KMOD_LCTRL, std::nullopt},
      {"rebound: Ctrl+Shift+Backspace undoes", mine, SDL_SCANCODE_BACKSPACE, kCtrlShift, EditorAction::Undo},
      {"rebound: Backspace still deletes", mine, SDL_SCANCODE_BACKSPACE, KMOD_NONE, EditorAction::Delete},
      {"rebound: Ctrl+Z no longer undoes", mine, SDL_SCANCODE_Z, KMOD_LCTRL, std::nullopt},
      {"rebound: Ctrl+Shift+Z no longer redoes", mine, SDL_SCANCODE_Z, kCtrlShift, std::nullopt},
      {"rebound: F2 saves", mine, SDL_SCANCODE_F2, KMOD_NONE, EditorAction::Save},
      {"rebound: Escape unbound", mine, SDL_SCANCODE_ESCAPE, KMOD_NONE, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.keys.actionOf(press(c.code, c.mod)), c.action) << c.what;
}

// Holding a key moves on (and undoes on); the rest act once a press.
TEST(EditorKeys, AHeldKeyRepeatsOnlyTheActionsThatRepeat) {
  EditorKeys keys;
  const struct {
    SDL_Scancode code;
    Uint16 mod;
    // What the same press gives once it is a repeat; empty for actions that must not run again
    // while the key stays down, such as duplicating or quitting.
    std::optional<EditorAction> repeated;
  } cases[] = {
      {SDL_SCANCODE_RIGHT, KMOD_NONE, EditorAction::MoveRight},
      {SDL_SCANCODE_DOWN, KMOD_LSHIFT, EditorAction::MoveDownGrid},
      {SDL_SCANCODE_Z, KMOD_LCTRL, EditorAction::Undo},
      {SDL_SCANCODE_PAGEUP, KMOD_NONE, EditorAction::Earlier},
      {SDL_SCANCODE_D, KMOD_LCTRL, std::nullopt},      // duplicate
      {SDL_SCANCODE_F5, KMOD_NONE, std::nullopt},      // test play
      {SDL_SCANCODE_ESCAPE, KMOD_NONE, std::nullopt},  // quit
      {SDL_SCANCODE_G, KMOD_NONE, std::nullopt},       // grid
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.code));
    // The first press has to act for every row. Without this check, a key bound to nothing would
    // pass the rows that expect no repeat.
    EXPECT_TRUE(keys.actionOf(press(c.code, c.mod)).has_value());
    EXPECT_EQ(keys.actionOf(press(c.code, c.mod, 1)), c.repeated);
  }
  SDL_KeyboardEvent up = press(SDL_SCANCODE_RIGHT, KMOD_NONE);
  // Everything but the type matches a press that moves right, so only the type can be what makes
  // it nothing.
  up.type = SDL_KEYUP;
  EXPECT_EQ(keys.actionOf(up), std::nullopt) << "a release is no press";
}

}  // namespace
