// Every action of platform/actions.h in every list a player reads: --help and
// the default settings file, which are made from the table, and the lists
// written by hand (the README's tables, docs/playing.md, docs/levels.md, both
// languages of the Windows zip's README.txt, the page's text); and every
// default key in the page's key filter. An action added to the table and left out of one of
// them, or a key changed in one and not in the table, fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line/help_keys.h"
#include "app/settings/settings.h"
#include "platform/actions.h"
#include "platform/pure/controls.h"
#include "platform/sdl/browser_keys.h"
#include "tests/support/files.h"
#include "tests/support/subprocess.h"

using testing_support::fileText;
using testing_support::runGame;

namespace {

using platform::Action;
using platform::ActionKind;
using Keys = std::set<std::string>;

const std::string kSource = NUPUREO_SOURCE_DIR;

// The first of `separators` in `text` from `from`: where, and how long.
std::pair<std::size_t, std::size_t> firstOf(const std::string& text, std::size_t from,
                                            std::initializer_list<const char*> separators) {
  std::pair<std::size_t, std::size_t> first{std::string::npos, 0};
  for (const std::string separator : separators)
    if (const std::size_t at = text.find(separator, from); at < first.first) first = {at, separator.size()};
  return first;
}

// "PREFIXa" to "[PREFIX]b", a and b digits: every key between.
void insertRange(Keys& keys, const std::string& first, const std::string& last) {
  const std::string prefix = first.substr(0, first.size() - 1);
  for (char digit = first.back(); digit <= last.back(); ++digit) keys.insert(prefix + digit);
}

// The keys one cell names: "A / D", "W or Space", "F11, Alt+Enter" and "[ and
// ]" (or "[ と ]", "W またはスペース", "F11、Alt+Enter") are two; "Shift+1 to 4",
// "Shift+1 to Shift+4" and "1～4" four; "R (held)" is R. Japanese names are
// the English ones.
Keys keysOf(std::string cell) {
  std::erase(cell, '`');
  for (const auto& [open, close] : {std::pair{"(", ")"}, std::pair{"（", "）"}})
    if (const std::size_t at = cell.find(open);
        at != std::string::npos && cell.find(close, at) != std::string::npos)
      cell.erase(at, cell.find(close, at) + std::string(close).size() - at);
  while (!cell.empty() && cell.back() == ' ') cell.pop_back();
  Keys keys;
  for (std::size_t from = 0;;) {
    const auto [at, length] = firstOf(cell, from, {" and ", " と ", " or ", " または", " / ", ", ", "、"});
    const std::string part = cell.substr(from, at == std::string::npos ? at : at - from);
    static const std::map<std::string, std::string> kJapanese = {
        {"スペース", "Space"}, {"Esc", "Escape"}, {"左クリック", "left click"}};
    if (const auto [to, toLength] = firstOf(part, 0, {" to ", "～"}); to != std::string::npos)
      insertRange(keys, part.substr(0, to), part.substr(to + toLength));
    else
      keys.insert(kJapanese.contains(part) ? kJapanese.at(part) : part);
    if (at == std::string::npos) break;
    from = at + length;
  }
  return keys;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The key column of the rows under `heading`, up to the first line that is
// not indented: a row is "  KEYS<two spaces or more>what it does", or "  KEYS"
// alone with what it does on the lines below, indented further. Prose, whose
// next line is indented as it is, and a description's further lines are no row.
Keys keysUnder(const std::string& text, const std::string& heading) {
  const std::vector<std::string> lines = linesOf(text);
  std::size_t i = 0;
  while (i < lines.size() && lines[i].find(heading) != 0) ++i;
  Keys keys;
  for (++i; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] != ' ') break;
    if (line.size() < 3 || line[2] == ' ') continue;
    const std::string row = line.substr(2);
    std::size_t gap = row.find("  ");
    if (gap == std::string::npos && i + 1 < lines.size() && lines[i + 1].starts_with("    "))
      gap = row.size();
    if (gap == std::string::npos) continue;
    for (const std::string& key : keysOf(row.substr(0, gap))) keys.insert(key);
  }
  return keys;
}

