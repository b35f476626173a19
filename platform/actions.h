#pragma once
// Every action a player has, in one table: the game's own (a key bit or the
// left button of a pass), the practice mode's and the window's. Each row
// gives the action's entry in the settings file, its default keys and
// controller buttons and what it does, in a line. The controls' defaults,
// the settings file's entries and comments, --help's key lists, the window's
// keys and the page's key filter are all made from it; what is written by
// hand (the README, docs/playing.md, the Windows zip's README.txt, the page's
// text) is checked against it by tests/program/action_lists_test.cpp.
//
// A new action is a line of its kind's enum, its row, and what it does.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace platform {

// What the game itself takes: each is one key bit or the left button of a pass.
enum class GameAction : std::uint8_t { Left, Right, Jump, Up, Clear, Start, Back, Place, Precise, Count };

// The practice mode's: none of them is a game key or a window key, and none
// reaches the game's input.
enum class PracticeAction : std::uint8_t {
  Save1,
  Save2,
  Save3,
  Save4,
  Load1,
  Load2,
  Load3,
  Load4,
  UndoLoad,
  Rewind,
  Pause,
  Advance,
  Slower,
  Faster,
  Restart,
  NextStage,
  Count
};

// The window's own keys, which never reach the game and are not the
// player's to bind.
enum class WindowAction : std::uint8_t { Fullscreen, Screenshot, Count };

inline constexpr std::size_t kGameActions = static_cast<std::size_t>(GameAction::Count);
inline constexpr std::size_t kPracticeActions = static_cast<std::size_t>(PracticeAction::Count);
inline constexpr std::size_t kWindowActions = static_cast<std::size_t>(WindowAction::Count);

enum class ActionKind : std::uint8_t { Game, Practice, Window };

// A few names, as many as are given.
struct Names {
  const char* names[3] = {};
  constexpr const char* const* begin() const { return names; }
  constexpr const char* const* end() const {
    const char* const* at = names;
    while (at != names + 3 && *at != nullptr) ++at;
    return at;
  }
  constexpr bool empty() const { return names[0] == nullptr; }
  constexpr std::size_t size() const { return static_cast<std::size_t>(end() - begin()); }
};

// How --help lists an action's keys: on a line of its own with what it does,
// or, from this action on, `actions` actions on one line that says `what`.
struct HelpLine {
  const char* what = nullptr;
  std::uint8_t actions = 1;
};

struct Action {
  ActionKind kind;
  std::uint8_t index;  // in its kind's enum
  const char* name;    // its entry in the settings file; the window's have none
  // By default. Keys as SDL names them (SDL_GetScancodeName); a practice key
  // may start "Shift+", a window key "Alt+". Buttons as SDL names them, with
  // the sticks' directions and the triggers (platform/pure/controls.h).
  Names keys, buttons;
  const char* what;             // the settings file's comment on it, and --help's line
  KeyBit bit = KeyBit{};        // the key bit a game action sets; none for Place and Precise
  const char* mouse = nullptr;  // the mouse button that always does it too, as --help names it
  HelpLine help = {};

  constexpr Action(GameAction action, const char* name, Names keys, Names buttons, const char* what,
                   KeyBit bit, HelpLine help = {}, const char* mouse = nullptr)
      : kind(ActionKind::Game),
        index(static_cast<std::uint8_t>(action)),
        name(name),
        keys(keys),
        buttons(buttons),
        what(what),
        bit(bit),
        mouse(mouse),
        help(help) {}
  // Practice actions have keys by default, buttons only if the player binds them.
  constexpr Action(PracticeAction action, const char* name, Names keys, const char* what, HelpLine help = {})
      : kind(ActionKind::Practice),
        index(static_cast<std::uint8_t>(action)),
        name(name),
        keys(keys),
        buttons{},
        what(what),
        help(help) {}
  constexpr Action(WindowAction action, Names keys, const char* what)
      : kind(ActionKind::Window),
        index(static_cast<std::uint8_t>(action)),
        name(nullptr),
        keys(keys),
        what(what) {}
};

