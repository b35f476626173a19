#include "app/settings/settings.h"

// toml++ reports a file that is not TOML as a value, not an exception (the
// page's build compiles without them), and the game writes no TOML with it.
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <vector>

#include "app/outputs/output_checks.h"
#include "app/outputs/output_file.h"
#include "platform/os/config_folder.h"
#include "platform/os/file_bytes.h"
#include "platform/os/file_kind.h"
#include "platform/os/files.h"
#include "platform/os/whole_file.h"
#include "platform/pure/quote.h"
#include "platform/sdl/control_names.h"

namespace {

using platform::GameAction;
using platform::PracticeAction;

constexpr int kExitUsage = 2;
constexpr int kExitOutputFailed = 3;
// A settings file is a few kilobytes; anything this large is something else.
constexpr std::size_t kMostSettingsBytes = 1 << 20;
constexpr const char* kTables =
    "[display], [cursor], [keys], [buttons], [practice_keys] and [practice_buttons]";
constexpr const char* kDocs = "docs/playing.md#settings-file";
// What the game does with a file it cannot read as settings, and what the player can.
constexpr const char* kPlayedWithout =
    ": playing with the default settings; mend that line, or move the file aside for nupureo "
    "--write-settings to write it afresh";
// toml++ recurses as deep as a file's tables nest (a dotted name nests one a
// part) and as its lists and inline tables do; its own bound, 256 nested
// values, leaves the names free. The game's own file has names of one part
// and lists one deep: a file past these is not its, and toml++ never sees it.
constexpr int kMostNameParts = 32;
constexpr int kMostNesting = 32;

// A number of the cursor's feel, with the bounds it is kept within: past
// them the stick is dead or the cursor cannot be followed.
struct Bounded {
  const char* name;
  double platform::CursorFeel::*field;
  double least, most;
  const char* what;  // for the default file's comment
};
constexpr Bounded kCursor[] = {
    {"speed", &platform::CursorFeel::speed, 0.5, 100,
     "picture pixels the cursor moves each pass (60 a second) at full tilt"},
    {"deadzone", &platform::CursorFeel::deadzone, 0, 0.9,
     "of full tilt: a stick resting within it moves nothing"},
    {"curve", &platform::CursorFeel::curve, 0.5, 4,
     "the tilt past the deadzone, 0 to 1, is raised to this power: above 1,\n# fine near the middle"},
    {"precision", &platform::CursorFeel::precision, 0.05, 1,
     "the speed's factor while a precise button is held ([buttons] precise)"},
};

// The shortest text that reads back as the value, in plain decimals (the
// page's libc++ has no std::to_chars for doubles).
std::string number(double value) {
  std::array<char, 64> buffer{};
  bool exact = false;
  for (int decimals = 0; decimals <= 17 && !exact; ++decimals) {
    std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
    exact = std::strtod(buffer.data(), nullptr) == value;
  }
  if (!exact) std::snprintf(buffer.data(), buffer.size(), "%.17g", value);
  std::string text = buffer.data();
  // TOML tells a float by its point.
  if (text.find_first_of(".en") == std::string::npos) text += ".0";
  return text;
}

// A bound as a person writes it: 100, 0.5.
std::string bound(double value) {
  std::string text = number(value);
  return text.ends_with(".0") ? text.substr(0, text.size() - 2) : text;
}

// toml++'s own words for what it saw, which escape what they show ('\n'):
// printable, without its backslashes doubled.
std::string described(std::string_view text) {
  const std::string shown = quote::printable(text);
  std::string out;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    out += shown[i];
    if (shown[i] == '\\' && i + 1 < shown.size() && shown[i + 1] == '\\' && !quote::kBackslashSeparates) ++i;
  }
  return out;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A TOML basic string.
std::string tomlString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string tomlList(const std::vector<std::string>& names) {
  std::string out = "[";
  for (std::size_t i = 0; i < names.size(); ++i) out += (i > 0 ? ", " : "") + tomlString(names[i]);
  return out + "]";
}

const char* typeName(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::table:
      return "a table";
    case toml::node_type::array:
      return "a list";
    case toml::node_type::string:
      return "a string";
    case toml::node_type::integer:
      return "a whole number";
    case toml::node_type::floating_point:
      return "a number";
    case toml::node_type::boolean:
      return "true or false";
    default:
      return "a date or time";
  }
}

