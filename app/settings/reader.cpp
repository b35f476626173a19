// Reading the settings file: the look for what is too deep, toml++, then
// each entry checked, and the keys and buttons given out.

#include "app/settings/settings.h"

// toml++ reports a file that is not TOML as a value, not an exception (the
// page's build compiles without them), and the game writes no TOML with it.
#define TOML_EXCEPTIONS 0
// Both macros must be defined before the toml++ include below, which is configured by them as it
// is compiled.
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include <algorithm>
#include <map>
#include <vector>

#include "app/settings/entries.h"
#include "app/settings/too_deep.h"
#include "platform/os/file_bytes.h"
#include "platform/os/file_kind.h"
#include "platform/pure/quote.h"
#include "platform/pure/server_address.h"
#include "platform/sdl/control_names.h"

using settings_file::actionsOf;
using settings_file::bound;
using settings_file::Bounded;
using settings_file::kBindingTables;
using settings_file::kCursor;
using settings_file::Kind;
using settings_file::lower;
using settings_file::number;
using settings_file::ofButtons;
using settings_file::ofPractice;
using settings_file::Place;
using settings_file::Pool;
using settings_file::poolOf;
using settings_file::Section;
using settings_file::tomlList;
using settings_file::TooDeep;
using settings_file::tooDeep;
using settings_file::windowActionOf;

namespace {

// A settings file is a few kilobytes; anything this large is something else.
constexpr std::size_t kMostSettingsBytes = 1 << 20;
constexpr const char* kDocs = "docs/playing.md#settings-file";
// What the game does with a file it cannot read as settings, and what the player can.
constexpr const char* kPlayedWithout =
    ": playing with the default settings; mend that line, or move the file aside for nupureo "
    "--write-settings to write it afresh";

// "[display], [cursor], [keys] … and [editor_keys]": every table of the file.
std::string tables() {
  // The first three are written by hand because they are not in kBindingTables; they must match
  // the names read() compares with, or the warnings would list the wrong tables.
  std::vector<std::string> names = {"[display]", "[timer]", "[cursor]"};
  for (const Section& section : kBindingTables) names.push_back("[" + std::string(section.table) + "]");
  return settings_file::listed(names, "and");
}

// toml++'s own words for what it saw, which escape what they show ('\n'):
// printable, without its backslashes doubled.
std::string described(std::string_view text) {
  // After printable() a backslash may stand doubled. The loop copies the first of such a pair and
  // steps over the second, so \\n is shown as \n. Where kBackslashSeparates is true the pairs are
  // left alone.
  const std::string shown = quote::printable(text);
  std::string out;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    out += shown[i];
    if (shown[i] == '\\' && i + 1 < shown.size() && shown[i + 1] == '\\' && !quote::kBackslashSeparates) ++i;
  }
  return out;
}

// Worded to follow "is" or "holds" in a warning, as in "[display] scale is a list, but must be
// ...".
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
    // The kinds left for a value read from a file are TOML's dates, times and the two together.
    default:
      return "a date or time";
  }
}

// Only the start is kept: a warning points at where the name or value begins.
Place placeOf(const toml::source_region& region) {
  return {region.begin.line, region.begin.column};
}

// An action's list of names as the file gives it, once checked.
struct Given {
  Kind kind;
  std::size_t action;     // GameAction or PracticeAction
  Place place;            // of the entry's name
  std::vector<Place> at;  // of each name
  // Runs side by side with the places above: at[i] is where names[i] stands, so the two must grow
  // together.
  std::vector<std::string> names;
};

// Checks one parsed file and builds the Settings from it. The display, timer and cursor tables are
// written straight into the settings, while key and button lists wait in given_ until settle() has
// seen all of them. Warnings gather in said_ and go out at the end. All this state builds up, so
// one Reader serves one call of read().
class Reader {
 public:
  // The callback is held by reference, so it has to outlive the Reader; in parseSettings() it is
  // the caller's and does.
  Reader(const std::string& name, const SettingsWarning& warn) : shown_(quote::path(name)), warn_(warn) {}