// In the order of the enums: the game's, the practice mode's, the window's.
// clang-format off
inline constexpr Action kActions[] = {
    // The game's: its entry, keys, buttons, what it does, the key bit it sets.
    {GameAction::Left, "left", {"A"}, {"dpleft", "leftx-"}, "walk left", kBitA, {"walk left, right", 2}},
    {GameAction::Right, "right", {"D"}, {"dpright", "leftx+"}, "walk right", kBitD},
    {GameAction::Jump, "jump", {"Space"}, {"a"}, "jump (while standing)", kBitSpace,
     {"jump (while standing)", 2}},
    {GameAction::Up, "up", {"W"}, {}, "jump too", kBitW},
    {GameAction::Clear, "clear", {"Q"}, {"x"}, "remove every green foothold", kBitQ},
    {GameAction::Start, "start", {"Return", "Keypad Enter"}, {"start"},
     "start a play-through on the title screen", kBitEnter},
    {GameAction::Back, "back", {"Escape"}, {"back"}, "end the play-through, back to the title", kBitEscape},
    {GameAction::Place, "place", {}, {"righttrigger", "rightshoulder"},
     "drop a green foothold at the cursor when its gauge is full (up to five)", KeyBit{}, {}, "left click"},
    {GameAction::Precise, "precise", {}, {"leftshoulder", "lefttrigger"},
     "held: the right stick moves the cursor precisely", KeyBit{}},

    // The practice mode's: its entry, keys, what it does.
    {PracticeAction::Save1, "save_1", {"Shift+1"}, "save the game to slot 1",
     {"save the game to slot 1 to 4", 4}},
    {PracticeAction::Save2, "save_2", {"Shift+2"}, "save the game to slot 2"},
    {PracticeAction::Save3, "save_3", {"Shift+3"}, "save the game to slot 3"},
    {PracticeAction::Save4, "save_4", {"Shift+4"}, "save the game to slot 4"},
    {PracticeAction::Load1, "load_1", {"1"}, "load slot 1", {"load slot 1 to 4", 4}},
    {PracticeAction::Load2, "load_2", {"2"}, "load slot 2"},
    {PracticeAction::Load3, "load_3", {"3"}, "load slot 3"},
    {PracticeAction::Load4, "load_4", {"4"}, "load slot 4"},
    {PracticeAction::UndoLoad, "undo_load", {"Backspace"},
     "undo the last load (or restart, or stage select)"},
    {PracticeAction::Rewind, "rewind", {"R"},
     "rewind while held, two passes a frame; play goes on where it is let go"},
    {PracticeAction::Pause, "pause", {"P"}, "pause, and go on"},
    {PracticeAction::Advance, "advance", {"N"}, "step one pass (held: at the current speed)"},
    {PracticeAction::Slower, "slower", {"["}, "slow motion: 50, 25, 12.5 %"},
    {PracticeAction::Faster, "faster", {"]"}, "back up to full speed"},
    {PracticeAction::Restart, "restart", {"T"}, "restart the current stage"},
    {PracticeAction::NextStage, "next_stage", {"G"},
     "go to the next stage (from stage 3 back to stage 1)"},

    // The window's: its keys, what it does.
    {WindowAction::Fullscreen, {"F11", "Alt+Return", "Alt+Keypad Enter"},
     "switch between the window and fullscreen"},
    {WindowAction::Screenshot, {"F12"}, "save the picture as a PNG file; its path is printed"},
};
// clang-format on

inline constexpr std::size_t kActionCount = std::size(kActions);

namespace actions_detail {

constexpr std::size_t countOf(ActionKind kind) {
  return kind == ActionKind::Game       ? kGameActions
         : kind == ActionKind::Practice ? kPracticeActions
                                        : kWindowActions;
}
constexpr std::size_t firstOf(ActionKind kind) {
  return kind == ActionKind::Game       ? 0
         : kind == ActionKind::Practice ? kGameActions
                                        : kGameActions + kPracticeActions;
}
constexpr bool startsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

}  // namespace actions_detail