// The first column of the table under the Markdown heading, but for rows
// that are not actions (closing the window).
Keys keysInTable(const std::string& text, const std::string& heading) {
  const std::size_t section = text.find("\n" + heading + "\n");
  std::istringstream lines(text.substr(section == std::string::npos ? text.size() : section + 1));
  std::string line;
  std::getline(lines, line);
  Keys keys;
  bool inTable = false;
  while (std::getline(lines, line) && !line.starts_with("## ")) {
    if (!line.starts_with("| ")) {
      if (inTable) break;
      continue;
    }
    if (!inTable) {  // the table's own heading row, then its rule
      inTable = true;
      std::getline(lines, line);
      continue;
    }
    for (const std::string& key : keysOf(line.substr(2, line.find(" |", 2) - 2))) keys.insert(key);
  }
  keys.erase("close the window");
  return keys;
}

// The keys marked <kbd> in the page's paragraph of this id; "<kbd>1</kbd>–<kbd>4</kbd>" is four.
Keys keysMarkedIn(const std::string& html, const std::string& id) {
  const std::size_t start = html.find("id=\"" + id + "\"");
  if (start == std::string::npos) return {};
  const std::string paragraph = html.substr(start, html.find("</p>", start) - start);
  static const std::regex kbd("<kbd>([^<]*)</kbd>");
  Keys keys;
  std::string last;
  std::size_t lastEnd = 0;
  for (std::sregex_iterator it(paragraph.begin(), paragraph.end(), kbd), end; it != end; ++it) {
    const std::string key = (*it)[1];
    if (!last.empty() && paragraph.substr(lastEnd, it->position() - lastEnd) == "–")
      insertRange(keys, last, key);
    else
      keys.insert(key);
    last = key;
    lastEnd = static_cast<std::size_t>(it->position() + it->length());
  }
  return keys;
}

// The actions' default keys as the player reads them, and their mouse buttons.
Keys labelsOf(std::initializer_list<ActionKind> kinds) {
  Keys keys;
  for (const ActionKind kind : kinds)
    for (const Action& action : platform::actionsOf(kind)) {
      for (const std::string& label : platform::keyLabels(action.keys)) keys.insert(label);
      if (action.mouse != nullptr) keys.insert(action.mouse);
    }
  return keys;
}

// A TOML list of the names, as the settings file and its documentation write it.
std::string tomlList(const platform::Names& names) {
  std::string out;
  for (const char* name : names) out += (out.empty() ? "\"" : ", \"") + std::string(name) + "\"";
  return "[" + out + "]";
}