  Settings read(const toml::table& root) {
    // A toml++ table is walked in the order of its keys, not of the file, so the names are sorted
    // by where they stand before anything is checked.
    std::vector<std::pair<Place, std::string>> order;
    for (auto&& [key, node] : root) order.push_back({placeOf(key.source()), std::string(key.str())});
    std::sort(order.begin(), order.end());
    for (const auto& [place, name] : order) {
      // The names were just taken from this same table, so get() finds each of them.
      const toml::node& node = *root.get(name);
      // Catches an entry written above the first table header, or a known table's name used for a
      // plain value or a list.
      if (!node.is_table()) {
        say(place, quote::quoted(name) + " is in no table: the entries go under " + tables() +
                       ", each in its own; it is ignored");
        continue;
      }
      const toml::table& table = *node.as_table();
      if (name == "display") {
        display(table);
      } else if (name == "timer") {
        timer(table);
      } else if (name == "cursor") {
        cursor(table);
      } else if (const Section* section = bindingTable(name)) {
        bindings(*section, table);
      } else {
        say(place, "[" + quote::printable(name) + "] is not a table of the settings (they are " + tables() +
                       "): it is ignored; mind its spelling");
      }
    }
    // Runs only after every table is read, because a name in [practice_keys] may clash with one in
    // [keys] further down. Each pool is settled by itself: a name taken in one does not block it
    // in another.
    for (const Pool pool : {Pool::PlayKeys, Pool::Buttons, Pool::EditorKeys}) settle(pool);
    // Said in the file's order, as an editor goes through them.
    std::stable_sort(said_.begin(), said_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [place, text] : said_)
      warn_(shown_ + ":" + std::to_string(place.line) + ":" + std::to_string(place.column) + ": " + text);
    // Warnings do not stop the reading: whatever was refused still has its default here, and the
    // rest is as the file says.
    return settings_;
  }

 private:
  // Gives nullptr for a name that is no binding table, which read() then reports as unknown.
  static const Section* bindingTable(const std::string& name) {
    for (const Section& section : kBindingTables)
      if (name == section.table) return &section;
    return nullptr;
  }

  // Held back instead of warned at once, since settle() finds clashes long after the tables were
  // read and its warnings must be sorted in among the others.
  void say(Place place, const std::string& text) { said_.push_back({place, text}); }