// A key of the table's and the modifier it is pressed with: "Alt+Return" is
// Return with Alt, "Shift+1" 1 with Shift, "Keypad +" a key alone.
struct KeyChord {
  std::string_view key;
  std::string_view modifier;  // "", "Shift" or "Alt"
};
constexpr KeyChord chordOf(std::string_view name) {
  for (const std::string_view modifier : {std::string_view("Shift"), std::string_view("Alt")})
    if (name.size() > modifier.size() + 1 && actions_detail::startsWith(name, modifier) &&
        name[modifier.size()] == '+')
      return {name.substr(modifier.size() + 1), modifier};
  return {name, {}};
}

namespace actions_detail {

// Each row where its enum puts it; every action with what it does and a
// default; every action the player binds with a name of its own; a help
// line's actions all of its kind; only the modifiers each kind takes.
constexpr bool wellFormed() {
  if (kActionCount != kGameActions + kPracticeActions + kWindowActions) return false;
  for (const ActionKind kind : {ActionKind::Game, ActionKind::Practice, ActionKind::Window})
    for (std::size_t i = 0; i < countOf(kind); ++i) {
      const Action& a = kActions[firstOf(kind) + i];
      if (a.kind != kind || a.index != i) return false;
      if (a.what == nullptr || *a.what == '\0') return false;
      if (a.keys.empty() && a.buttons.empty() && a.mouse == nullptr) return false;
      if ((kind == ActionKind::Window) != (a.name == nullptr)) return false;
      if (a.name != nullptr && *a.name == '\0') return false;
      for (std::size_t j = 0; j < i && a.name != nullptr; ++j)
        if (std::string_view(a.name) == kActions[firstOf(kind) + j].name) return false;
      if (a.help.actions < 1 || i + a.help.actions > countOf(kind)) return false;
      if ((a.help.actions > 1) != (a.help.what != nullptr)) return false;
      for (const char* key : a.keys) {
        const std::string_view modifier = chordOf(key).modifier;
        if ((modifier == "Shift" && kind != ActionKind::Practice) ||
            (modifier == "Alt" && kind != ActionKind::Window))
          return false;
      }
    }
  return true;
}

}  // namespace actions_detail

static_assert(actions_detail::wellFormed(),
              "kActions: a row out of its enum's order, or one missing its parts");

constexpr const Action& actionOf(GameAction action) {
  return kActions[actions_detail::firstOf(ActionKind::Game) + static_cast<std::size_t>(action)];
}
constexpr const Action& actionOf(PracticeAction action) {
  return kActions[actions_detail::firstOf(ActionKind::Practice) + static_cast<std::size_t>(action)];
}
constexpr const Action& actionOf(WindowAction action) {
  return kActions[actions_detail::firstOf(ActionKind::Window) + static_cast<std::size_t>(action)];
}

// The rows of one kind, in their enum's order.
struct ActionRows {
  const Action* first;
  std::size_t count;
  constexpr const Action* begin() const { return first; }
  constexpr const Action* end() const { return first + count; }
  constexpr std::size_t size() const { return count; }
  constexpr const Action& operator[](std::size_t i) const { return first[i]; }
};
constexpr ActionRows actionsOf(ActionKind kind) {
  return {kActions + actions_detail::firstOf(kind), actions_detail::countOf(kind)};
}

// The settings file's name of each action ("left", "save_1" …).
constexpr const char* nameOf(GameAction action) {
  return actionOf(action).name;
}
constexpr const char* nameOf(PracticeAction action) {
  return actionOf(action).name;
}

// The practice mode's keys, as the window hands them over: what each press
// asks for, and which are held.
struct PracticeInput {
  std::vector<PracticeAction> pressed;  // since the last look, in order; a held key does not repeat
  std::uint32_t held = 0;               // a bit per action

  bool isHeld(PracticeAction action) const { return (held >> static_cast<int>(action) & 1) != 0; }
};
static_assert(kPracticeActions <= 32, "PracticeInput::held has a bit per action");

}  // namespace platform