// Which list an entry of the bindings' tables is.
enum class Kind { Keys, Buttons, PracticeKeys, PracticeButtons };

bool ofPractice(Kind kind) {
  return kind == Kind::PracticeKeys || kind == Kind::PracticeButtons;
}
bool ofButtons(Kind kind) {
  return kind == Kind::Buttons || kind == Kind::PracticeButtons;
}

struct Section {
  const char* table;
  Kind kind;
};
constexpr Section kBindingTables[] = {{"keys", Kind::Keys},
                                      {"buttons", Kind::Buttons},
                                      {"practice_keys", Kind::PracticeKeys},
                                      {"practice_buttons", Kind::PracticeButtons}};

// The place of a node in the file, for the order of the file and for messages.
struct Place {
  std::uint32_t line = 0, column = 0;
  bool operator<(const Place& other) const {
    return line != other.line ? line < other.line : column < other.column;
  }
};

Place placeOf(const toml::source_region& region) {
  return {region.begin.line, region.begin.column};
}

// An action's list of names as the file gives it, once checked.
struct Given {
  Kind kind;
  std::size_t action;     // GameAction or PracticeAction
  Place place;            // of the entry's name
  std::vector<Place> at;  // of each name
  std::vector<std::string> names;
};

class Reader {
 public:
  Reader(const std::string& name, const SettingsWarning& warn) : shown_(quote::path(name)), warn_(warn) {}

  Settings read(const toml::table& root) {
    std::vector<std::pair<Place, std::string>> order;
    for (auto&& [key, node] : root) order.push_back({placeOf(key.source()), std::string(key.str())});
    std::sort(order.begin(), order.end());
    for (const auto& [place, name] : order) {
      const toml::node& node = *root.get(name);
      if (!node.is_table()) {
        say(place, quote::quoted(name) + " is in no table: the entries go under " + kTables +
                       ", each in its own; it is ignored");
        continue;
      }
      const toml::table& table = *node.as_table();
      if (name == "display") {
        display(table);
      } else if (name == "cursor") {
        cursor(table);
      } else if (const Section* section = bindingTable(name)) {
        bindings(*section, table);
      } else {
        say(place, "[" + quote::printable(name) + "] is not a table of the settings (they are " + kTables +
                       "): it is ignored; mind its spelling");
      }
    }
    settle(Kind::Keys);
    settle(Kind::Buttons);
    // Said in the file's order, as an editor goes through them.
    std::stable_sort(said_.begin(), said_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [place, text] : said_)
      warn_(shown_ + ":" + std::to_string(place.line) + ":" + std::to_string(place.column) + ": " + text);
    return settings_;
  }

 private:
  static const Section* bindingTable(const std::string& name) {
    for (const Section& section : kBindingTables)
      if (name == section.table) return &section;
    return nullptr;
  }

  void say(Place place, const std::string& text) { said_.push_back({place, text}); }

  // The table's entries in the file's order.
  static std::vector<std::pair<Place, std::string>> entries(const toml::table& table) {
    std::vector<std::pair<Place, std::string>> out;
    for (auto&& [key, node] : table) out.push_back({placeOf(key.source()), std::string(key.str())});
    std::sort(out.begin(), out.end());
    return out;
  }

  void unknownEntry(Place place, const std::string& table, const std::string& name,
                    const std::string& known) {
    say(place, "[" + table + "] has no entry " + quote::quoted(name) + " (its entries: " + known +
                   "): it is ignored; mind its spelling");
  }

  void wrong(const toml::node& node, const std::string& entry, const std::string& is,
             const std::string& mustBe, const std::string& kept) {
    say(placeOf(node.source()),
        entry + " is " + is + ", but must be " + mustBe + ": it keeps its default, " + kept);
  }

