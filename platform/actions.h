#pragma once
// Every action a player has, in one table: the game's own (a key bit or the
// left button of a pass), the practice mode's, the window's and the level
// editor's. Each row
// gives the action's entry in the settings file, its default keys and
// controller buttons and what it does, in a line. The controls' defaults,
// the settings file's entries and comments, --help's key lists, the window's
// keys and the page's key filter are all made from it; what is written by
// hand (the README, docs/playing.md, docs/levels.md, the Windows zip's
// README.txt, the page's text) is checked against it by
// tests/program/action_lists_test.cpp.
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

// The level editor's (--edit). The editor and play never run at once, so
// its keys may be the game's or the practice mode's too; while it is on,
// every key but the window's is its own.
enum class EditorAction : std::uint8_t {
  Undo,
  Redo,
  Delete,
  Duplicate,
  SelectAll,
  MoveLeft,
  MoveRight,
  MoveUp,
  MoveDown,
  MoveLeftGrid,
  MoveRightGrid,
  MoveUpGrid,
  MoveDownGrid,
  Grid,
  Group1,
  Group2,
  GroupBoth,
  Earlier,
  Later,
  First,
  Last,
  ViewStage,
  TestPlay,
  TestPlayStage,
  Save,
  Help,
  Quit,
  Count
};

inline constexpr std::size_t kGameActions = static_cast<std::size_t>(GameAction::Count);
inline constexpr std::size_t kPracticeActions = static_cast<std::size_t>(PracticeAction::Count);
inline constexpr std::size_t kWindowActions = static_cast<std::size_t>(WindowAction::Count);
inline constexpr std::size_t kEditorActions = static_cast<std::size_t>(EditorAction::Count);

enum class ActionKind : std::uint8_t { Game, Practice, Window, Editor };

// Whether a held key acts again at the keyboard's repeat rate (an editor
// key's; every other acts once a press).
enum class Held : std::uint8_t { Once, Repeats };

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
  // may start "Shift+", an editor key "Shift+", "Ctrl+" or "Ctrl+Shift+", a
  // window key "Alt+". Buttons as SDL names them, with the sticks' directions
  // and the triggers (platform/pure/controls.h).
  Names keys, buttons;
  const char* what;             // the settings file's comment on it, and --help's line
  KeyBit bit = KeyBit{};        // the key bit a game action sets; none for Place and Precise
  const char* mouse = nullptr;  // the mouse button that always does it too, as --help names it
  HelpLine help = {};
  Held held = Held::Once;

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
  // Editor actions have keys only; the mouse does the rest of the editing.
  constexpr Action(EditorAction action, const char* name, Names keys, const char* what, HelpLine help = {},
                   Held held = Held::Once)
      : kind(ActionKind::Editor),
        index(static_cast<std::uint8_t>(action)),
        name(name),
        keys(keys),
        buttons{},
        what(what),
        help(help),
        held(held) {}
};

// In the order of the kinds: the game's, the practice mode's, the window's,
// the editor's.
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

    // The editor's: its entry, keys, what it does; whether a held key repeats.
    {EditorAction::Undo, "undo", {"Ctrl+Z"}, "undo the last change", {}, Held::Repeats},
    {EditorAction::Redo, "redo", {"Ctrl+Y", "Ctrl+Shift+Z"}, "redo what was undone", {}, Held::Repeats},
    {EditorAction::Delete, "delete", {"Delete", "Backspace"}, "delete the selection"},
    {EditorAction::Duplicate, "duplicate", {"Ctrl+D"}, "duplicate the selection"},
    {EditorAction::SelectAll, "select_all", {"Ctrl+A"}, "select everything"},
    {EditorAction::MoveLeft, "move_left", {"Left"}, "move the selection a pixel left",
     {"move the selection a pixel left, right, up, down", 4}, Held::Repeats},
    {EditorAction::MoveRight, "move_right", {"Right"}, "move the selection a pixel right", {},
     Held::Repeats},
    {EditorAction::MoveUp, "move_up", {"Up"}, "move the selection a pixel up", {}, Held::Repeats},
    {EditorAction::MoveDown, "move_down", {"Down"}, "move the selection a pixel down", {}, Held::Repeats},
    {EditorAction::MoveLeftGrid, "move_left_grid", {"Shift+Left"}, "move the selection a grid step left",
     {"move the selection a grid step left, right, up, down", 4}, Held::Repeats},
    {EditorAction::MoveRightGrid, "move_right_grid", {"Shift+Right"},
     "move the selection a grid step right", {}, Held::Repeats},
    {EditorAction::MoveUpGrid, "move_up_grid", {"Shift+Up"}, "move the selection a grid step up", {},
     Held::Repeats},
    {EditorAction::MoveDownGrid, "move_down_grid", {"Shift+Down"}, "move the selection a grid step down",
     {}, Held::Repeats},
    {EditorAction::Grid, "grid", {"G"}, "the grid's snap: 1, 5, 10 pixels in turn"},
    {EditorAction::Group1, "group_1", {"1"}, "the selection's blocks in stage group \"1\"",
     {"the selection's blocks in stage group \"1\", \"2\", \"1-2\"", 3}},
    {EditorAction::Group2, "group_2", {"2"}, "the selection's blocks in stage group \"2\""},
    {EditorAction::GroupBoth, "group_both", {"3"}, "the selection's blocks in stage group \"1-2\""},
    {EditorAction::Earlier, "earlier", {"PageUp"},
     "the selection a step earlier in the order the game examines blocks",
     {"the selection a step earlier, later in the order the game examines blocks", 2}, Held::Repeats},
    {EditorAction::Later, "later", {"PageDown"},
     "the selection a step later in the order the game examines blocks", {}, Held::Repeats},
    {EditorAction::First, "first", {"Home"}, "the selection first in the order the game examines blocks",
     {"the selection first, last in the order the game examines blocks", 2}},
    {EditorAction::Last, "last", {"End"}, "the selection last in the order the game examines blocks"},
    {EditorAction::ViewStage, "view_stage", {"Tab"}, "show the blocks of stage 1, 2, 3 in turn"},
    {EditorAction::TestPlay, "test_play", {"F5"}, "play the level from the start; Escape comes back"},
    {EditorAction::TestPlayStage, "test_play_stage", {"Shift+F5"}, "play the level from the stage shown"},
    {EditorAction::Save, "save", {"Ctrl+S"}, "save the level"},
    {EditorAction::Help, "help", {"F1", "Shift+/"},
     "show or hide the editor's keys (Shift+/ is ? on a US keyboard)"},
    {EditorAction::Quit, "quit", {"Escape"}, "leave the editor, asking first when a change is unsaved"},
};
// clang-format on