  // The table's entries in the file's order.
  static std::vector<std::pair<Place, std::string>> entries(const toml::table& table) {
    // Sorted by place for the same reason as the tables in read(): otherwise entries would come in
    // the order of their names.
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

  // Only reports; the default is kept because the caller leaves settings_ untouched. The place is
  // the value's, not the name's. With speed = 200 it says "[cursor] speed is 200.0, but must be a
  // number from 0.5 to 100", then the default.
  void wrong(const toml::node& node, const std::string& entry, const std::string& is,
             const std::string& mustBe, const std::string& kept) {
    say(placeOf(node.source()),
        entry + " is " + is + ", but must be " + mustBe + ": it keeps its default, " + kept);
  }

  // Takes the entry's name, what it must be and its default from the option's row, so the message
  // follows kOptionEntries.
  void wrong(const toml::node& node, const std::string& is, const settings_file::OptionEntry& option) {
    wrong(node, "[" + std::string(option.table) + "] " + option.name, is, option.mustBe, option.byDefault);
  }

  // "a, b, c": the names of a table's entries.
  template <class Entries>
  static std::string namesOf(const Entries& entries) {
    std::string names;
    for (const auto& entry : entries) names += (names.empty() ? "" : ", ") + std::string(entry.name);
    return names;
  }
  // Those of a table of entries that are also options.
  static std::string optionsIn(std::string_view table) {
    std::string names;
    for (const settings_file::OptionEntry& entry : settings_file::kOptionEntries)
      if (table == entry.table) names += (names.empty() ? "" : ", ") + std::string(entry.name);
    return names;
  }

  void display(const toml::table& table) {
    using settings_file::optionEntry;
    for (const auto& [place, name] : entries(table)) {
      const toml::node& node = *table.get(name);
      if (name == "scale") {
        // value_exact() converts nothing, so it is empty unless the node holds that very type. The
        // text "2" and the float 2.0 are therefore both refused as a scale.
        const std::optional<std::string> text = node.value_exact<std::string>();
        const std::optional<std::int64_t> value = node.value_exact<std::int64_t>();
        // An empty optional equals no text, so this needs no check that the node is a string.
        // "auto" is stored as 0, which lies outside the 1 to 8 a number may have.
        if (text == "auto")
          settings_.scale = 0;
        else if (value && *value >= 1 && *value <= 8)
          settings_.scale = static_cast<int>(*value);
        else
          wrong(node,
                value  ? std::to_string(*value)
                : text ? quote::quoted(*text)
                       : typeName(node),
                optionEntry("scale"));
      } else if (name == "fullscreen") {
        // The optional is tested, not the bool in it, so false is stored like true and not taken
        // for a wrong value.
        if (const std::optional<bool> value = node.value_exact<bool>())
          settings_.fullscreen = *value;
        else
          wrong(node, typeName(node), optionEntry("fullscreen"));
      } else if (name == "language") {
        // Compared exactly, so "EN" is refused. Once one of the two texts has matched, the
        // optional is known to hold a value.
        const std::optional<std::string> text = node.value_exact<std::string>();
        if (text == "ja" || text == "en")
          settings_.language = *text == "en" ? texts::Language::English : texts::Language::Japanese;
        else
          wrong(node, text ? quote::quoted(*text) : typeName(node), optionEntry("language"));
      } else {
        unknownEntry(place, "display", name, optionsIn("display"));
      }
    }
  }

  void timer(const toml::table& table) {
    for (const auto& [place, name] : entries(table)) {
      const toml::node& node = *table.get(name);
      if (name != "split_server") {
        unknownEntry(place, "timer", name, optionsIn("timer"));
        continue;
      }
      const std::optional<std::string> text = node.value_exact<std::string>();
      // A port may also be written as a bare number. It is turned back into text below, so 5000
      // goes through the same parser as "5000" and obeys the same rules.
      const std::optional<std::int64_t> port = node.value_exact<std::int64_t>();
      platform::ServerAddress address;
      // An empty text is a valid choice, meaning no split timer, and is handled before the parser
      // is asked. The parsed address is stored only when parsing succeeded.
      if (text && text->empty())
        settings_.splitServer.reset();
      else if (text ? platform::parseServerAddress(*text, address)
                    : port && platform::parseServerAddress(std::to_string(*port), address))
        settings_.splitServer = address;
      else
        wrong(node,
              text   ? quote::quoted(*text)
              : port ? std::to_string(*port)
                     : typeName(node),
              settings_file::optionEntry("split_server"));
    }
  }

  void cursor(const toml::table& table) {
    for (const auto& [place, name] : entries(table)) {
      const toml::node& node = *table.get(name);
      // Stays nullptr when no row of kCursor has this name, which makes the entry unknown.
      const Bounded* bounded = nullptr;
      for (const Bounded& b : kCursor)
        if (name == b.name) bounded = &b;
      if (bounded == nullptr) {
        unknownEntry(place, "cursor", name, namesOf(settings_file::kCursor));
        continue;
      }
      const std::string entry = std::string("[cursor] ") + bounded->name;
      // Taken from a fresh CursorFeel through the row's field pointer, the same way the default
      // file gets it.
      const std::string kept = number(platform::CursorFeel{}.*bounded->field);
      const std::string range = "a number from " + bound(bounded->least) + " to " + bound(bounded->most);
      // Whole numbers and floats both count, so speed = 8 is as good as 8.0. Any other type leaves
      // the optional empty and is reported by its type instead of by its value.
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
    for (const platform::Action& action : actionsOf(kind))
      out += (out.empty() ? "" : ", ") + std::string(action.name);
    return out;
  }

  // The action is its position in its kind's list, the number bindings() finds and Given carries,
  // so it means nothing without the kind.
  static const char* actionName(Kind kind, std::size_t action) { return actionsOf(kind)[action].name; }

  // Gives the live list inside settings_. Until settle() writes to it, it holds the action's
  // default, which is why bindings() can quote it in warnings and settle() can read the defaults
  // from it.
  std::vector<std::string>& slot(Kind kind, std::size_t action) {
    platform::Controls& c = settings_.controls;
    platform::Binding& binding = kind == Kind::EditorKeys ? c.editor[action]
                                 : ofPractice(kind)       ? c.practice[action]
                                                          : c.game[action];
    return ofButtons(kind) ? binding.buttons : binding.keys;
  }

  // What one name of a list is, whatever its case and the order of its
  // modifiers: two names of one key clash.
  static std::string sameAs(Kind kind, const std::string& name) {
    // Only names of one pool are compared with each other, so a button's lowered name and a key's
    // chord form do not meet in the same map.
    return ofButtons(kind) ? lower(name) : platform::chordKey(platform::splitChord(name));
  }

  // Why `name` cannot be in a list of this kind, or "".
  static std::string refusal(Kind kind, const std::string& name) {
    // Buttons are answered completely in this branch, as they have no modifiers to split off.
    if (ofButtons(kind)) {
      if (platform::isButtonName(name)) return {};
      return quote::quoted(name) +
             " is not a controller button (a, b, x, y, back, start, leftshoulder, dpleft …, the sticks' "
             "leftx-, leftx+ … and the triggers: " +
             kDocs + " lists them)";
    }
    // The checks below look at the key without its modifiers, so in the editor's table Ctrl+ with
    // one of the window's own keys is refused as well as that key alone.
    const platform::Chord chord = platform::splitChord(name);
    if (const platform::Action* own = windowActionOf(chord.key))
      return quote::quoted(name) + " is the game's own (" + own->what + ")";
    if (!platform::isKeyName(chord.key))
      return quote::quoted(name) + " is not a key's name (SDL's names: A, Space, Return, Left Shift …; " +
             kDocs + " lists them)";
    // Together with the next check this gives each table its modifiers: [keys] takes none,
    // [practice_keys] takes Shift+ and [editor_keys] takes both. So "Shift+A" passes for practice
    // and is refused for play.
    if (chord.ctrl && kind != Kind::EditorKeys)
      return quote::quoted(name) + ": only the editor's keys take Ctrl+";
    if (chord.shift && kind == Kind::Keys)
      return quote::quoted(name) + ": only the practice mode's and the editor's keys take Shift+";
    return {};
  }

  // An entry is taken whole or not at all: one bad name in a list drops the entry and the action
  // keeps its default. Good lists are not written to the settings here but queued for settle(),
  // which decides who gets a name.
  void bindings(const Section& section, const toml::table& table) {
    const std::size_t count = actionsOf(section.kind).size();
    for (const auto& [place, name] : entries(table)) {
      const toml::node& node = *table.get(name);
      // count is one past the last valid index and stands for not found.
      std::size_t action = count;
      for (std::size_t i = 0; i < count; ++i)
        if (name == actionName(section.kind, i)) action = i;
      if (action == count) {
        unknownEntry(place, section.table, name, actionNames(section.kind));
        continue;
      }
      const std::string entry = "[" + std::string(section.table) + "] " + name;
      // Still the default at this point, as the lists in the settings are first changed by
      // settle(), after all tables are read.
      const std::string kept = tomlList(slot(section.kind, action));
      const char* mustBe = ofButtons(section.kind) ? "a list of button names such as [\"a\", \"dpup\"]"
                                                   : "a list of key names such as [\"Space\", \"W\"]";
      Given given{section.kind, action, place, {}, {}};
      bool good = true;
      // One name alone is a list of one.
      std::vector<const toml::node*> items;
      // An empty list adds no items and stays good. It is queued with no names, which is how a
      // player leaves an action without keys.
      if (const toml::array* list = node.as_array())
        for (const toml::node& item : *list) items.push_back(&item);
      else if (node.is_string())
        items.push_back(&node);
      else
        good = false, wrong(node, entry, typeName(node), mustBe, kept);
      // Ends at the first bad name, so an entry gives at most one warning here.
      for (const toml::node* item : items) {
        if (!good) break;
        const std::optional<std::string> text = item->value_exact<std::string>();
        if (!text) {
          good = false;
          wrong(*item, entry + "'s names", "holds " + std::string(typeName(*item)), mustBe, kept);
        } else if (const std::string why = refusal(section.kind, *text); !why.empty()) {
          good = false;
          // Points at the name itself, which in a long list says more than the place of the entry.
          say(placeOf(item->source()), entry + ": " + why + "; " + name + " keeps its default, " + kept);
        } else {
          given.names.push_back(*text);
          given.at.push_back(placeOf(item->source()));
        }
      }
      if (good) given_.push_back(std::move(given));
    }
  }

  // Gives out the names of one pool (the game's and the practice mode's
  // keys share the keyboard, the editor's have it to themselves): the
  // file's entries first, in its order, then the defaults of the actions it
  // left alone; a name already taken is dropped from the later one.
  void settle(Pool pool) {
    // Points into given_, which must not grow from here on, or the pointers would dangle;
    // bindings() has finished with it by the time read() calls this.
    std::vector<const Given*> order;
    for (const Given& g : given_)
      if (poolOf(g.kind) == pool) order.push_back(&g);
    // Entries of different tables compete in one pool, so they are lined up by place in the file,
    // whichever table they are in.
    std::stable_sort(order.begin(), order.end(),
                     [](const Given* a, const Given* b) { return a->place < b->place; });
    // True for an entry with an empty list too. Otherwise an action the player cleared would get
    // its default keys back in the second pass.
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
    std::map<std::string, Holder> taken;  // by sameAs(): SDL's names ignore case
    const auto describe = [](const Holder& h) {
      return std::string(actionName(h.kind, h.action)) + (ofPractice(h.kind)           ? " (practice)"
                                                          : h.kind == Kind::EditorKeys ? " (editor)"
                                                                                       : "");
    };
    for (const Given* g : order) {
      std::vector<std::string> kept;
      for (std::size_t i = 0; i < g->names.size(); ++i) {
        const std::string name = sameAs(g->kind, g->names[i]);
        const auto it = taken.find(name);
        if (it == taken.end()) {
          taken.emplace(name, Holder{g->kind, g->action, g});
          kept.push_back(g->names[i]);
        } else if (it->second.given != g) {
          // A name repeated within one list has the same holder and is dropped without a word. In
          // this pass every holder comes from the file, so its given is not null and its line can
          // be told.
          say(g->at[i], quote::quoted(g->names[i]) + " is " + describe(it->second) + "'s already (line " +
                            std::to_string(it->second.given->place.line) +
                            "): " + describe({g->kind, g->action, g}) +
                            " goes without it; the first in the file keeps a key or button");
        }
      }
      // Replaces the default even when nothing is left to keep, so an action that lost all its
      // names ends up with none.
      slot(g->kind, g->action) = kept;
    }
    // The defaults of the actions the file left alone.
    for (const Section& section : kBindingTables) {
      const Kind k = section.kind;
      // The tables are walked in the order of kBindingTables, so among defaults the game's claim
      // their names before the practice mode's.
      if (poolOf(k) != pool) continue;
      for (std::size_t action = 0; action < actionsOf(k).size(); ++action) {
        if (givenFor(k, action)) continue;
        // Gathered apart and stored after the loop, because the loop is walking the very list that
        // is to be replaced.
        std::vector<std::string> kept;
        for (const std::string& original : slot(k, action)) {
          const std::string name = sameAs(k, original);
          const auto it = taken.find(name);
          if (it == taken.end()) {
            taken.emplace(name, Holder{k, action, nullptr});
            kept.push_back(original);
          } else if (const Given* g = it->second.given) {
            // Finds how the file spelled the name, to quote it and point at it. The holder's key
            // in the map was made from one of these names, and kinds of one pool are compared
            // alike, so the search succeeds.
            const auto at = std::find_if(g->names.begin(), g->names.end(),
                                         [&](const std::string& n) { return sameAs(k, n) == name; });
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
  // Each warning with its place. The sort in read() is stable, so warnings about the same place
  // come out in the order they were raised.
  std::vector<std::pair<Place, std::string>> said_;
  // Starts out as the defaults and is changed only by what passes its checks, which is what makes
  // "it keeps its default" true in the warnings.
  Settings settings_;
  std::vector<Given> given_;
};

}  // namespace

// Two faults cost the whole file, nesting that is too deep and text that is not TOML: each gives
// one warning and the default settings. Past those, a wrong entry costs only itself.
Settings parseSettings(std::string_view text, const std::string& name, const SettingsWarning& warn) {
  // Looked for ahead of toml::parse(), so text that is too deep does not reach the parser at all.
  if (const std::optional<TooDeep> deep = tooDeep(text)) {
    warn(quote::path(name) + ":" + std::to_string(deep->place.line) + ":" +
         std::to_string(deep->place.column) + ": " + deep->what + kPlayedWithout);
    return {};
  }
  toml::parse_result result = toml::parse(text, name);
  // With exceptions off the result holds either a table or an error, so this test has to come
  // before table() is used.
  if (!result) {
    const toml::parse_error& error = result.error();
    warn(quote::path(name) + ":" + std::to_string(error.source().begin.line) + ":" +
         std::to_string(error.source().begin.column) + ": not a settings file as TOML writes it (" +
         described(error.description()) + ")" + kPlayedWithout);
    return {};
  }
  return Reader(name, warn).read(result.table());
}

// Whatever goes wrong, the caller gets usable settings and the game can start: each failure
// returns the defaults, with a warning except where a file nobody named is missing.
Settings readSettings(const std::string& path, bool named, const SettingsWarning& warn) {
  const platform::FileKind kind = platform::fileKind(path);
  // Having no file at the default place is normal and passes quietly; a file the player named is
  // expected to exist.
  if (kind == platform::FileKind::Missing) {
    if (named)
      warn(quote::path(path) +
           ": no such settings file: playing with the default settings; nupureo "
           "--write-settings --settings " +
           quote::path(path) + " writes one");
    return {};
  }
  // Checked before opening, so that a folder, pipe or device is turned down without being read.
  if (kind != platform::FileKind::Regular) {
    warn(quote::path(path) + " is " + platform::describe(kind) +
         ", not a settings file: playing with the default settings; move it aside or name a file with "
         "--settings");
    return {};
  }
  platform::FileBytes bytes;
  std::string error;
  // The limit passed here is 1 << 20, or 1048576 bytes. A failed read is reported in the words the
  // call leaves in error.
  if (!platform::readFileBytes(path, kMostSettingsBytes, bytes, error)) {
    warn(quote::path(path) + ": " + error +
         ": playing with the default settings; make it readable, or name another file with --settings");
    return {};
  }
  // The view only borrows the bytes, which live until this function returns, after the parsing is
  // done.
  return parseSettings(std::string_view(bytes.data.get(), bytes.size), path, warn);
}