  void display(const toml::table& table) {
    for (const auto& [place, name] : entries(table)) {
      const toml::node& node = *table.get(name);
      if (name == "scale") {
        const std::optional<std::string> text = node.value_exact<std::string>();
        const std::optional<std::int64_t> value = node.value_exact<std::int64_t>();
        if (text == "auto")
          settings_.scale = 0;
        else if (value && *value >= 1 && *value <= 8)
          settings_.scale = static_cast<int>(*value);
        else
          wrong(node, "[display] scale",
                value  ? std::to_string(*value)
                : text ? quote::quoted(*text)
                       : typeName(node),
                "a whole number from 1 to 8 or \"auto\"", "1");
      } else if (name == "fullscreen") {
        if (const std::optional<bool> value = node.value_exact<bool>())
          settings_.fullscreen = *value;
        else
          wrong(node, "[display] fullscreen", typeName(node), "true or false", "false");
      } else if (name == "language") {
        const std::optional<std::string> text = node.value_exact<std::string>();
        if (text == "ja" || text == "en")
          settings_.language = *text == "en" ? texts::Language::English : texts::Language::Japanese;
        else
          wrong(node, "[display] language", text ? quote::quoted(*text) : typeName(node),
                "\"ja\" (Japanese) or \"en\" (English)", "\"ja\"");
      } else {
        unknownEntry(place, "display", name, "scale, fullscreen, language");
      }
    }
  }

  void cursor(const toml::table& table) {
    for (const auto& [place, name] : entries(table)) {
      const toml::node& node = *table.get(name);
      const Bounded* bounded = nullptr;
      for (const Bounded& b : kCursor)
        if (name == b.name) bounded = &b;
      if (bounded == nullptr) {
        unknownEntry(place, "cursor", name, "speed, deadzone, curve, precision");
        continue;
      }
      const std::string entry = std::string("[cursor] ") + bounded->name;
      const std::string kept = number(platform::CursorFeel{}.*bounded->field);
      const std::string range = "a number from " + bound(bounded->least) + " to " + bound(bounded->most);
      const std::optional<double> value = node.is_number() ? node.value<double>() : std::nullopt;
      if (!value)
        wrong(node, entry, typeName(node), range, kept);
      else if (!(*value >= bounded->least && *value <= bounded->most))  // NaN too
        wrong(node, entry, number(*value), range, kept);
      else
        settings_.controls.cursor.*bounded->field = *value;
    }
  }

  static std::string actionNames(Kind kind) {
    std::string out;
    const std::size_t count = ofPractice(kind) ? platform::kPracticeActions : platform::kGameActions;
    for (std::size_t i = 0; i < count; ++i) out += (i > 0 ? ", " : "") + std::string(actionName(kind, i));
    return out;
  }

  static const char* actionName(Kind kind, std::size_t action) {
    return ofPractice(kind) ? platform::nameOf(static_cast<PracticeAction>(action))
                            : platform::nameOf(static_cast<GameAction>(action));
  }

  std::vector<std::string>& slot(Kind kind, std::size_t action) {
    platform::Controls& c = settings_.controls;
    platform::Binding& binding = ofPractice(kind) ? c.practice[action] : c.game[action];
    return ofButtons(kind) ? binding.buttons : binding.keys;
  }

  // Why `name` cannot be in a list of this kind, or "".
  static std::string refusal(Kind kind, const std::string& name) {
    if (ofButtons(kind)) {
      if (platform::isButtonName(name)) return {};
      return quote::quoted(name) +
             " is not a controller button (a, b, x, y, back, start, leftshoulder, dpleft …, the sticks' "
             "leftx-, leftx+ … and the triggers: " +
             kDocs + " lists them)";
    }
    const std::string bare = platform::splitShift(name).key;
    if (lower(bare) == "f11" || lower(bare) == "f12")
      return quote::quoted(name) + " is the game's own (F11 switches fullscreen, F12 saves the picture)";
    if (platform::isKeyName(name, kind == Kind::PracticeKeys)) return {};
    if (kind == Kind::Keys && bare != name && platform::isKeyName(bare, false))
      return quote::quoted(name) + ": only practice keys take Shift+";
    return quote::quoted(name) + " is not a key's name (SDL's names: A, Space, Return, Left Shift …; " +
           kDocs + " lists them)";
  }

