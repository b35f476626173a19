#pragma once
// What the settings file holds, as reading it and writing the default file
// both know it: the cursor's numbers and their bounds, the tables that bind
// actions, and how a value is written.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pure/controls.h"

namespace settings_file {

// A place in the file, as toml++ counts it: lines, and code points in a line.
struct Place {
  std::uint32_t line = 0, column = 0;
  bool operator<(const Place& other) const {
    return line != other.line ? line < other.line : column < other.column;
  }
};

// A number of the cursor's feel, with the bounds it is kept within: past
// them the stick is dead or the cursor cannot be followed.
struct Bounded {
  const char* name;
  double platform::CursorFeel::*field;
  double least, most;
  const char* what;  // for the default file's comment
};
inline constexpr Bounded kCursor[] = {
    {"speed", &platform::CursorFeel::speed, 0.5, 100,
     "picture pixels the cursor moves each pass (60 a second) at full tilt"},
    {"deadzone", &platform::CursorFeel::deadzone, 0, 0.9,
     "of full tilt: a stick resting within it moves nothing"},
    {"curve", &platform::CursorFeel::curve, 0.5, 4,
     "the tilt past the deadzone, 0 to 1, is raised to this power: above 1,\n# fine near the middle"},
    {"precision", &platform::CursorFeel::precision, 0.05, 1,
     "the speed's factor while a precise button is held ([buttons] precise)"},
};

// The entries that are also options of the command line, which wins over
// the file: [display]'s, the window's, and [timer]'s. How a value is read is
// the reader's, how it is laid over the options withSettings()'s.
struct OptionEntry {
  const char* table;      // its table's name
  const char* name;       // in that table
  const char* option;     // the command line's
  const char* mustBe;     // what it takes, as a message says it
  const char* byDefault;  // as the file writes it
};
inline constexpr OptionEntry kOptionEntries[] = {
    {"display", "scale", "--scale", "a whole number from 1 to 8 or \"auto\"", "1"},
    {"display", "fullscreen", "--fullscreen", "true or false", "false"},
    {"display", "language", "--lang", "\"ja\" (Japanese) or \"en\" (English)", "\"ja\""},
    {"timer", "split_server", "--split-server",
     "\"[HOST:]PORT\" as --split-server takes it (a port alone may be a number), or \"\" for none", "\"\""},
};
// The entry of this name: a name that is none of kOptionEntries' does not build.
consteval const OptionEntry& optionEntry(std::string_view name) {
  for (const OptionEntry& entry : kOptionEntries)
    if (name == entry.name) return entry;
  throw "not an entry that is also an option";
}

// Which list an entry of the bindings' tables is.
enum class Kind { Keys, Buttons, PracticeKeys, PracticeButtons, EditorKeys };

constexpr bool ofPractice(Kind kind) {
  return kind == Kind::PracticeKeys || kind == Kind::PracticeButtons;
}
constexpr bool ofButtons(Kind kind) {
  return kind == Kind::Buttons || kind == Kind::PracticeButtons;
}
// The actions whose entries the table of this kind holds.
constexpr platform::ActionKind actionKindOf(Kind kind) {
  return kind == Kind::EditorKeys ? platform::ActionKind::Editor
         : ofPractice(kind)       ? platform::ActionKind::Practice
                                  : platform::ActionKind::Game;
}
constexpr platform::ActionRows actionsOf(Kind kind) {
  return platform::actionsOf(actionKindOf(kind));
}

// The lists whose names go to one action each: the keys of play (the game's
// and the practice mode's, pressed in the same run), the buttons, and the
// editor's keys, which never act while the game plays and so may be the
// game's too.
enum class Pool { PlayKeys, Buttons, EditorKeys };
constexpr Pool poolOf(Kind kind) {
  return kind == Kind::EditorKeys ? Pool::EditorKeys : ofButtons(kind) ? Pool::Buttons : Pool::PlayKeys;
}

struct Section {
  const char* table;
  Kind kind;
};
inline constexpr Section kBindingTables[] = {{"keys", Kind::Keys},
                                             {"buttons", Kind::Buttons},
                                             {"practice_keys", Kind::PracticeKeys},
                                             {"practice_buttons", Kind::PracticeButtons},
                                             {"editor_keys", Kind::EditorKeys}};

// The shortest text that reads back as the value, in plain decimals.
std::string number(double value);
// A bound as a person writes it: 100, 0.5.
std::string bound(double value);
std::string lower(std::string_view text);
// A TOML basic string, and a list of them.
std::string tomlString(std::string_view text);
std::string tomlList(const std::vector<std::string>& names);

// "a, b and c", "a or b": the items as a sentence lists them, `last` before the last.
std::string listed(const std::vector<std::string>& items, std::string_view last);

// The window's action that takes this key whatever else is held (F11, F12),
// in any case, or nullptr: no action of the file's may have such a key.
const platform::Action* windowActionOf(std::string_view key);
// Those keys, "F11 and F12", as a sentence names them.
std::string windowsOwnKeys();

}  // namespace settings_file
