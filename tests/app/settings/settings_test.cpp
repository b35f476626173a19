// The settings file: what each entry does to the controls and the display,
// every fault warned about at its line and column with the rest of the file
// still counting, files that cannot be read, bindings that clash, the
// default file, and the command line over the file.

#include "app/settings/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line/options.h"
#include "app/settings/entries.h"
#include "platform/pure/quote.h"
#include "tests/support/replay.h"
#include "tests/support/scoped.h"

namespace {

namespace fs = std::filesystem;
using platform::EditorAction;
using platform::GameAction;
using platform::PracticeAction;
using testing_support::TempDir;

using testing_support::ScopedEnv;

// What one parse leaves behind: the settings it returned and the lines it handed to the warning
// callback, kept in the order they came. checkCase pairs warnings with expectations by index, so
// that order is part of what the tests check.
struct Read {
  Settings settings;
  std::vector<std::string> warnings;
};

// A label for the tests that parse from a string: the text is passed in beside it, and the name
// comes back quoted at the start of a warning. The expected places are built from the same
// constant, so it can change without touching the cases.
const std::string kName = "/home/ann/.config/nupureo/settings.toml";

// The callback writes into the local read.warnings by reference while parseSettings is still
// running, so both halves of the result are complete when it returns.
Read parse(const std::string& text) {
  Read read;
  read.settings = parseSettings(text, kName, [&](const std::string& line) { read.warnings.push_back(line); });
  return read;
}

// A warning expected at a place of the file, with words it must hold.
struct Warning {
  // Both count from 1. In "[display]\nscale = 2.5\n" the bad value is at 2:9, as "scale = " fills
  // the first eight columns of the second line.
  int line, column;
  // Pieces of the message, looked for one by one and in no particular order. The wording around
  // them can change without breaking a case.
  std::vector<std::string> mentions;
};

// One settings text with what it must give. The expected settings are described as a change from
// the defaults, so whatever a case does not mention is still compared and must have stayed at its
// default.
struct FileCase {
  const char* label;
  std::string text;
  // In the order the parser gives them. An empty list is a claim too: the counts are compared, so
  // the text must then be read without a warning.
  std::vector<Warning> warnings;
  // A null one is an empty std::function, which checkCase skips: the file must then give exactly
  // the defaults.
  std::function<void(Settings&)> change;  // from the defaults to what the file gives
};

// Runs one case: parses its text, compares the whole Settings at once, then goes through the
// warnings. The label is put on the failures by SCOPED_TRACE, since the cases share these lines
// and a line number alone would not say which one failed.
void checkCase(const FileCase& c) {
  SCOPED_TRACE(c.label);
  const Read read = parse(c.text);
  Settings expected;
  if (c.change) c.change(expected);
  EXPECT_EQ(read.settings, expected);
  // Has to be an ASSERT: the loop below indexes read.warnings by the expected count. It returns
  // from checkCase alone, so the caller still goes on to its next case.
  ASSERT_EQ(read.warnings.size(), c.warnings.size()) << ::testing::PrintToString(read.warnings);
  for (std::size_t i = 0; i < c.warnings.size(); ++i) {
    const Warning& w = c.warnings[i];
    const std::string& got = read.warnings[i];
    // The colon and space at the end keep a short number from matching a longer one: without them
    // an expected 2:1 would also accept a warning at 2:14.
    const std::string place =
        "'" + kName + "':" + std::to_string(w.line) + ":" + std::to_string(w.column) + ": ";
    // rfind with position 0 can match only at the start of the string, so this asks whether the
    // line begins with the place.
    EXPECT_EQ(got.rfind(place, 0), 0u) << "expected at " << place << ": " << got;
    for (const std::string& word : w.mentions)
      EXPECT_NE(got.find(word), std::string::npos) << word << " in " << got;
  }
}

// Covers what is accepted: every case here expects no warnings. A name is stored as the file
// spells it, with case and modifier order left alone, while comparisons between names ignore both.
TEST(Settings, AFileOfChoicesGivesThemAll) {
  const FileCase cases[] = {
      {"every kind of entry changed",
       "# mine\n"
       "[display]\n"
       "scale = \"auto\"\n"
       "fullscreen = true\n"
       "language = \"en\"\n"
       "[timer]\n"
       "split_server = \"stream-pc.local:16835\"\n"
       "[cursor]\n"
       "speed = 12\n"  // a whole number is a number
       "deadzone = 0.1\n"
       "curve = 0.5\n"
       "precision = 1.0\n"
       "[keys]\n"
       "jump = [\"K\", \"Up\", \"k\"]\n"  // named twice: once
       "place = [\"left ctrl\"]\n"        // any case
       "[buttons]\n"
       "jump = [\"b\"]\n"
       "up = []\n"
       "[practice_keys]\n"
       "pause = \"F1\"\n"  // one name alone
       "save_1 = [\"Shift+9\"]\n"
       "load_1 = [\"9\"]\n"  // not Shift+9's key
       "[editor_keys]\n"
       "undo = [\"Ctrl+U\"]\n"
       "redo = \"shift+ctrl+U\"\n"     // either order, any case
       "grid = [\"Q\", \"Ctrl+G\"]\n"  // the game's clear too
       "test_play = []\n",
       {},
       [](Settings& s) {
         // Zero is how "auto" is stored; numbers given in the file run from 1 to 8.
         s.scale = 0;
         s.fullscreen = true;
         s.language = texts::Language::English;
         s.splitServer = platform::ServerAddress{"stream-pc.local", 16835};
         s.controls.cursor = {12, 0.1, 0.5, 1.0};
         // The list \["K", "Up", "k"] becomes K and Up: the third name is the first key again in
         // another case, and the first spelling stays. The file's empty list for the up button has
         // no line here, so the comparison also relies on up having no button by default.
         s.controls[GameAction::Jump] = {{"K", "Up"}, {"b"}};
         s.controls[GameAction::Place].keys = {"left ctrl"};
         s.controls[PracticeAction::Pause].keys = {"F1"};
         s.controls[PracticeAction::Save1].keys = {"Shift+9"};
         s.controls[PracticeAction::Load1].keys = {"9"};
         s.controls[EditorAction::Undo].keys = {"Ctrl+U"};
         s.controls[EditorAction::Redo].keys = {"shift+ctrl+U"};
         s.controls[EditorAction::Grid].keys = {"Q", "Ctrl+G"};
         // An empty list is a choice, not a missing entry: the action ends up with no key instead
         // of going back to its default.
         s.controls[EditorAction::TestPlay].keys = {};
       }},
      {"scale as a number, windowed, Japanese, a split timer's port alone as a number",
       "[display]\nscale = 8\nfullscreen = false\nlanguage = \"ja\"\n[timer]\nsplit_server = 16834\n",
       {},
       [](Settings& s) {
         s.scale = 8;
         s.fullscreen = false;
         s.language = texts::Language::Japanese;
         // The bare number 16834 gives the same address as a default-made ServerAddress, so a port
         // without a host leaves the host at its default.
         s.splitServer = platform::ServerAddress{};
       }},
      {"no split timer, as the default file says it", "[timer]\nsplit_server = \"\"\n", {}, nullptr},
      {"a split timer at an IPv6 address",
       "[timer]\nsplit_server = \"[::1]:16834\"\n",
       {},
       [](Settings& s) {
         // The brackets mark where the address ends, as it has colons of its own; they are not
         // part of the stored host.
         s.splitServer = platform::ServerAddress{"::1", 16834};
       }},
      {"dotted keys at the top",
       "keys.left = [\"J\"]\n",
       {},
       [](Settings& s) { s.controls[GameAction::Left].keys = {"J"}; }},
      {"an action with nothing",
       "[keys]\nclear = []\n",
       {},
       [](Settings& s) { s.controls[GameAction::Clear].keys = {}; }},
      {"empty", "", {}, nullptr},
      {"comments and blank lines only", "# nothing yet\n\n   \n# [keys]\n", {}, nullptr},
  };
  for (const FileCase& c : cases) checkCase(c);
}

// A fault costs its own entry and nothing else. In the wrong types case right = \["J", 3] is
// warned about at 9:15, where the 3 stands, and right keeps its default D although J alone would
// have been fine; up = \["U"] on the next line still counts.
TEST(Settings, EachBadEntryIsWarnedAtItsPlaceAndKeepsItsDefault) {
  // The places point at the smallest faulty part: an unknown table or entry at its name, a wrong
  // value at the value, a bad item of a list at the item. For jump = \["W", "Spcae"] that is
  // column 14, where the second string's opening quote stands.
  const FileCase cases[] = {
      {"unknown table, the rest counts",
       "[gamepad]\nspeed = 3\n[display]\nscale = 2\n",
       {{1,
         2,
         {"[gamepad]",
          "[display], [timer], [cursor], [keys], [buttons], [practice_keys], [practice_buttons] and "
          "[editor_keys]",
          "ignored"}}},
       [](Settings& s) { s.scale = 2; }},
      {"an entry outside any table",
       "scale = 2\n[keys]\nleft = [\"J\"]\n",
       {{1, 1, {"'scale'", "[display]"}}},
       [](Settings& s) { s.controls[GameAction::Left].keys = {"J"}; }},
      {"unknown entries",
       "[display]\nscal = 2\n[keys]\njupm = [\"K\"]\n[practice_keys]\njump = [\"K\"]\n[cursor]\nspeeed = 1\n"
       "[timer]\nsplits = 16834\n",
       {{2, 1, {"[display]", "'scal'", "scale, fullscreen, language"}},
        {4, 1, {"[keys]", "'jupm'", "left, right, jump"}},
        {6, 1, {"[practice_keys]", "'jump'", "save_1"}},
        {8, 1, {"[cursor]", "'speeed'", "speed, deadzone"}},
        {10, 1, {"[timer]", "'splits'", "(its entries: split_server)"}}},
       nullptr},
      {"wrong types",
       "[display]\n"
       "scale = 2.5\n"
       "fullscreen = 1\n"
       "language = [\"en\"]\n"
       "[cursor]\n"
       "speed = \"fast\"\n"
       "[keys]\n"
       "left = 5\n"
       "right = [\"J\", 3]\n"
       "up = [\"U\"]\n"
       "[buttons]\n"
       "jump = { a = 1 }\n"
       "[practice_keys]\n"
       "pause = true\n"
       "[timer]\n"
       "split_server = true\n",
       {{2, 9, {"[display] scale", "a number", "1 to 8"}},
        {3, 14, {"[display] fullscreen", "a whole number", "true or false"}},
        {4, 12, {"[display] language", "a list"}},
        {6, 9, {"[cursor] speed", "a string", "a number from 0.5 to 100", "9.0"}},
        {8, 8, {"[keys] left", "a whole number", "list of key names", "[\"A\"]"}},
        {9, 15, {"[keys] right", "a whole number", "[\"D\"]"}},
        {12, 8, {"[buttons] jump", "a table", "button names"}},
        {14, 9, {"[practice_keys] pause", "true or false", "[\"P\"]"}},
        {16, 16, {"[timer] split_server", "true or false", "\"[HOST:]PORT\"", "keeps its default, \"\""}}},
       [](Settings& s) { s.controls[GameAction::Up].keys = {"U"}; }},
      {"out of range",
       "[display]\n"
       "scale = 9\n"
       "language = \"fr\"\n"
       "[cursor]\n"
       "speed = 0\n"
       "deadzone = 0.95\n"
       "curve = nan\n"
       "precision = 2\n"
       "[timer]\n"
       "split_server = 70000\n",
       {{2, 9, {"9", "1 to 8 or \"auto\"", "default, 1"}},
        {3, 12, {"'fr'", "\"ja\"", "\"en\""}},
        {5, 9, {"0", "from 0.5 to 100", "default, 9.0"}},
        {6, 12, {"0.95", "from 0 to 0.9", "default, 0.2"}},
        {7, 9, {"nan", "from 0.5 to 4"}},
        {8, 13, {"2", "from 0.05 to 1", "default, 0.25"}},
        {10, 16, {"[timer] split_server is 70000", "as --split-server takes it"}}},
       nullptr},
      {"a split timer's address the wrong way round",
       "[timer]\nsplit_server = \"16834:localhost\"\n",
       {{2, 16, {"[timer] split_server is '16834:localhost'", "\"[HOST:]PORT\"", "\"\" for none"}}},
       nullptr},
      {"names SDL does not know",
       "[keys]\n"
       "jump = [\"W\", \"Spcae\"]\n"
       "left = [\"Shift+A\"]\n"
       "right = [\"F12\"]\n"
       "[buttons]\n"
       "jump = [\"triangle\"]\n"
       "[practice_keys]\n"
       "pause = [\"Shift+\"]\n"
       "rewind = [\"Shift+Nothing\"]\n"
       "restart = [\"J\"]\n",
       {{2, 14, {"[keys] jump", "'Spcae'", "not a key's name", "keeps its default, [\"Space\"]"}},
        {3, 9, {"'Shift+A'", "only the practice mode's and the editor's keys take Shift+"}},
        {4, 10, {"'F12'", "the game's own"}},
        {6, 9, {"[buttons] jump", "'triangle'", "not a controller button", "[\"a\"]"}},
        {8, 10, {"'Shift+'", "not a key's name"}},
        {9, 11, {"'Shift+Nothing'", "not a key's name"}}},
       [](Settings& s) { s.controls[PracticeAction::Restart].keys = {"J"}; }},
      {"Ctrl+ only for the editor, the window's keys none of its, unknown editor entries",
       "[keys]\n"
       "left = [\"Ctrl+A\"]\n"
       "[practice_keys]\n"
       "pause = [\"Ctrl+P\"]\n"
       "[editor_keys]\n"
       "save = [\"Ctrl+F12\"]\n"
       "undo = [\"Ctrl+Nothing\"]\n"
       "redo = [\"Ctrl+\"]\n"
       "help = [\"Alt+H\"]\n"
       "undoo = [\"U\"]\n"
       "grid = [\"Shift+Ctrl+G\"]\n",
       {{2, 9, {"[keys] left", "'Ctrl+A'", "only the editor's keys take Ctrl+", "[\"A\"]"}},
        {4, 10, {"[practice_keys] pause", "'Ctrl+P'", "only the editor's keys take Ctrl+"}},
        {6, 9, {"[editor_keys] save", "'Ctrl+F12'", "the game's own"}},
        {7, 9, {"[editor_keys] undo", "'Ctrl+Nothing'", "not a key's name", "[\"Ctrl+Z\"]"}},
        {8, 9, {"'Ctrl+'", "not a key's name"}},
        {9, 9, {"'Alt+H'", "not a key's name"}},
        {10, 1, {"[editor_keys]", "'undoo'", "undo, redo, delete"}}},
       [](Settings& s) { s.controls[EditorAction::Grid].keys = {"Shift+Ctrl+G"}; }},
  };
  for (const FileCase& c : cases) checkCase(c);
}

// A key (or button) goes to one action: the first in the file keeps it, and
// an action the file gives wins over another's default. Each clash is one
// line naming both.
TEST(Settings, ClashingBindingsKeepTheFirstAndSaySo) {
  // Expectations here name both sides of a clash, the action that takes the key and the one that
  // loses it. The loser must be written down with what it has left, since the whole Settings is
  // compared.
  const FileCase cases[] = {
      {"two entries of the file: the first keeps it",
       "[keys]\nleft = [\"J\"]\nright = [\"L\", \"J\"]\n",
       {{3, 15, {"'J'", "left's already (line 2)", "right goes without it"}}},
       [](Settings& s) {
         s.controls[GameAction::Left].keys = {"J"};
         // Right loses only the J that clashes; its other key, L, stays.
         s.controls[GameAction::Right].keys = {"L"};
       }},
      {"SDL's names ignore case",
       "[keys]\nleft = [\"j\"]\nright = [\"J\"]\n",
       {{3, 10, {"'J'", "left's already", "right goes without it"}}},
       [](Settings& s) {
         s.controls[GameAction::Left].keys = {"j"};
         // Right asked for nothing but the taken key and ends with none. It does not fall back to
         // its default, because the file did give an entry for it.
         s.controls[GameAction::Right].keys = {};
       }},
      {"the file's entry over another action's default",
       "[keys]\njump = [\"a\"]\n",
       {{2, 9, {"jump takes 'a'", "left's by default", "left goes without it"}}},
       [](Settings& s) {
         s.controls[GameAction::Jump].keys = {"a"};
         // Left's entry is not in the file at all, yet it changes: its default A is given to jump,
         // which asked for it as 'a'.
         s.controls[GameAction::Left].keys = {};
       }},
      {"a practice key over a game key's default",
       "[practice_keys]\npause = [\"Q\"]\n",
       {{2, 10, {"pause (practice) takes 'Q'", "clear's by default", "clear goes without it"}}},
       [](Settings& s) {
         s.controls[PracticeAction::Pause].keys = {"Q"};
         s.controls[GameAction::Clear].keys = {};
       }},
      {"a practice button over a game button's default; a key's name is no button",
       "[practice_buttons]\npause = [\"y\", \"x\"]\nrewind = \"P\"\n",
       {{2, 15, {"pause (practice) takes 'x'", "clear's by default", "clear goes without it"}},
        {3, 10, {"[practice_buttons] rewind", "'P' is not a controller button"}}},
       [](Settings& s) {
         s.controls[PracticeAction::Pause].buttons = {"y", "x"};
         // Of the two buttons pause takes, x was clear's, so clear is left without one. The rewind
         // line is a plain fault instead: P is a key's name, and rewind keeps its default buttons.
         s.controls[GameAction::Clear].buttons = {};
       }},
      {"a practice key earlier in the file than the game key",
       "[practice_keys]\nrewind = [\"K\"]\n[keys]\nclear = [\"K\", \"Q\"]\n",
       {{4, 10, {"'K'", "rewind (practice)'s already (line 2)", "clear goes without it"}}},
       [](Settings& s) {
         s.controls[PracticeAction::Rewind].keys = {"K"};
         s.controls[GameAction::Clear].keys = {"Q"};
       }},
      {"Shift+ makes another key, the same Shift+ does not",
       "[practice_keys]\nsave_2 = [\"Shift+1\"]\nload_1 = [\"1\"]\n",
       {{2,
         11,
         {"save_2 (practice) takes 'Shift+1'", "save_1 (practice)'s by default", "save_1 (practice) goes"}}},
       [](Settings& s) {
         s.controls[PracticeAction::Save2].keys = {"Shift+1"};
         // Save 1 loses its default Shift+1 to save 2. The file's load_1 = \["1"] needs no line
         // here, as 1 is that action's default already and does not clash with Shift+1.
         s.controls[PracticeAction::Save1].keys = {};
       }},
      {"an editor key over another editor action's default",
       "[editor_keys]\nsave = [\"Ctrl+Z\"]\n",
       {{2,
         9,
         {"save (editor) takes 'Ctrl+Z'", "undo (editor)'s by default", "undo (editor) goes without it"}}},
       [](Settings& s) {
         s.controls[EditorAction::Save].keys = {"Ctrl+Z"};
         s.controls[EditorAction::Undo].keys = {};
       }},
      {"one chord however its modifiers are written",
       "[editor_keys]\nundo = [\"shift+ctrl+z\"]\n",
       {{2, 9, {"undo (editor) takes 'shift+ctrl+z'", "redo (editor)'s by default", "redo (editor) goes"}}},
       [](Settings& s) {
         s.controls[EditorAction::Undo].keys = {"shift+ctrl+z"};
         // Redo has two default chords. The file's shift+ctrl+z takes one of them however it is
         // written, and Ctrl+Y stays.
         s.controls[EditorAction::Redo].keys = {"Ctrl+Y"};
       }},
      {"two editor entries: the first keeps it",
       "[editor_keys]\nundo = [\"U\"]\nredo = [\"Ctrl+Y\", \"u\"]\n",
       {{3, 19, {"'u'", "undo (editor)'s already (line 2)", "redo (editor) goes without it"}}},
       [](Settings& s) {
         s.controls[EditorAction::Undo].keys = {"U"};
         s.controls[EditorAction::Redo].keys = {"Ctrl+Y"};
       }},
      {"the editor's keys share keys with play's, and Ctrl+ makes another key",
       "[editor_keys]\nquit = [\"Escape\", \"Q\"]\nundo = [\"R\"]\ngroup_2 = [\"Ctrl+1\"]\n"
       "[keys]\nback = [\"Escape\"]\n",
       {},
       [](Settings& s) {
         // Editor actions are checked for clashes among themselves and not against play's. So
         // Escape can serve quit here and back there, and R and Q can be used again without a
         // warning.
         s.controls[EditorAction::Quit].keys = {"Escape", "Q"};
         s.controls[EditorAction::Undo].keys = {"R"};
         s.controls[EditorAction::Group2].keys = {"Ctrl+1"};
       }},
      {"buttons",
       "[buttons]\njump = [\"x\"]\nback = [\"start\", \"b\"]\n",
       {{2, 9, {"jump takes 'x'", "clear's by default"}},
        {3, 9, {"back takes 'start'", "start's by default"}}},
       [](Settings& s) {
         s.controls[GameAction::Jump].buttons = {"x"};
         s.controls[GameAction::Clear].buttons = {};
         s.controls[GameAction::Back].buttons = {"start", "b"};
         // Start is both the name of a button and of the action that has it by default. Back takes
         // the button, which leaves the action with none.
         s.controls[GameAction::Start].buttons = {};
       }},
      {"a key and a button of one name do not clash",
       "[keys]\njump = [\"X\"]\n",
       {},
       [](Settings& s) { s.controls[GameAction::Jump].keys = {"X"}; }},
      {"an entry kept at its default for a fault keeps its keys as a default",
       "[keys]\nleft = [\"D\", \"Nope\"]\n",
       {{2, 14, {"'Nope'"}}},
       nullptr},
  };
  // In the last case left names D, which is right's default, next to an unknown key. The fault
  // puts left back to its default before clashes are looked at, so its D claims nothing and right
  // keeps it: one warning, for the name.
  for (const FileCase& c : cases) checkCase(c);
}

// A syntax error gives up the whole file, unlike a bad entry. The first case has a good scale = 3
// two lines above the open table, and it is dropped with the rest.
TEST(Settings, TextThatIsNotTomlIsOneMessageAndEveryDefault) {
  const struct {
    const char* label;
    std::string text;
    // Where the single message must point. For "[keys" without its bracket that is 3:6, just past
    // the five characters of the open header.
    int line, column;
  } cases[] = {
      {"an open table", "[display]\nscale = 3\n[keys\nleft = [\"J\"]\n", 3, 6},
      {"a table twice", "[keys]\nleft = [\"J\"]\n[keys]\n", 3, 1},
      {"a value missing", "[display]\nscale =\n", 2, 8},
      {"not UTF-8", "[display]\nlanguage = \"\xff\"\n", 2, 12},
      {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Read read = parse(c.text);
    EXPECT_EQ(read.settings, Settings());
    // Stops the test rather than going on, as the next line reads warnings\[0].
    ASSERT_EQ(read.warnings.size(), 1u) << ::testing::PrintToString(read.warnings);
    const std::string& got = read.warnings[0];
    const std::string place =
        "'" + kName + "':" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ";
    EXPECT_EQ(got.rfind(place, 0), 0u) << got;
    EXPECT_NE(got.find("not a settings file as TOML writes it"), std::string::npos) << got;
    EXPECT_NE(got.find("playing with the default settings"), std::string::npos) << got;
    // What toml++ saw is shown, but nothing that drives the terminal.
    EXPECT_EQ(got.find_first_of(std::string("\x1b\r\n\0", 4)), std::string::npos) << got;
  }
}

// `count` names joined by dots.
std::string dotted(const std::string& name, int count) {
  // Starts with one name already in place, so the loop adds count - 1 more: dotted("a", 3) is
  // a.a.a. A count below 1 still gives one name.
  std::string out = name;
  for (int i = 1; i < count; ++i) out += "." + name;
  return out;
}

// Text written count times with nothing between, and an empty string for a count of zero.
std::string repeated(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// toml++ recurses through names and nesting: a file deeper than any settings
// file is refused before it reaches it, in one line at its place.
TEST(Settings, ANameOrNestingDeeperThanTheGameReadsIsOneMessageAndEveryDefault) {
  const std::string defaults = defaultSettingsText();
  const int afterDefaults = static_cast<int>(std::count(defaults.begin(), defaults.end(), '\n')) + 1;
  // The place is that of the first part or bracket over the limit for nesting, and of the name's
  // start for a long name. With "x = " four characters wide, the 33rd '[' is at column 4 + 33 =
  // 37; with "{a = " five wide, the 33rd '{' is at 4 + 32 * 5 + 1 = 165.
  const struct {
    const char* label;
    std::string text;
    int line, column;
    const char* mentions;
  } cases[] = {
      {"a header of 350 000 parts", "[" + dotted("a", 350000) + "]\n", 1, 2,
       "a table header of more than 32 dotted parts"},
      {"a key of 350 000 parts", "[keys]\n" + dotted("a", 350000) + " = 1\n", 2, 1,
       "a key of more than 32 dotted parts"},
      {"a header of 33 parts", "[[" + dotted("a", 33) + "]]\n", 1, 3, "a table header of more than 32"},
      {"a key of 33 quoted parts, spaced", "[keys]\n" + dotted("'a' ", 33) + " = 1\n", 2, 1,
       "a key of more than 32"},
      {"an inline table's key of 33 parts", "[keys]\nx = {" + dotted("\"a\"", 33) + " = 1}\n", 2, 6,
       "a key of more than 32"},
      {"200 000 lists in lists", "[keys]\nx = " + repeated("[", 200000) + repeated("]", 200000) + "\n", 2, 37,
       "lists or inline tables nested more than 32 deep"},
      {"33 inline tables", "[keys]\nx = " + repeated("{a = ", 33) + "1" + repeated("}", 33) + "\n", 2, 165,
       "lists or inline tables nested more than 32 deep"},
      // A list goes on over lines, where a '[' at a line's start is no header.
      {"33 lists over 33 lines", "[keys]\nx = [\n" + repeated("[\n", 32), 34, 1,
       "lists or inline tables nested more than 32 deep"},
      // Counted through the default file, its comments and strings.
      {"after the default file", defaults + "[" + dotted("display", 33) + "]\n", afterDefaults, 2,
       "a table header of more than 32"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Read read = parse(c.text);
    EXPECT_EQ(read.settings, Settings());
    ASSERT_EQ(read.warnings.size(), 1u) << ::testing::PrintToString(read.warnings);
    const std::string& got = read.warnings[0];
    // The mention is joined to the place here, so the reason must follow directly after the
    // position and not just occur somewhere in the line.
    const std::string place =
        "'" + kName + "':" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": " + c.mentions;
    EXPECT_EQ(got.rfind(place, 0), 0u) << got;
    EXPECT_NE(got.find("playing with the default settings"), std::string::npos) << got;
  }
}

// What looks deep to a reader that does not know TOML's strings and comments
// is no name and no nesting; and a file at the bounds is read as TOML.
TEST(Settings, DotsAndBracketsInStringsAndCommentsAndAFileAtTheBoundsAreRead) {
  // Past the limit of 32 in each way that is counted: 100 lists, a name of 100 parts and 100
  // inline tables. If the check before toml++ took a string or comment for structure, this would
  // set it off.
  const std::string deep = repeated("[", 100) + " " + dotted("a", 100) + repeated("{", 100);
  // The entry comes after the tricky text in these cases, the comment's excepted, so reading a
  // scale of 2 shows that the reader found the right end of the string and went on from there.
  const auto scale2 = [](Settings& s) { s.scale = 2; };
  // The multi-line case closes with five quotes and then with four apostrophes. TOML lets up to
  // two of the delimiter's own characters stand right before the closing three, so the first two
  // quotes and the first apostrophe belong to the strings. Taking the end too early would leave a
  // stray quote open and hide the lines after it.
  const FileCase cases[] = {
      {"in a comment", "[display]\nscale = 2  # " + deep + "\n", {}, scale2},
      {"in quoted keys",
       "[display]\n\"" + deep + "\" = 1\n'" + deep + " too' = 2\nscale = 2\n",
       {{2, 1, {"has no entry"}}, {3, 1, {"has no entry"}}},
       scale2},
      {"in a string with escaped quotes",
       "[display]\nnote = \"\\\" " + deep + " \\\"\"\nscale = 2\n",
       {{2, 1, {"has no entry 'note'"}}},
       scale2},
      {"in multi-line strings, at lines' starts",
       "[display]\nnote = \"\"\"\n" + deep + "\n\\\"\"\"\n" + deep + "\"\"\"\"\"\nold = '''\n" + deep +
           "\n''''\nscale = 2\n",
       {{2, 1, {"has no entry 'note'"}}, {6, 1, {"has no entry 'old'"}}},
       scale2},
      {"names and nesting at the bounds",
       "[" + dotted("a", 32) + "]\n" + dotted("b", 32) + " = " + repeated("{" + dotted("c", 32) + " = ", 16) +
           repeated("[", 16) + repeated("]", 16) + repeated("}", 16) + "\n[display]\nscale = 2\n",
       {{1, 2, {"[a] is not a table of the settings"}}},
       scale2},
  };
  // The last case sits exactly on the limits: names of 32 parts, and 16 inline tables around 16
  // lists, which makes 32 levels together. It must reach the ordinary warning about an unknown
  // table, not the one about depth.
  for (const FileCase& c : cases) checkCase(c);
}

// These faults belong to the file as a whole, so the message starts with the quoted path and has
// no line or column.
TEST(Settings, AFileThatCannotBeReadIsOneMessageAndEveryDefault) {
  TempDir dir;
  fs::create_directories(dir.path("folder"));
  // Two characters, 1,048,576 x's and a line break make 1,048,579 bytes, three over 1 MiB. The
  // text is one valid comment, so its size is the only reason to refuse it.
  std::ofstream(dir.path("large.toml")) << "# " << std::string(1 << 20, 'x') << "\n";
  std::ofstream(dir.path("good.toml")) << "[display]\nscale = 3\n";
  // Opening a pipe for reading normally waits until someone writes to it, and nobody does here.
  // Code that opened it that way before looking at its kind would hang the test instead of failing
  // it.
  ASSERT_EQ(mkfifo(dir.path("fifo.toml").c_str(), 0600), 0);
  struct Case {
    std::string label, path;
    // Whether the user asked for this path. A missing file is normal at the usual place and passes
    // in silence, but a path the user named must be complained about; the first two cases differ
    // in this flag alone.
    bool named;
    std::string mentions;  // "": no message
  };
  std::vector<Case> cases = {
      {"missing at the usual place", dir.path("none.toml"), false, ""},
      {"missing, named with --settings", dir.path("none.toml"), true, "no such settings file"},
      {"a folder", dir.path("folder"), false, "is a folder, not a settings file"},
      {"a named pipe, never opened", dir.path("fifo.toml"), true, "named pipe"},
      {"too large", dir.path("large.toml"), true, "larger than 1 MiB"},
  };
  // Root reads whatever the permissions say.
  if (geteuid() != 0) {
    std::ofstream(dir.path("locked.toml")) << "[display]\nscale = 2\n";
    // The rights go after the text is written, as the stream could not open the file afterwards.
    // Its scale of 2 differs from the default, so a read that got through would show in the
    // comparison.
    fs::permissions(dir.path("locked.toml"), fs::perms::none);
    cases.push_back({"no permission", dir.path("locked.toml"), false, "Permission denied"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> warnings;
    const Settings read =
        readSettings(c.path, c.named, [&](const std::string& line) { warnings.push_back(line); });
    EXPECT_EQ(read, Settings());
    // Expecting silence is checked here and ends the turn, before the lines below that need a
    // first warning.
    if (c.mentions.empty()) {
      EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
      continue;
    }
    ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
    EXPECT_EQ(warnings[0].rfind(quote::path(c.path), 0), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find(c.mentions), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("playing with the default settings"), std::string::npos) << warnings[0];
  }
  // And a good file is read from the disk as it is.
  std::vector<std::string> warnings;
  // The counterpart to the failures above: the same function on a readable file gives its value,
  // so those cases do not pass merely because everything returns the defaults.
  EXPECT_EQ(
      readSettings(dir.path("good.toml"), true, [&](const std::string& line) { warnings.push_back(line); })
          .scale,
      3);
  EXPECT_TRUE(warnings.empty());
}

// The file --write-settings writes is the defaults, all of them written out.
TEST(Settings, TheDefaultFileReadsBackAsTheDefaults) {
  const std::string text = defaultSettingsText();
  const Read read = parse(text);
  EXPECT_TRUE(read.warnings.empty()) << ::testing::PrintToString(read.warnings);
  // Controls are compared directly, the other options by their effect on a fresh Options below. A
  // file that writes out a default has still made a choice, which Settings can tell from an entry
  // left out.
  EXPECT_EQ(read.settings.controls, platform::defaultControls());
  const Options plain;
  const Options applied = withSettings(plain, read.settings);
  EXPECT_EQ(applied.scale, plain.scale);
  EXPECT_EQ(applied.fullscreen, plain.fullscreen);
  EXPECT_EQ(applied.language, plain.language);
  EXPECT_EQ(applied.splitServer, plain.splitServer);
  // Every entry is there to edit, not left to its default unseen.
  const auto section = [&](const std::string& table) {
    // The line breaks on both sides make this match a header on a line of its own and not a
    // table's name inside a comment. The first table therefore needs some text before it.
    const std::size_t start = text.find("\n[" + table + "]\n");
    EXPECT_NE(start, std::string::npos) << table;
    // Searching from start + 1 skips the table's own header. For the last table find gives npos,
    // and substr cuts the oversized length at the end of the text.
    return text.substr(start, text.find("\n[", start + 1) - start);
  };
  // Each entry is looked for with a line break before it and " = " after it, so a commented-out
  // one or a longer name with the same ending does not count. The list comes from the settings
  // code, so an option added there is required in the default file too.
  for (const settings_file::OptionEntry& entry : settings_file::kOptionEntries)
    EXPECT_NE(section(entry.table).find(std::string("\n") + entry.name + " = "), std::string::npos)
        << entry.name;
  for (const char* entry : {"speed", "deadzone", "curve", "precision"})
    EXPECT_NE(section("cursor").find(std::string("\n") + entry + " = "), std::string::npos) << entry;
  // Goes through the action numbers from 0 up and takes each name from nameOf, so a new action
  // must appear in the default file under both \[keys] and \[buttons].
  for (std::size_t i = 0; i < platform::kGameActions; ++i) {
    const std::string entry = std::string("\n") + platform::nameOf(static_cast<GameAction>(i)) + " = ";
    EXPECT_NE(section("keys").find(entry), std::string::npos) << entry;
    EXPECT_NE(section("buttons").find(entry), std::string::npos) << entry;
  }
  for (std::size_t i = 0; i < platform::kPracticeActions; ++i) {
    const std::string entry = std::string("\n") + platform::nameOf(static_cast<PracticeAction>(i)) + " = ";
    EXPECT_NE(section("practice_keys").find(entry), std::string::npos) << entry;
  }
  for (std::size_t i = 0; i < platform::kEditorActions; ++i) {
    const std::string entry = std::string("\n") + platform::nameOf(static_cast<EditorAction>(i)) + " = ";
    EXPECT_NE(section("editor_keys").find(entry), std::string::npos) << entry;
  }
  // Commented: every line an entry, a comment, a table or blank.
  std::size_t comments = 0;
  // The step is at the bottom of the loop: at moves to just past each line break, and the walk
  // ends when that is the end of the text.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    // Must stop the test: with no line break left, end is npos and end + 1 wraps round to 0, which
    // would start the walk over from the beginning without end.
    ASSERT_NE(end, std::string::npos) << "the file ends inside a line";
    const std::string line = text.substr(at, end - at);
    // Counted in bytes, so a character outside ASCII takes more than one of the 100.
    EXPECT_LE(line.size(), 100u) << line;
    if (line.rfind("#", 0) == 0) ++comments;
    at = end + 1;
  }
  EXPECT_GT(comments, 30u);
}

// Runs the real option parser on a made-up command line. The language variable is a parameter,
// null for unset, so the result does not depend on the environment the tests run in. The arguments
// are taken by value because the program's name is put in front and the parser gets writable
// pointers.
Options parsed(std::vector<std::string> args, const char* languageVariable) {
  args.insert(args.begin(), "nupureo");
  std::vector<char*> argv;
  // These point into the strings of args, so the program's name has to be inserted first: growing
  // the vector later could move the strings and leave the pointers dangling.
  for (std::string& a : args) argv.push_back(a.data());
  Options options;
  EXPECT_EQ(parseOptions(static_cast<int>(argv.size()), argv.data(), options, languageVariable), -1);
  return options;
}

// The command line, then NUPUREO_LANG, then the file, then the game's default.
TEST(Settings, TheCommandLineAndTheEnvironmentWinOverTheFile) {
  Settings file;
  file.scale = 3;
  file.fullscreen = true;
  file.language = texts::Language::English;
  file.splitServer = platform::ServerAddress{"10.0.0.5", 16834};
  // Used to see the game's own defaults come through: scale 1, windowed, Japanese and no split
  // timer.
  Settings silent;  // a file that chose none of them
  using platform::ServerAddress;
  const struct {
    const char* label;
    std::vector<std::string> args;
    const char* variable;
    // Points at one of the two locals above, which therefore have to stay alive and unchanged
    // while the cases run.
    const Settings* file;
    // Zero is auto. The case of --scale 1 over a file with 3 expects 1, which is also the default:
    // the options must remember that a scale was given, since comparing with the default would let
    // the file win.
    int scale;
    bool fullscreen;
    texts::Language language;
    std::optional<ServerAddress> splitServer;
  } cases[] = {
      {"the file alone", {}, nullptr, &file, 3, true, texts::Language::English, *file.splitServer},
      {"the file, an empty variable", {}, "", &file, 3, true, texts::Language::English, *file.splitServer},
      {"the command line",
       {"--scale", "2", "--lang", "ja", "--split-server", "17000"},
       nullptr,
       &file,
       2,
       true,
       texts::Language::Japanese,
       ServerAddress{"127.0.0.1", 17000}},
      {"--split-server alone over the file's: LiveSplit's own port here",
       {"--split-server"},
       nullptr,
       &file,
       3,
       true,
       texts::Language::English,
       ServerAddress{}},
      {"--scale auto over the file",
       {"--scale", "auto"},
       nullptr,
       &file,
       0,
       true,
       texts::Language::English,
       *file.splitServer},
      {"--scale 1 over the file",
       {"--scale", "1"},
       nullptr,
       &file,
       1,
       true,
       texts::Language::English,
       *file.splitServer},
      {"the variable over the file", {}, "ja", &file, 3, true, texts::Language::Japanese, *file.splitServer},
      {"a variable the game cannot follow is Japanese",
       {},
       "fr",
       &file,
       3,
       true,
       texts::Language::Japanese,
       *file.splitServer},
      {"--lang over the variable and the file",
       {"--lang", "en"},
       "ja",
       &file,
       3,
       true,
       texts::Language::English,
       *file.splitServer},
      {"--fullscreen with a file that says false",
       {"--fullscreen"},
       nullptr,
       &silent,
       1,
       true,
       texts::Language::Japanese,
       std::nullopt},
      {"a file that chose nothing", {}, nullptr, &silent, 1, false, texts::Language::Japanese, std::nullopt},
      {"a split timer on the command line only",
       {"--split-server=[::1]:16834"},
       nullptr,
       &silent,
       1,
       false,
       texts::Language::Japanese,
       ServerAddress{"::1", 16834}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The command line and the variable are read first and the file is laid over the result, so
    // withSettings may fill only what those two left open. That holds for a variable of "fr" as
    // well: it settles on Japanese, and the file's English does not come back.
    const Options options = withSettings(parsed(c.args, c.variable), *c.file);
    EXPECT_EQ(options.scale, c.scale);
    EXPECT_EQ(options.fullscreen, c.fullscreen);
    EXPECT_EQ(options.language, c.language);
    EXPECT_EQ(options.splitServer, c.splitServer);
  }
  // A file's fullscreen = false cannot take back --fullscreen.
  Settings windowed;
  // An explicit false, unlike the silent file above, which says nothing about fullscreen.
  windowed.fullscreen = false;
  EXPECT_TRUE(withSettings(parsed({"--fullscreen"}, nullptr), windowed).fullscreen);
}

TEST(Settings, TheFileIsInTheUsersConfigFolder) {
  struct Case {
    const char* xdgConfigHome;
    const char* home;
    // Empty when neither variable gives an absolute folder, as with both unset or both relative.
    const char* path;
  };
  // The second case has a slash at the end of the folder, and the path must not come out with two.
  // It also leaves HOME unset, which does not matter once the first variable is usable.
  const Case cases[] = {
      {"/srv/ann/config", "/home/ann", "/srv/ann/config/nupureo/settings.toml"},
      {"/srv/ann/config/", nullptr, "/srv/ann/config/nupureo/settings.toml"},
      {nullptr, "/home/ann", "/home/ann/.config/nupureo/settings.toml"},
      {"", "/home/ann", "/home/ann/.config/nupureo/settings.toml"},
      // A relative one is to be ignored, by the XDG base directory rules.
      {"config", "/home/ann", "/home/ann/.config/nupureo/settings.toml"},
      {nullptr, nullptr, ""},
      {"config", "ann", ""},
  };
  for (const Case& c : cases) {
    // Both guards need names: an unnamed one would be destroyed at the end of its own statement,
    // before defaultSettingsPath reads the environment. They are made afresh for each case.
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(defaultSettingsPath(), c.path)
        << "XDG_CONFIG_HOME " << (c.xdgConfigHome ? c.xdgConfigHome : "unset") << ", HOME "
        << (c.home ? c.home : "unset");
  }
}

}  // namespace