  void bindings(const Section& section, const toml::table& table) {
    const std::size_t count = ofPractice(section.kind) ? platform::kPracticeActions : platform::kGameActions;
    for (const auto& [place, name] : entries(table)) {
      const toml::node& node = *table.get(name);
      std::size_t action = count;
      for (std::size_t i = 0; i < count; ++i)
        if (name == actionName(section.kind, i)) action = i;
      if (action == count) {
        unknownEntry(place, section.table, name, actionNames(section.kind));
        continue;
      }
      const std::string entry = "[" + std::string(section.table) + "] " + name;
      const std::string kept = tomlList(slot(section.kind, action));
      const char* mustBe = ofButtons(section.kind) ? "a list of button names such as [\"a\", \"dpup\"]"
                                                   : "a list of key names such as [\"Space\", \"W\"]";
      Given given{section.kind, action, place, {}, {}};
      bool good = true;
      // One name alone is a list of one.
      std::vector<const toml::node*> items;
      if (const toml::array* list = node.as_array())
        for (const toml::node& item : *list) items.push_back(&item);
      else if (node.is_string())
        items.push_back(&node);
      else
        good = false, wrong(node, entry, typeName(node), mustBe, kept);
      for (const toml::node* item : items) {
        if (!good) break;
        const std::optional<std::string> text = item->value_exact<std::string>();
        if (!text) {
          good = false;
          wrong(*item, entry + "'s names", "holds " + std::string(typeName(*item)), mustBe, kept);
        } else if (const std::string why = refusal(section.kind, *text); !why.empty()) {
          good = false;
          say(placeOf(item->source()), entry + ": " + why + "; " + name + " keeps its default, " + kept);
        } else {
          given.names.push_back(*text);
          given.at.push_back(placeOf(item->source()));
        }
      }
      if (good) given_.push_back(std::move(given));
    }
  }

  // Gives out the keys (the game's and the practice mode's share the
  // keyboard) or the buttons: the file's entries first, in its order, then
  // the defaults of the actions it left alone; a name already taken is
  // dropped from the later one.
  void settle(Kind kind) {
    const auto mine = [kind](Kind k) { return ofButtons(kind) == ofButtons(k); };
    std::vector<const Given*> order;
    for (const Given& g : given_)
      if (mine(g.kind)) order.push_back(&g);
    std::stable_sort(order.begin(), order.end(),
                     [](const Given* a, const Given* b) { return a->place < b->place; });
    const auto givenFor = [&](Kind k, std::size_t action) {
      for (const Given* g : order)
        if (g->kind == k && g->action == action) return true;
      return false;
    };
    struct Holder {
      Kind kind;
      std::size_t action;
      const Given* given;  // nullptr: its default
    };
    std::map<std::string, Holder> taken;  // by lower-case name: SDL's names ignore case
    const auto describe = [](const Holder& h) {
      return std::string(actionName(h.kind, h.action)) + (ofPractice(h.kind) ? " (practice)" : "");
    };
    for (const Given* g : order) {
      std::vector<std::string> kept;
      for (std::size_t i = 0; i < g->names.size(); ++i) {
        const std::string name = lower(g->names[i]);
        const auto it = taken.find(name);
        if (it == taken.end()) {
          taken.emplace(name, Holder{g->kind, g->action, g});
          kept.push_back(g->names[i]);
        } else if (it->second.given != g) {
          say(g->at[i], quote::quoted(g->names[i]) + " is " + describe(it->second) + "'s already (line " +
                            std::to_string(it->second.given->place.line) +
                            "): " + describe({g->kind, g->action, g}) +
                            " goes without it; the first in the file keeps a key or button");
        }
      }
      slot(g->kind, g->action) = kept;
    }
    // The defaults of the actions the file left alone.
    const std::vector<Kind> kinds = ofButtons(kind) ? std::vector<Kind>{Kind::Buttons, Kind::PracticeButtons}
                                                    : std::vector<Kind>{Kind::Keys, Kind::PracticeKeys};
    for (const Kind k : kinds) {
      const std::size_t count = ofPractice(k) ? platform::kPracticeActions : platform::kGameActions;
      for (std::size_t action = 0; action < count; ++action) {
        if (givenFor(k, action)) continue;
        std::vector<std::string> kept;
        for (const std::string& original : slot(k, action)) {
          const auto it = taken.find(lower(original));
          if (it == taken.end()) {
            taken.emplace(lower(original), Holder{k, action, nullptr});
            kept.push_back(original);
          } else if (const Given* g = it->second.given) {
            const auto at = std::find_if(g->names.begin(), g->names.end(),
                                         [&](const std::string& n) { return lower(n) == lower(original); });
            say(g->at[static_cast<std::size_t>(at - g->names.begin())],
                describe(it->second) + " takes " + quote::quoted(*at) + ", " +
                    describe({k, action, nullptr}) + "'s by default: " + describe({k, action, nullptr}) +
                    " goes without it");
          }
        }
        slot(k, action) = kept;
      }
    }
  }