inline constexpr std::size_t kActionCount = std::size(kActions);

namespace actions_detail {

constexpr std::size_t countOf(ActionKind kind) {
  return kind == ActionKind::Game       ? kGameActions
         : kind == ActionKind::Practice ? kPracticeActions
         : kind == ActionKind::Window   ? kWindowActions
                                        : kEditorActions;
}
constexpr std::size_t firstOf(ActionKind kind) {
  return kind == ActionKind::Game       ? 0
         : kind == ActionKind::Practice ? kGameActions
         : kind == ActionKind::Window   ? kGameActions + kPracticeActions
                                        : kGameActions + kPracticeActions + kWindowActions;
}
constexpr bool startsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

}  // namespace actions_detail

// A key of the table's and the modifier it is pressed with: "Alt+Return" is
// Return with Alt, "Shift+1" 1 with Shift, "Ctrl+Shift+Z" Z with both,
// "Keypad +" a key alone.
struct KeyChord {
  std::string_view key;
  std::string_view modifier;  // "", "Shift", "Alt", "Ctrl" or "Ctrl+Shift"
};
constexpr KeyChord chordOf(std::string_view name) {
  for (const std::string_view modifier : {std::string_view("Ctrl+Shift"), std::string_view("Ctrl"),
                                          std::string_view("Shift"), std::string_view("Alt")})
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
  if (kActionCount != kGameActions + kPracticeActions + kWindowActions + kEditorActions) return false;
  for (const ActionKind kind :
       {ActionKind::Game, ActionKind::Practice, ActionKind::Window, ActionKind::Editor})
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
      if (a.held == Held::Repeats && kind != ActionKind::Editor) return false;
      for (const char* key : a.keys) {
        const std::string_view modifier = chordOf(key).modifier;
        if ((modifier == "Shift" && kind != ActionKind::Practice && kind != ActionKind::Editor) ||
            (modifier == "Alt" && kind != ActionKind::Window) ||
            (modifier.starts_with("Ctrl") && kind != ActionKind::Editor))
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
constexpr const Action& actionOf(EditorAction action) {
  return kActions[actions_detail::firstOf(ActionKind::Editor) + static_cast<std::size_t>(action)];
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

// The settings file's name of each action ("left", "save_1", "undo" …).
constexpr const char* nameOf(GameAction action) {
  return actionOf(action).name;
}
constexpr const char* nameOf(PracticeAction action) {
  return actionOf(action).name;
}
constexpr const char* nameOf(EditorAction action) {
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

// A mouse button between two looks: held now, and whether it went down and
// up since the last look. A click shorter than a frame went both ways and is
// not held; one that goes on went down and is held.
struct MouseButton {
  bool held = false;
  bool wentDown = false;
  bool wentUp = false;
  bool operator==(const MouseButton&) const = default;
};

// The editor's keys and mouse, as the window hands them over.
struct EditorInput {
  // Since the last look, in order. A key held down presses again at the
  // keyboard's repeat rate for the actions that repeat (moving, undo …).
  std::vector<EditorAction> pressed;
  // The pointer in the picture's coordinates, 0-639 and 0-479 over it,
  // however the window is scaled (beyond them outside it).
  int mouseX = 0, mouseY = 0;
  MouseButton left, right;
  int wheel = 0;                     // notches turned since the last look, away from the player positive
  bool shift = false, ctrl = false;  // held now (Shift with a click adds to the selection)
  bool operator==(const EditorInput&) const = default;
};

}  // namespace platform