TEST(ActionLists, EveryListAPlayerReadsNamesEveryActionsKeys) {
  const Keys gameAndWindow = labelsOf({ActionKind::Game, ActionKind::Window});
  const Keys practice = labelsOf({ActionKind::Practice});
  const Keys editor = labelsOf({ActionKind::Editor});
  Keys buttons = {"right stick"};  // the cursor's, which is not an action
  for (const Action& action : platform::actionsOf(ActionKind::Game))
    for (const char* button : action.buttons) buttons.merge(keysOf(help_keys::buttonLabel(button)));
  // Every action is in one list at least.
  for (const Action& action : platform::kActions)
    EXPECT_FALSE(action.keys.empty() && action.buttons.empty() && action.mouse == nullptr) << action.what;

  const auto help = runGame({"--help"});
  ASSERT_EQ(help.exitCode, 0) << help.err;
  const std::string readme = fileText(kSource + "/README.md");
  const std::string readmeTxt = fileText(kSource + "/dist/windows/README.txt");
  const std::string page = fileText(kSource + "/web/index.html");
  const std::string levels = fileText(kSource + "/docs/levels.md");
  const struct {
    const char* where;
    Keys keys, expected;
  } lists[] = {
      {"--help, the keys", keysUnder(help.out, "Controls (the settings file can change them):"),
       gameAndWindow},
      {"--help, the controller", keysUnder(help.out, "A game controller"), buttons},
      {"--help, the practice keys", keysUnder(help.out, "Practice keys (with --practice):"), practice},
      {"--help, the editor keys", keysUnder(help.out, "Editor keys (with --edit):"), editor},
      {"README.md, Controls", keysInTable(readme, "## Controls"), gameAndWindow},
      {"README.md, Practice", keysInTable(readme, "## Practice and speedrunning"), practice},
      {"README.md, Levels", keysInTable(readme, "## Levels"), editor},
      {"docs/levels.md, Editor keys", keysInTable(levels, "## Editor keys"), editor},
      {"README.txt, Controls", keysUnder(readmeTxt, "Controls"), gameAndWindow},
      {"README.txt, 操作", keysUnder(readmeTxt, "操作"), gameAndWindow},
      {"README.txt, Practice mode", keysUnder(readmeTxt, "Practice mode"), practice},
      {"README.txt, 練習モード", keysUnder(readmeTxt, "練習モード"), practice},
      // The page's keys are the game's: the window's are the browser's there.
      {"web/index.html, the controls", keysMarkedIn(page, "controls"), labelsOf({ActionKind::Game})},
      {"web/index.html, the practice keys", keysMarkedIn(page, "practice-keys"), practice},
  };
  for (const auto& list : lists) {
    SCOPED_TRACE(list.where);
    EXPECT_EQ(list.keys, list.expected);
  }
  // The page's line for the editor names a few of its keys (F1 shows them all): each is one.
  const Keys pageEditor = keysMarkedIn(page, "editor-keys");
  EXPECT_FALSE(pageEditor.empty());
  for (const std::string& key : pageEditor)
    EXPECT_TRUE(editor.contains(key)) << key << ", in web/index.html's editor line, is no editor key";
  // docs/playing.md tells the window's keys where it tells the window.
  const std::string playing = fileText(kSource + "/docs/playing.md");
  for (const std::string& key : labelsOf({ActionKind::Window}))
    EXPECT_NE(playing.find(key), std::string::npos) << key << " is not in docs/playing.md";
}

// The items of a cell of docs/playing.md's table: "`a`, `b`", with "`save_1`
// to `save_4`" four (the two differ in one digit) and "`[]` each" one for
// each of `count`.
std::vector<std::string> itemsOf(const std::string& cell, std::size_t count) {
  std::vector<std::string> items;
  static const std::regex item("`([^`]*)`( to `([^`]*)`)?");
  for (std::sregex_iterator it(cell.begin(), cell.end(), item), end; it != end; ++it) {
    const std::string first = (*it)[1], last = (*it)[3];
    if (!(*it)[2].matched) {
      items.push_back(first);
      continue;
    }
    std::size_t at = 0;
    while (at < first.size() && at < last.size() && first[at] == last[at]) ++at;
    for (char digit = first[at]; at < first.size() && digit <= last[at]; ++digit) {
      std::string between = first;
      between[at] = digit;
      items.push_back(between);
    }
  }
  if (cell.find("` each") != std::string::npos && items.size() == 1) items.assign(count, items.front());
  return items;
}

// The cells of the row of docs/playing.md's settings table that starts with `table`.
std::vector<std::string> rowOf(const std::string& text, const std::string& table) {
  std::vector<std::string> cells;
  for (const std::string& line : linesOf(text)) {
    if (!line.starts_with("| `[" + table + "]` |")) continue;
    for (std::size_t from = 2; from < line.size();) {
      const std::size_t bar = line.find(" |", from);
      cells.push_back(line.substr(from, bar - from));
      from = bar + 3;
    }
  }
  return cells;
}