  std::string shown_;
  const SettingsWarning& warn_;
  std::vector<std::pair<Place, std::string>> said_;
  Settings settings_;
  std::vector<Given> given_;
};

// A dotted name or a nesting past the bounds, where it starts.
struct TooDeep {
  Place place;
  std::string what;
};

// Looks through the text as TOML's strings and comments hide what they hold,
// without recursing, for a dotted name of more parts than kMostNameParts (a
// table header's, a key's) or lists and inline tables nested deeper than
// kMostNesting. Any run of names joined by dots counts, in a value too, where
// no valid file has more than a number's two; a file that is not TOML is
// toml++'s to refuse.
std::optional<TooDeep> tooDeep(std::string_view text) {
  std::size_t i = 0;
  Place at{1, 1};  // of text[i], in code points as toml++ counts
  const auto step = [&] {
    if (text[i] == '\n') {
      ++at.line;
      at.column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++at.column;
    }
    ++i;
  };
  const auto ahead = [&](std::string_view what) { return text.substr(i, what.size()) == what; };
  int nesting = 0;
  bool header = false;    // on a table header's line
  bool lineStart = true;  // nothing but blanks yet on this line
  int parts = 0;          // of the dotted name being read
  bool afterDot = false;  // its last part is followed by a dot
  Place nameAt;
  bool nameInHeader = false;
  // A part of a name (a bare word, a quoted string) read from `start`.
  const auto part = [&](Place start) -> std::optional<TooDeep> {
    if (afterDot && parts > 0) {
      ++parts;
    } else {
      parts = 1;
      nameAt = start;
      nameInHeader = header;
    }
    afterDot = false;
    if (parts <= kMostNameParts) return std::nullopt;
    return TooDeep{nameAt, std::string(nameInHeader ? "a table header" : "a key") + " of more than " +
                               std::to_string(kMostNameParts) + " dotted parts, more than the game reads"};
  };
  const auto endName = [&] {
    parts = 0;
    afterDot = false;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      endName();
      // A header ends with its line, closed or not; a list goes on.
      if (header) nesting = 0;
      header = false;
      lineStart = true;
      step();
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      step();
      continue;
    }
    if (c == '#') {
      endName();
      while (i < text.size() && text[i] != '\n') step();
      continue;
    }
    const bool first = lineStart;
    lineStart = false;
    if (c == '"' || c == '\'') {
      const Place start = at;
      const std::string three(3, c);
      const bool basic = c == '"';
      if (ahead(three)) {
        // Multi-line: up to the next three quotes, and up to two more that
        // are the string's own last.
        for (int k = 0; k < 3; ++k) step();
        while (i < text.size() && !ahead(three)) {
          if (basic && text[i] == '\\') step();
          if (i < text.size()) step();
        }
        for (int k = 0; k < 5 && i < text.size() && text[i] == c; ++k) step();
      } else {
        // One line: its end ends an unclosed one.
        step();
        while (i < text.size() && text[i] != '\n' && text[i] != c) {
          if (basic && text[i] == '\\') step();
          if (i < text.size() && text[i] != '\n') step();
        }
        if (i < text.size() && text[i] == c) step();
      }
      if (auto deep = part(start)) return deep;
      continue;
    }
    if (c == '.') {
      afterDot = parts > 0;
      step();
      continue;
    }
    if (c == '[' || c == '{') {
      endName();
      // A '[' that begins a line outside any list begins a table header.
      if (c == '[' && nesting == 0 && first) header = true;
      if (++nesting > kMostNesting)
        return TooDeep{at, "lists or inline tables nested more than " + std::to_string(kMostNesting) +
                               " deep, more than the game reads"};
      step();
      continue;
    }
    if (c == ']' || c == '}' || c == '=' || c == ',') {
      endName();
      if ((c == ']' || c == '}') && nesting > 0) --nesting;
      step();
      continue;
    }
    const Place start = at;
    while (i < text.size() && std::string_view(" \t\r\n#\"'.[]{}=,").find(text[i]) == std::string_view::npos)
      step();
    if (auto deep = part(start)) return deep;
  }
  return std::nullopt;
}

