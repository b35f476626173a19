#pragma once
// Which keys and controller buttons do what, and how the right stick moves
// the cursor: the player's to choose (the settings file), the same on every
// port. Keys and buttons are named as SDL names them (SDL_GetScancodeName:
// "A", "Space", "Return", "Left Shift"; SDL_GameControllerGetStringForButton:
// "a", "b", "x", "y", "back", "start", "leftshoulder", "dpleft" …), with the
// stick directions "leftx-", "leftx+", "lefty-", "lefty+" (and the right
// stick's) and the triggers "lefttrigger", "righttrigger" as buttons too.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/actions.h"
#include "platform/input.h"

namespace platform {

struct Binding {
  std::vector<std::string>
      keys;  // SDL key names; practice and editor keys may start "Shift+", editor keys "Ctrl+"
  std::vector<std::string> buttons;  // controller buttons, stick directions, triggers
  bool operator==(const Binding&) const = default;
};

// The right stick moves the cursor by a number of picture pixels each pass,
// never each frame, so that a hold moves it as far at any refresh rate.
struct CursorFeel {
  double speed = 9.0;       // pixels a pass at full tilt (the screen's width in about 1.2 s)
  double deadzone = 0.2;    // of full tilt: a stick resting within it moves nothing
  double curve = 2.0;       // tilt past the deadzone, 0 to 1, is raised to this: fine near the middle
  double precision = 0.25;  // the speed's factor while Precise is held
  bool operator==(const CursorFeel&) const = default;
};

struct Controls {
  std::array<Binding, kGameActions> game;
  std::array<Binding, kPracticeActions> practice;  // keys by default; buttons only if the player binds them
  std::array<Binding, kEditorActions> editor;      // keys only
  CursorFeel cursor;
  bool operator==(const Controls&) const = default;

  Binding& operator[](GameAction action) { return game[static_cast<std::size_t>(action)]; }
  const Binding& operator[](GameAction action) const { return game[static_cast<std::size_t>(action)]; }
  Binding& operator[](PracticeAction action) { return practice[static_cast<std::size_t>(action)]; }
  const Binding& operator[](PracticeAction action) const {
    return practice[static_cast<std::size_t>(action)];
  }
  Binding& operator[](EditorAction action) { return editor[static_cast<std::size_t>(action)]; }
  const Binding& operator[](EditorAction action) const { return editor[static_cast<std::size_t>(action)]; }
};

// Every action's keys and buttons as its row in platform/actions.h gives them.
Controls defaultControls();

// A key's name as a binding gives it: the key's own name, and whether
// "Shift+" (any case) came before it ("Shift+1" is another key than "1").
struct BoundKey {
  std::string key;
  bool shift = false;
};
BoundKey splitShift(const std::string& name);

// An editor key's name as a binding gives it: the key's own name, and
// whether "Ctrl+" and "Shift+" (any case, in either order) came before it.
struct Chord {
  std::string key;
  bool ctrl = false;
  bool shift = false;
};
Chord splitChord(const std::string& name);
// The one name of a chord, however it was written: "Ctrl+Shift+z" for
// "shift+ctrl+Z", in lower case, as SDL's names ignore case.
std::string chordKey(const Chord& chord);

// A key as the player reads it, in --help and the practice mode's messages:
// as the settings name it, but Return by the name on the key, "Enter", after
// a "Shift+", "Ctrl+" or "Alt+" too.
std::string keyLabel(const std::string& name);
// The labels of a list of keys, each once; where both Return and Keypad
// Enter are in it (with the same modifier), "Enter" stands for both.
std::vector<std::string> keyLabels(const std::vector<std::string>& keys);
std::vector<std::string> keyLabels(const Names& keys);

// The key bit a game action sets (0 for Place and Precise).
constexpr std::uint8_t keyBitOf(GameAction action) {
  return actionOf(action).bit;
}

}  // namespace platform