TEST(ActionLists, TheSettingsFileAndItsDocumentationHoldEveryActionsEntry) {
  const std::vector<std::string> text = linesOf(defaultSettingsText());
  const std::string playing = fileText(kSource + "/docs/playing.md");
  const struct {
    const char* table;
    ActionKind kind;
    bool buttons;
  } tables[] = {{"keys", ActionKind::Game, false},
                {"buttons", ActionKind::Game, true},
                {"practice_keys", ActionKind::Practice, false},
                {"practice_buttons", ActionKind::Practice, true},
                {"editor_keys", ActionKind::Editor, false}};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.table);
    const platform::ActionRows actions = platform::actionsOf(t.kind);
    std::vector<std::string> names, defaults;
    for (const Action& action : actions) {
      names.push_back(action.name);
      defaults.push_back(tomlList(t.buttons ? action.buttons : action.keys));
    }
    // The file: each action's entry with its default under the table's
    // header, the keys' with what the action does.
    const auto header = std::find(text.begin(), text.end(), "[" + std::string(t.table) + "]");
    ASSERT_NE(header, text.end());
    const auto tableEnd =
        std::find_if(header + 1, text.end(), [](const std::string& l) { return l.starts_with("["); });
    for (std::size_t i = 0; i < actions.size(); ++i) {
      const std::string entry =
          names[i] + " = " + defaults[i] + (t.buttons ? "" : "  # " + std::string(actions[i].what));
      EXPECT_NE(std::find(header, tableEnd, entry), tableEnd) << entry;
    }
    // docs/playing.md: the table's row names every action and its default, in order.
    const std::vector<std::string> row = rowOf(playing, t.table);
    ASSERT_EQ(row.size(), 4u) << "no row `[" << t.table << "]` in docs/playing.md's table of entries";
    if (row[1].starts_with("the same"))
      EXPECT_EQ(itemsOf(rowOf(playing, t.kind == ActionKind::Game ? "keys" : "practice_keys")[1], 0), names);
    else
      EXPECT_EQ(itemsOf(row[1], names.size()), names);
    EXPECT_EQ(itemsOf(row[3], names.size()), defaults);
  }
}

TEST(ActionLists, ThePageTakesEveryDefaultKeyOfTheGameAndOfThePracticeModeAndTheEditorWhenOn) {
  const auto codes = [](bool practice, bool editor = false) {
    Keys out;
    for (const platform::BrowserKey& key :
         platform::browserKeys(platform::defaultControls(), practice, editor))
      out.insert(key.code + std::string(key.ctrl ? " with Ctrl" : ""));
    return out;
  };
  const Keys withPractice = codes(true), without = codes(false), withEditor = codes(false, true);
  const auto codeOf = [](const std::string& name) {
    const char* code =
        platform::browserCodeOf(SDL_GetScancodeFromName(platform::splitShift(name).key.c_str()));
    return std::string(code == nullptr ? "" : code);
  };
  Keys game;
  for (const Action& action : platform::actionsOf(ActionKind::Game))
    for (const char* key : action.keys) game.insert(codeOf(key));
  EXPECT_EQ(without, game);
  for (const Action& action : platform::actionsOf(ActionKind::Practice))
    for (const char* key : action.keys) {
      const std::string code = codeOf(key);
      ASSERT_NE(code, "") << key << " has no code in the page";
      EXPECT_TRUE(withPractice.contains(code)) << key;
      EXPECT_FALSE(without.contains(code)) << key << " is taken from the browser without the practice mode";
    }
  EXPECT_FALSE(game.contains("")) << "a game key has no code in the page";
  // With the editor on, its keys too, F1 and F5 among them, which are the
  // browser's otherwise; a key it binds with Ctrl is taken with Ctrl.
  std::map<std::string, bool> taken;  // code: bound with Ctrl
  for (const std::string& code : game) taken[code] = false;
  for (const Action& action : platform::actionsOf(ActionKind::Editor))
    for (const char* key : action.keys) {
      const platform::Chord chord = platform::splitChord(key);
      const bool function = chord.key.size() > 1 && chord.key[0] == 'F' && std::isdigit(chord.key[1]) != 0;
      const std::string code = function ? chord.key : codeOf(chord.key);
      ASSERT_NE(code, "") << key << " has no code in the page";
      taken[code] = taken[code] || chord.ctrl;
      if (function) {
        EXPECT_FALSE(without.contains(code)) << key << " is taken from the browser in play";
      }
    }
  Keys expected;
  for (const auto& [code, ctrl] : taken) expected.insert(code + (ctrl ? " with Ctrl" : ""));
  EXPECT_EQ(withEditor, expected);
}

}  // namespace