const char* kHeader =
    "# nupureo's settings: the keys, the controller's buttons, the right stick's cursor\n"
    "# and the window. Read when the game starts; the game never writes this file\n"
    "# (nupureo --write-settings --force writes it afresh, as it is here).\n"
    "#\n"
    "# An entry left out keeps its default; one the game cannot use is warned about\n"
    "# when the game starts, and keeps its default too. The command line wins over\n"
    "# this file (--scale, --fullscreen, --lang), and so does NUPUREO_LANG.\n"
    "# Every entry and name: docs/playing.md, \"Settings file\".\n";

}  // namespace

Settings parseSettings(std::string_view text, const std::string& name, const SettingsWarning& warn) {
  if (const std::optional<TooDeep> deep = tooDeep(text)) {
    warn(quote::path(name) + ":" + std::to_string(deep->place.line) + ":" +
         std::to_string(deep->place.column) + ": " + deep->what + kPlayedWithout);
    return {};
  }
  toml::parse_result result = toml::parse(text, name);
  if (!result) {
    const toml::parse_error& error = result.error();
    warn(quote::path(name) + ":" + std::to_string(error.source().begin.line) + ":" +
         std::to_string(error.source().begin.column) + ": not a settings file as TOML writes it (" +
         described(error.description()) + ")" + kPlayedWithout);
    return {};
  }
  return Reader(name, warn).read(result.table());
}

Settings readSettings(const std::string& path, bool named, const SettingsWarning& warn) {
  const platform::FileKind kind = platform::fileKind(path);
  if (kind == platform::FileKind::Missing) {
    if (named)
      warn(quote::path(path) +
           ": no such settings file: playing with the default settings; nupureo "
           "--write-settings --settings " +
           quote::path(path) + " writes one");
    return {};
  }
  if (kind != platform::FileKind::Regular) {
    warn(quote::path(path) + " is " + platform::describe(kind) +
         ", not a settings file: playing with the default settings; move it aside or name a file with "
         "--settings");
    return {};
  }
  platform::FileBytes bytes;
  std::string error;
  if (!platform::readFileBytes(path, kMostSettingsBytes, bytes, error)) {
    warn(quote::path(path) + ": " + error +
         ": playing with the default settings; make it readable, or name another file with --settings");
    return {};
  }
  return parseSettings(std::string_view(bytes.data.get(), bytes.size), path, warn);
}

std::string defaultSettingsPath() {
  const std::string folder = platform::configFolder();
  if (folder.empty()) return {};
  return platform::utf8String(platform::utf8Path(folder) / "settings.toml");
}

