// SDL's scancodes named as the browser names the same keys (the UI Events
// KeyboardEvent.code values), at the ends of the runs the names are counted
// over and among the keys named one by one.

#include "platform/sdl/browser_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BrowserKeys, NameEachKeyAsTheBrowserDoes) {
  const struct {
    SDL_Scancode scancode;
    const char* code;  // nullptr: none
  } cases[] = {
      {SDL_SCANCODE_A, "KeyA"},
      {SDL_SCANCODE_Z, "KeyZ"},
      {SDL_SCANCODE_1, "Digit1"},
      {SDL_SCANCODE_9, "Digit9"},
      {SDL_SCANCODE_0, "Digit0"},
      {SDL_SCANCODE_KP_1, "Numpad1"},
      {SDL_SCANCODE_KP_0, "Numpad0"},
      {SDL_SCANCODE_RETURN, "Enter"},
      {SDL_SCANCODE_KP_ENTER, "NumpadEnter"},
      {SDL_SCANCODE_LEFTBRACKET, "BracketLeft"},
      {SDL_SCANCODE_APOSTROPHE, "Quote"},
      {SDL_SCANCODE_GRAVE, "Backquote"},
      {SDL_SCANCODE_LEFT, "ArrowLeft"},
      {SDL_SCANCODE_RALT, "AltRight"},
      // The function keys are the browser's in a page: F5 reloads, F11 and F12 are its own.
      {SDL_SCANCODE_F5, nullptr},
      {SDL_SCANCODE_F11, nullptr},
      {SDL_SCANCODE_UNKNOWN, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
    const char* code = platform::browserCodeOf(c.scancode);
    EXPECT_EQ(std::string(code == nullptr ? "(none)" : code),
              std::string(c.code == nullptr ? "(none)" : c.code));
  }
}

// A key bound twice (1 and Shift+1) is taken once; the practice keys only
// with the practice mode on.
TEST(BrowserKeys, TakeTheBoundKeysOnceAndThePracticeKeysOnlyInPractice) {
  platform::Controls controls;
  controls[platform::GameAction::Left].keys = {"Left", "A"};
  controls[platform::GameAction::Right].keys = {"F1"};  // none in a page
  controls[platform::PracticeAction::Load1].keys = {"1"};
  controls[platform::PracticeAction::Save1].keys = {"Shift+1"};
  const auto codes = [&](bool practice) {
    std::string out;
    for (const platform::BrowserKey& key : platform::browserKeys(controls, practice))
      out += std::string(out.empty() ? "" : " ") + key.code;
    return out;
  };
  EXPECT_EQ(codes(false), "ArrowLeft KeyA");
  EXPECT_EQ(codes(true), "ArrowLeft KeyA Digit1");
}

// The editor's keys only with the editor on, F1 to F10 among them; a key it
// binds with Ctrl is taken with Ctrl (Ctrl+D duplicates, not bookmarks).
TEST(BrowserKeys, TakeTheEditorsKeysOnlyInTheEditorWithCtrlWhereTheyTakeIt) {
  platform::Controls controls;
  controls[platform::GameAction::Right].keys = {"D"};
  controls[platform::EditorAction::Duplicate].keys = {"Ctrl+D"};
  controls[platform::EditorAction::Delete].keys = {"Delete"};
  controls[platform::EditorAction::Redo].keys = {"Shift+Ctrl+Y"};
  controls[platform::EditorAction::TestPlay].keys = {"F5"};
  controls[platform::EditorAction::Help].keys = {"F1", "Shift+/", "F11"};
  const auto codes = [&](bool editor) {
    std::string out;
    for (const platform::BrowserKey& key : platform::browserKeys(controls, false, editor))
      out += std::string(out.empty() ? "" : " ") + key.code + (key.ctrl ? "+Ctrl" : "");
    return out;
  };
  EXPECT_EQ(codes(false), "KeyD");
  EXPECT_EQ(codes(true), "KeyD+Ctrl KeyY+Ctrl Delete F5 F1 Slash");
}

}  // namespace