std::string defaultSettingsText() {
  const platform::Controls c = platform::defaultControls();
  const platform::CursorFeel feel;
  std::string out = kHeader;
  out +=
      "\n[display]\n"
      "# The window's size: 1 to 8 times 640x480, or \"auto\", the largest that fits the\n"
      "# desktop (--scale). Default 1.\n"
      "scale = 1\n"
      "# Start in fullscreen (--fullscreen); F11 or Alt+Enter switches. Default false.\n"
      "fullscreen = false\n"
      "# The title's and the help lines' language: \"ja\", the original Japanese, or\n"
      "# \"en\", English (--lang, NUPUREO_LANG). Default \"ja\".\n"
      "language = \"ja\"\n";
  out +=
      "\n[cursor]\n"
      "# How the right stick moves the cursor, where a left click places a foothold.\n";
  for (const Bounded& b : kCursor)
    out += "# " + std::string(b.what) + ";\n# " + bound(b.least) + " to " + bound(b.most) + ", default " +
           number(feel.*b.field) + ".\n" + b.name + " = " + number(feel.*b.field) + "\n";
  out +=
      "\n[keys]\n"
      "# The keyboard keys of each action, a list: none, one or several. Names are\n"
      "# SDL's, any case: \"A\" to \"Z\", \"0\" to \"9\", \"Space\", \"Return\", \"Escape\",\n"
      "# \"Backspace\", \"Tab\", \"Left\", \"Right\", \"Up\", \"Down\", \"Left Shift\",\n"
      "# \"Right Ctrl\", \"Keypad Enter\", \"F1\" … (F11 and F12 are the game's own).\n"
      "# A key given to two actions stays with the first and is warned about.\n";
  const char* gameWhat[platform::kGameActions] = {
      "walk left",
      "walk right",
      "jump (while standing)",
      "jump too",
      "remove every green foothold",
      "start a play-through on the title screen",
      "end the play-through, back to the title",
      "place a green foothold at the cursor (the left mouse button does too)",
      "the stick moves the cursor slower while it is held"};
  for (std::size_t i = 0; i < platform::kGameActions; ++i)
    out += platform::nameOf(static_cast<GameAction>(i)) + std::string(" = ") + tomlList(c.game[i].keys) +
           "  # " + gameWhat[i] + "\n";
  out +=
      "\n[buttons]\n"
      "# The controller's buttons of each action, as SDL names them: \"a\", \"b\", \"x\",\n"
      "# \"y\", \"back\", \"guide\", \"start\", \"leftstick\", \"rightstick\", \"leftshoulder\",\n"
      "# \"rightshoulder\", \"dpup\", \"dpdown\", \"dpleft\", \"dpright\", \"misc1\",\n"
      "# \"paddle1\" to \"paddle4\", \"touchpad\"; the sticks' directions \"leftx-\",\n"
      "# \"leftx+\", \"lefty-\", \"lefty+\", \"rightx-\", \"rightx+\", \"righty-\", \"righty+\";\n"
      "# and the triggers \"lefttrigger\", \"righttrigger\". (The right stick moves the\n"
      "# cursor as [cursor] says.)\n";
  for (std::size_t i = 0; i < platform::kGameActions; ++i)
    out += platform::nameOf(static_cast<GameAction>(i)) + std::string(" = ") + tomlList(c.game[i].buttons) +
           "\n";
  out +=
      "\n[practice_keys]\n"
      "# The practice mode's keys (--practice), from the same keyboard as [keys]: a\n"
      "# name may start with \"Shift+\", which is another key than the name alone.\n";
  const char* practiceWhat[platform::kPracticeActions] = {"save the game to slot 1",
                                                          "to slot 2",
                                                          "to slot 3",
                                                          "to slot 4",
                                                          "load slot 1",
                                                          "load slot 2",
                                                          "load slot 3",
                                                          "load slot 4",
                                                          "undo the last load (or restart, or stage select)",
                                                          "rewind while held",
                                                          "pause, and go on",
                                                          "step one pass (held: at the current speed)",
                                                          "slow motion: 50, 25, 12.5 %",
                                                          "back up to full speed",
                                                          "restart the current stage",
                                                          "go to the next stage"};
  for (std::size_t i = 0; i < platform::kPracticeActions; ++i)
    out += platform::nameOf(static_cast<PracticeAction>(i)) + std::string(" = ") +
           tomlList(c.practice[i].keys) + "  # " + practiceWhat[i] + "\n";
  out +=
      "\n[practice_buttons]\n"
      "# The same actions on the controller's buttons (names as in [buttons]), none\n"
      "# by default: a button given here is taken from the game's action that has it.\n";
  for (std::size_t i = 0; i < platform::kPracticeActions; ++i)
    out += platform::nameOf(static_cast<PracticeAction>(i)) + std::string(" = ") +
           tomlList(c.practice[i].buttons) + "\n";
  return out;
}

Options withSettings(Options options, const Settings& settings) {
  if (!options.scaleGiven && settings.scale) options.scale = *settings.scale;
  if (!options.fullscreenGiven && settings.fullscreen) options.fullscreen = *settings.fullscreen;
  if (!options.languageGiven && settings.language) options.language = *settings.language;
  return options;
}

namespace {

// Standard output, a pipe or a device takes the text as it comes, as the
// run's outputs are written; a file is replaced whole.
bool takesAStream(const std::string& path) {
  if (path == "-" || platform::standardStreamNamed(path) >= 0) return true;
  const platform::FileKind kind = platform::fileKind(path);
  return kind == platform::FileKind::NamedPipe || kind == platform::FileKind::CharacterDevice;
}

// Writes the text to a stream with every write checked; "" or the reason.
std::string writeToStream(const std::string& path, std::string_view text) {
  OutputFile out;
  const bool written = out.open(path) && out.truncate() && out.append(text) && out.close();
  if (written) return {};
  out.discard();
  return out.stopped() ? quote::path(path) + ": the game was stopped while writing it" : out.error();
}

}  // namespace

int writeDefaultSettings(const std::string& named, bool force) {
  std::string path = named;
  if (path.empty()) {
    path = defaultSettingsPath();
    if (path.empty()) {
      std::cerr << "nupureo: there is no folder for the settings (" << platform::whyNoConfigFolder()
                << "): name the file with --settings FILE\n";
      return kExitUsage;
    }
    const std::string folder = platform::utf8String(platform::utf8Path(path).parent_path());
    if (std::string reason; !platform::makeFolders(folder, reason)) {
      std::cerr << "nupureo: " << quote::path(folder) << ", the settings' folder, cannot be made: " << reason
                << "\n";
      return kExitOutputFailed;
    }
  }
  const bool stream = takesAStream(path);
  // What writing it whole would replace; a stream replaces nothing.
  const platform::FileKind kind = stream ? platform::FileKind::Missing : platform::fileKind(path);
  if (kind == platform::FileKind::Folder) {
    std::cerr << "nupureo: " << quote::path(path) << " is a folder: name a file with --settings FILE\n";
    return kExitUsage;
  }
  // Checked as every output is, before anything is touched.
  if (std::string reason = output_checks::cannotWrite(path, !stream, "settings file"); !reason.empty()) {
    std::cerr << "nupureo: " << reason << "\n";
    return kExitUsage;
  }
  if (kind != platform::FileKind::Missing && !force) {
    std::cerr << "nupureo: " << quote::path(path)
              << " is there already and is kept: move it aside, or add --force to replace it with the "
                 "default settings\n";
    return kExitUsage;
  }
  std::string error;
  if (stream)
    error = writeToStream(path, defaultSettingsText());
  else if (!platform::writeWholeFile(path, defaultSettingsText(), error) && error.empty())
    error = quote::path(path) + ": the game was stopped while writing it";
  if (!error.empty()) {
    std::cerr << "nupureo: " << error << "; the settings were not written\n";
    return kExitOutputFailed;
  }
  std::cerr << "nupureo: the default settings written to "
            << (path == "-" ? std::string("standard output") : quote::path(path)) << "\n";
  return 0;
}
