/*
 * Turns TOML text into a Level and a Level back into text, and computes a level's digest.
 * readGiven() chooses between a file and a share code, and both lead to parse(), which checks
 * size, then nesting, then syntax, and last hands the table to Reader. Reader's steps stop at the
 * first fault and leave one message. compactText() feeds both the share code and digestOf(), so
 * its exact bytes matter: changing them changes digests, and clears stored in existing files would
 * no longer match.
 */
#include "app/levels/level_file.h"

// As the settings' reader does: toml++ reports a file that is not TOML as a
// value (the page's build has no exceptions), and writes nothing.
#define TOML_EXCEPTIONS 0
// Both macros must stand before the include, since toml++ reads them while its header is compiled.
// Without its formatters, compactText() and fileText() build their TOML by hand.
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/levels/share_code.h"
#include "app/settings/entries.h"
#include "app/settings/too_deep.h"
#include "platform/os/file_bytes.h"
#include "platform/os/file_kind.h"
#include "platform/pure/fingerprint.h"
#include "platform/pure/quote.h"

namespace level_file {

namespace {

// Pairs a value with its word in a file. named() looks up the word when reading and nameOf() the
// value when writing, so one table serves both directions and they cannot drift apart.
struct KindName {
  BlockKind kind;
  const char* name;
};
// A new BlockKind needs a row here to be read or written. Changing a word refuses files that use
// the old one, and also changes the digest of levels with such a block, because compactText()
// writes these words.
constexpr KindName kKinds[] = {{BlockKind::Pale, "pale"},
                               {BlockKind::Floor, "floor"},
                               {BlockKind::LightBlue, "light-blue"},
                               {BlockKind::Arrow, "arrow"},
                               {BlockKind::Grey, "grey"}};

// The member is called group where KindName has kind, which is why named() and nameOf() choose the
// member by the type of the value.
struct GroupName {
  StageGroup group;
  const char* name;
};
// The names are texts, so a file writes stages = "1" with quotes. The bare number 1 is refused by
// named().
constexpr GroupName kGroups[] = {{StageGroup::One, "1"}, {StageGroup::Two, "2"}, {StageGroup::OneTwo, "1-2"}};

// The entries a level's file may have, in the order docs/levels.md gives them.
constexpr const char* kEntries[] = {"format", "name",      "author",   "player",    "start", "relay",
                                    "goal",   "blue_ball", "red_wake", "red_balls", "block", "verified"};

// Takes either a list of plain words, such as kEntries, or a table of structs with a name member,
// such as kKinds. The if constexpr is needed because the branch not chosen would not compile for
// the other sort.
template <class Names>
std::string namesOf(const Names& names, std::string_view last) {
  std::vector<std::string> all;
  for (const auto& n : names) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(n)>, const char*>)
      all.emplace_back(n);
    else
      all.emplace_back(n.name);
  }
  return settings_file::listed(all, last);
}

// Counts code points by skipping UTF-8 continuation bytes, those of the form 10xxxxxx. "é" is the
// bytes C3 A9 and counts as 1. The count means something only for well-formed text, so
// textProblem() calls isUtf8() first.
std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The cast matters where char is signed: bytes of 0x80 and above would be negative there, and
// would pass for control characters below 0x20.
bool hasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

// Well-formed UTF-8 as TOML takes it: no overlong form, no surrogate, nothing
// past U+10FFFF.
bool isUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The number of continuation bytes the lead byte calls for, or -1 when it cannot begin a
    // character. C0 and C1 are left out because they could only start overlong forms, and F5
    // upward because they would pass U+10FFFF.
    const int more = lead < 0x80                   ? 0
                     : lead >= 0xC2 && lead < 0xE0 ? 1
                     : lead >= 0xE0 && lead < 0xF0 ? 2
                     : lead >= 0xF0 && lead < 0xF5 ? 3
                                                   : -1;
    // Refuses a character cut off by the end of the text, so the loop below never reads past it.
    // With a lead that calls for 2 more bytes, at least 3 must remain.
    if (more < 0 || text.size() - i <= static_cast<std::size_t>(more)) return false;
    // Keeps the lead's payload bits: five, four or three of them for 1, 2 or 3 more bytes. For C3
    // A9 the mask is 0x1F, which leaves 3, and the loop then makes 3 << 6 | 0x29 = 0xE9, "é".
    std::uint32_t point = more == 0 ? lead : lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      point = point << 6 | (next & 0x3F);
    }
    // The lead byte alone does not rule these out. E0 80 80 has a proper shape but gives point 0,
    // below 0x800, so it is overlong; ED A0 80 gives 0xD800, a surrogate.
    if ((more == 2 && (point < 0x800 || (point >= 0xD800 && point < 0xE000))) ||
        (more == 3 && (point < 0x10000 || point > 0x10FFFF)))
      return false;
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

// What a value is, as a message says it.
std::string shown(const toml::node& node) {
  // value_exact matches the type as written and does not convert, so a text "1" is shown in quotes
  // and the number 1 without them. That lets a message tell format = "1" from format = 1.
  if (const auto text = node.value_exact<std::string>()) return quote::quoted(*text);
  if (const auto number = node.value_exact<std::int64_t>()) return std::to_string(*number);
  if (node.is_floating_point()) return "a number with a fraction";
  if (node.is_boolean()) return node.value_exact<bool>().value_or(false) ? "true" : "false";
  if (node.is_table()) return "a table";
  if (node.is_array()) return "a list";
  return "a date or a time";
}

// Reads the entries of a parsed file, stopping at the first thing wrong.
class Reader {
 public:
  explicit Reader(const std::string& name) : name_(name) {}

  // The && chain fixes the order in which faults are reported and stops at the first, whose step
  // has already set error_. On false, level may be partly filled, so parse() passes one of its
  // own.
  bool read(const toml::table& root, Level& level) {
    return format(root) && knownEntries(root) && texts(root, level) && point(root, "player", level.player) &&
           point(root, "start", level.start) && point(root, "relay", level.relay) &&
           point(root, "goal", level.goal) && blueBall(root, level) && redWake(root, level) &&
           redBalls(root, level) && blocks(root, level) && verified(root, level);
  }
  const std::string& error() const { return error_; }

 private:
  // Always returns false, so that a check can report and leave in a single return. The place is
  // raised to at least 1:1 because the empty region that missing() passes has line and column 0.
  bool fail(const toml::source_region& at, const std::string& what) {
    error_ = quote::path(name_) + ":" + std::to_string(std::max<std::uint32_t>(at.begin.line, 1)) + ":" +
             std::to_string(std::max<std::uint32_t>(at.begin.column, 1)) + ": " + what;
    return false;
  }
  // For an entry that is not in the file and so has no place of its own; the message points to
  // 1:1.
  bool missing(const std::string& what) { return fail({}, what); }

  bool format(const toml::table& root) {
    const toml::node* node = root.get("format");
    if (node == nullptr) return missing("no format: a level's file begins with format = 1");
    // Stays empty for a value that is not a whole number, including 1.0. The next test then passes
    // over it, and the one after refuses it, since an empty optional is unequal to kFormat.
    const std::optional<std::int64_t> value = node->value_exact<std::int64_t>();
    // This runs before knownEntries(), so a level of a later format is reported as newer and not
    // for some entry this game does not know. With kFormat at 1, format = 2 ends here, while 0 or
    // "1" falls to the next test.
    if (value && *value > kFormat)
      return fail(node->source(), "the level is in format " + std::to_string(*value) +
                                      ", made by a newer nupureo; this one plays format " +
                                      std::to_string(kFormat));
    if (value != kFormat)
      return fail(node->source(), "format is " + shown(*node) + ", but a level's file has format = 1");
    return true;
  }

  bool knownEntries(const toml::table& root) {
    // The first in the file that is none of the level's, by its place.
    const toml::key* unknown = nullptr;
    for (const auto& [key, node] : root) {
      if (std::find(std::begin(kEntries), std::end(kEntries), key.str()) != std::end(kEntries)) continue;
      if (unknown == nullptr || key.source().begin.line < unknown->source().begin.line ||
          (key.source().begin.line == unknown->source().begin.line &&
           key.source().begin.column < unknown->source().begin.column))
        unknown = &key;
    }
    if (unknown == nullptr) return true;
    return fail(unknown->source(), "a level has no entry " + quote::quoted(unknown->str()) +
                                       " (its entries: " + namesOf(kEntries, "and") + "); mind its spelling");
  }

  // When an optional entry is absent, out keeps what it had, which for a new Level is its default.
  // The message for a missing entry speaks of the name because texts() requires no other.
  bool text(const toml::table& root, const char* entry, std::string& out, bool required) {
    const toml::node* node = root.get(entry);
    if (node == nullptr)
      return required ? missing(std::string("no ") + entry + ": a level has a name of 1 to 40 characters")
                      : true;
    const std::optional<std::string> value = node->value_exact<std::string>();
    if (!value)
      return fail(node->source(), std::string(entry) + " is " + shown(*node) + ", but must be a text");
    // The same check is open to callers outside this reader through textProblem(), so a name
    // accepted there is accepted here too.
    if (const std::string problem = textProblem(entry, *value); !problem.empty())
      return fail(node->source(), problem);
    out = *value;
    return true;
  }
  bool texts(const toml::table& root, Level& level) {
    return text(root, "name", level.name, true) && text(root, "author", level.author, false);
  }

  // A table's whole-number entry within [least, most].
  bool number(const toml::table& table, const std::string& where, const char* entry, int least, int most,
              int& out) {
    const toml::node* node = table.get(entry);
    if (node == nullptr)
      return fail(table.source(), where + " has no " + entry + " (a whole number from " +
                                      std::to_string(least) + " to " + std::to_string(most) + ")");
    const std::optional<std::int64_t> value = node->value_exact<std::int64_t>();
    // The range is tested on the 64-bit value, before the cast to int. A number such as 4294967297
    // is therefore refused and not cut down to 1.
    if (!value || *value < least || *value > most)
      return fail(node->source(), where + ": " + entry + " is " + shown(*node) +
                                      ", but must be a whole number from " + std::to_string(least) + " to " +
                                      std::to_string(most));
    // Both bounds are ints and the value lies between them, so the cast loses nothing.
    out = static_cast<int>(*value);
    return true;
  }
  // A table of exactly these entries.
  template <std::size_t N>
  bool onlyThese(const toml::table& table, const std::string& where,
                 const std::array<const char*, N>& names) {
    // Callers run this before reading the entries, so a misspelt one is named as such. { x = 1, yy
    // = 2 } reports "yy", not a missing y.
    for (const auto& [key, node] : table)
      if (std::find(names.begin(), names.end(), key.str()) == names.end())
        return fail(key.source(), where + " has no entry " + quote::quoted(key.str()) +
                                      " (its entries: " + namesOf(names, "and") + ")");
    return true;
  }
  // Returns null only after it has set the error, so a caller that gets null just returns false.
  // looks is the form the message shows to the player.
  const toml::table* tableOf(const toml::node* node, const std::string& where, const char* looks) {
    if (node == nullptr) {
      missing("no " + where + ": a level gives it as " + looks);
      return nullptr;
    }
    const toml::table* table = node->as_table();
    if (table == nullptr) fail(node->source(), where + " is " + shown(*node) + ", but must be " + looks);
    return table;
  }

  // where names the owner in messages: an entry such as "goal", or a numbered one such as "red
  // ball 3".
  bool pointIn(const toml::table& table, const std::string& where, LevelPoint& out) {
    return onlyThese(table, where, std::array{"x", "y"}) &&
           number(table, where, "x", kLeastCoordinate, kMostCoordinate, out.x) &&
           number(table, where, "y", kLeastCoordinate, kMostCoordinate, out.y);
  }
  // Does not check for unknown entries, because blueBall() and redWake() have different lists of
  // allowed ones. Each calls onlyThese() itself before coming here.
  bool speedIn(const toml::table& table, const std::string& where, Speed& out) {
    return number(table, where, "vx", -kMostSpeed, kMostSpeed, out.vx) &&
           number(table, where, "vy", -kMostSpeed, kMostSpeed, out.vy);
  }
  bool point(const toml::table& root, const char* entry, LevelPoint& out) {
    const toml::table* table = tableOf(root.get(entry), entry, "{ x = …, y = … }");
    return table != nullptr && pointIn(*table, entry, out);
  }

  bool blueBall(const toml::table& root, Level& level) {
    const toml::table* table =
        tableOf(root.get("blue_ball"), "blue_ball", "{ x = …, y = …, vx = …, vy = … }");
    return table != nullptr && onlyThese(*table, "blue_ball", std::array{"x", "y", "vx", "vy"}) &&
           number(*table, "blue_ball", "x", kLeastCoordinate, kMostCoordinate, level.blueBall.x) &&
           number(*table, "blue_ball", "y", kLeastCoordinate, kMostCoordinate, level.blueBall.y) &&
           speedIn(*table, "blue_ball", level.blueSpeed);
  }

  bool redWake(const toml::table& root, Level& level) {
    const toml::node* node = root.get("red_wake");
    if (node == nullptr) {
      // The default is part of the format. compactText() writes red_wake in full, so a file
      // without the entry has the same digest as one that gives vx = 8, vy = 0. Another default
      // would change how such files play and what they digest to.
      level.redWake = Speed{8, 0};
      return true;
    }
    const toml::table* table = tableOf(node, "red_wake", "{ vx = …, vy = … }");
    return table != nullptr && onlyThese(*table, "red_wake", std::array{"vx", "vy"}) &&
           speedIn(*table, "red_wake", level.redWake);
  }

  bool redBalls(const toml::table& root, Level& level) {
    const toml::node* node = root.get("red_balls");
    // A level may have no red balls. Nothing is cleared here, so the level passed in must start
    // with an empty list, as the new one in parse() does.
    if (node == nullptr) return true;
    const toml::array* list = node->as_array();
    if (list == nullptr)
      return fail(node->source(),
                  "red_balls is " + shown(*node) + ", but must be a list of { x = …, y = … }");
    // The count is checked before anything is pushed, so the loop below adds at most
    // kMostRedBalls.
    if (list->size() > static_cast<std::size_t>(kMostRedBalls))
      return fail(node->source(), "red_balls holds " + std::to_string(list->size()) +
                                      " balls, but a level has " + "at most " +
                                      std::to_string(kMostRedBalls));
    for (std::size_t i = 0; i < list->size(); ++i) {
      // Messages count from 1, as a reader of the file would, while the list counts from 0.
      const std::string where = "red ball " + std::to_string(i + 1);
      const toml::table* table = tableOf(list->get(i), where, "{ x = …, y = … }");
      LevelPoint at;
      if (table == nullptr || !pointIn(*table, where, at)) return false;
      level.redBalls.push(at);
    }
    return true;
  }

  template <class Names, class Value>
  bool named(const toml::table& table, const std::string& where, const char* entry, const Names& names,
             Value& out) {
    const toml::node* node = table.get(entry);
    if (node == nullptr)
      return fail(table.source(), where + " has no " + entry + " (" + namesOf(names, "or") + ")");
    const std::optional<std::string> value = node->value_exact<std::string>();
    // value is compared as an optional: an empty one, from an entry that is not a text, equals no
    // name and so reaches the message at the end.
    for (const auto& n : names)
      if (value == n.name) {
        // Value decides which member the row has. With BlockKind the rows come from kKinds,
        // otherwise from kGroups.
        if constexpr (std::is_same_v<Value, BlockKind>)
          out = n.kind;
        else
          out = n.group;
        return true;
      }
    return fail(node->source(),
                where + ": " + entry + " " + shown(*node) + " is not one of " + namesOf(names, "or"));
  }

  bool blocks(const toml::table& root, Level& level) {
    const toml::node* node = root.get("block");
    if (node == nullptr) return true;
    // Tables headed [[block]] and an inline block = [{…}, …] both arrive as an array. That is why
    // what fileText() and compactText() write can go through the same code.
    const toml::array* list = node->as_array();
    if (list == nullptr)
      return fail(node->source(), "block is " + shown(*node) + ", but must be tables, each [[block]]");
    // Index kMostLevelBlocks, counted from 0, is the first block too many, so the message points
    // at that block and not at the start of the list. Were the limit 64, it would name block 65 at
    // index 64.
    if (list->size() > static_cast<std::size_t>(kMostLevelBlocks))
      return fail(list->get(kMostLevelBlocks)->source(), "block " + std::to_string(kMostLevelBlocks + 1) +
                                                             ": a level has at most " +
                                                             std::to_string(kMostLevelBlocks) + " blocks");
    for (std::size_t i = 0; i < list->size(); ++i) {
      const std::string where = "block " + std::to_string(i + 1);
      const toml::table* table = tableOf(list->get(i), where, "a table of kind, x, y and stages");
      LevelBlock block;
      if (table == nullptr || !onlyThese(*table, where, std::array{"kind", "x", "y", "stages"}) ||
          !named(*table, where, "kind", kKinds, block.kind) ||
          !number(*table, where, "x", kLeastCoordinate, kMostCoordinate, block.x) ||
          !number(*table, where, "y", kLeastCoordinate, kMostCoordinate, block.y) ||
          !named(*table, where, "stages", kGroups, block.stages))
        return false;
      level.blocks.push(block);
    }
    return true;
  }

  // Checks only the form of the clear. Whether it belongs to the level as it stands is for
  // isVerified() to say, so a file edited after its clear still loads.
  bool verified(const toml::table& root, Level& level) {
    const toml::node* node = root.get("verified");
    if (node == nullptr) return true;
    const toml::table* table = tableOf(node, "verified", "[verified] with passes, recording and level");
    if (table == nullptr || !onlyThese(*table, "[verified]", std::array{"passes", "recording", "level"}))
      return false;
    LevelClear clear;
    const toml::node* passes = table->get("passes");
    const std::optional<std::int64_t> count =
        passes != nullptr ? passes->value_exact<std::int64_t>() : std::nullopt;
    // The upper bound is the largest signed 32-bit value, so the cast to long below keeps the
    // number even on platforms where long has 32 bits.
    if (!count || *count < 1 || *count > 2147483647)
      return fail(passes != nullptr ? passes->source() : table->source(),
                  "[verified] passes must be the clear's count of passes, a whole number from 1");
    clear.passes = static_cast<long>(*count);
    // Both digests go through the same check. Each pair holds the entry's name and a pointer to
    // the member of clear it fills.
    for (const auto& [entry, out] :
         {std::pair{"recording", &clear.recording}, std::pair{"level", &clear.level}}) {
      const toml::node* digest = table->get(entry);
      const std::optional<std::string> value =
          digest != nullptr ? digest->value_exact<std::string>() : std::nullopt;
      if (!value || !fingerprint::looksLikeOne(*value))
        return fail(digest != nullptr ? digest->source() : table->source(),
                    std::string("[verified] ") + entry +
                        " must be a digest of 16 hex digits, as nupureo --verify "
                        "gives it");
      *out = *value;
    }
    // Set only once all three entries have passed, so a level never carries half a clear.
    level.verified = clear;
    return true;
  }

  // A reference, not a copy: the name given to the constructor must outlive the Reader. In parse()
  // it is the caller's and does.
  const std::string& name_;
  std::string error_;
};

// Written without spaces because it goes into compactText(), where each byte lengthens the text
// and counts towards the digest. fileText() has its own spaced form.
std::string pointText(const LevelPoint& p) {
  return "{x=" + std::to_string(p.x) + ",y=" + std::to_string(p.y) + "}";
}

// Has no braces, since blue_ball puts the speed after x and y in one table while red_wake has it
// alone.
std::string speedText(const Speed& s) {
  return "vx=" + std::to_string(s.vx) + ",vy=" + std::to_string(s.vy);
}

// The way back from named(): finds the word for a value in the same table, choosing the member by
// type.
template <class Names, class Value>
const char* nameOf(const Names& names, Value value) {
  for (const auto& n : names) {
    if constexpr (std::is_same_v<Value, BlockKind>) {
      if (n.kind == value) return n.name;
    } else if (n.group == value) {
      return n.name;
    }
  }
  return "";
}

}  // namespace

bool parse(std::string_view text, const std::string& name, Level& level, std::string& error) {
  // Comes first because it costs nothing: a text over 65536 bytes is neither scanned nor parsed.
  if (text.size() > kMostBytes) {
    error = quote::path(name) + ": " + std::to_string(text.size()) + " bytes, more than a level's " +
            std::to_string(kMostBytes >> 10) + " KiB: not a level's file";
    return false;
  }
  // The nesting is looked at before toml++ sees the text, so one that is too deep never reaches
  // its parser.
  if (const std::optional<settings_file::TooDeep> deep = settings_file::tooDeep(text)) {
    error = quote::path(name) + ":" + std::to_string(deep->place.line) + ":" +
            std::to_string(deep->place.column) + ": " + deep->what + ": not a level's file";
    return false;
  }
  toml::parse_result result = toml::parse(text, name);
  // With exceptions turned off, a syntax error comes back inside result. It must be tested before
  // table() is called, which is valid only after a successful parse.
  if (!result) {
    const toml::parse_error& e = result.error();
    error = quote::path(name) + ":" + std::to_string(e.source().begin.line) + ":" +
            std::to_string(e.source().begin.column) + ": not a level's file as TOML writes it (" +
            quote::printable(e.description()) + ")";
    return false;
  }
  // Read into a new Level, then copied out. A fault halfway leaves the caller's level as it was,
  // and entries the file omits start from defaults and not from an earlier level.
  Level read;
  Reader reader(name);
  if (!reader.read(result.table(), read)) {
    error = reader.error();
    return false;
  }
  level = read;
  return true;
}

bool load(const std::string& path, Level& level, std::string& error) {
  // Sorting out the kind first gives a missing path and something that is not a regular file their
  // own messages, before any attempt to read.
  const platform::FileKind kind = platform::fileKind(path);
  if (kind == platform::FileKind::Missing) {
    error = quote::path(path) + ": no such level file";
    return false;
  }
  if (kind != platform::FileKind::Regular) {
    error = quote::path(path) + " is " + platform::describe(kind) + ", not a level's file";
    return false;
  }
  platform::FileBytes bytes;
  std::string why;
  // Read past the bound, so that parse() says how large a file too large is.
  if (!platform::readFileBytes(path, 16 * kMostBytes, bytes, why)) {
    error = quote::path(path) + ": " + why;
    return false;
  }
  // The view points into bytes, which lives until parse() has returned.
  return parse(std::string_view(bytes.data.get(), bytes.size), path, level, error);
}

bool readGiven(const std::string& fileOrCode, Level& level, std::string& error) {
  // An existing file wins even if its name has the form of a code, such as "L1abc". A name that is
  // neither also goes to load(), whose "no such level file" is the message wanted.
  if (platform::fileKind(fileOrCode) != platform::FileKind::Missing || !share_code::looksLikeCode(fileOrCode))
    return load(fileOrCode, level, error);
  std::string text;
  if (!share_code::decode(fileOrCode, text, error)) {
    // Its start is enough to tell which code the player gave.
    error =
        quote::quoted(fileOrCode.size() > 16 ? fileOrCode.substr(0, 12) + "…" : fileOrCode) + ": " + error;
    return false;
  }
  // The text inside a code has no path, so this phrase takes its place in messages. Their line and
  // column refer to the unpacked text.
  return parse(text, "the share code's level", level, error);
}

// The order of entries, the words and the lack of spaces are all fixed, so equal levels give equal
// bytes. digestOf() depends on that. Anything added here, even for a default value, changes the
// digests of existing levels.
std::string compactText(const Level& level) {
  std::string out =
      "format=" + std::to_string(kFormat) + "\nname=" + settings_file::tomlString(level.name) + "\n";
  // An empty author is left out. text() then leaves the field alone, so it reads back empty.
  if (!level.author.empty()) out += "author=" + settings_file::tomlString(level.author) + "\n";
  out += "player=" + pointText(level.player) + "\nstart=" + pointText(level.start) +
         "\nrelay=" + pointText(level.relay) + "\ngoal=" + pointText(level.goal) +
         "\nblue_ball={x=" + std::to_string(level.blueBall.x) + ",y=" + std::to_string(level.blueBall.y) +
         "," + speedText(level.blueSpeed) + "}\nred_wake={" + speedText(level.redWake) + "}\n";
  out += "red_balls=[";
  for (int i = 0; i < level.redBalls.size(); ++i) out += (i > 0 ? "," : "") + pointText(level.redBalls[i]);
  // The blocks go in an inline array and not under [[block]] headers, which would repeat the
  // header and the line breaks for every block.
  out += "]\nblock=[";
  for (int i = 0; i < level.blocks.size(); ++i) {
    const LevelBlock& b = level.blocks[i];
    out += std::string(i > 0 ? "," : "") + "{kind=\"" + nameOf(kKinds, b.kind) +
           "\",x=" + std::to_string(b.x) + ",y=" + std::to_string(b.y) + ",stages=\"" +
           nameOf(kGroups, b.stages) + "\"}";
  }
  out += "]\n";
  // Must stay last: in TOML, the keys after a [verified] header belong to that table, so a root
  // entry written after it would be read as part of the clear.
  if (level.verified)
    out += "[verified]\npasses=" + std::to_string(level.verified->passes) + "\nrecording=\"" +
           level.verified->recording + "\"\nlevel=\"" + level.verified->level + "\"\n";
  return out;
}

std::string fileText(const Level& level) {
  const auto point = [](const LevelPoint& p) {
    return "{ x = " + std::to_string(p.x) + ", y = " + std::to_string(p.y) + " }";
  };
  const auto speed = [](const Speed& s) {
    return "vx = " + std::to_string(s.vx) + ", vy = " + std::to_string(s.vy);
  };
  std::string out =
      "format = " + std::to_string(kFormat) + "\nname = " + settings_file::tomlString(level.name) + "\n";
  if (!level.author.empty()) out += "author = " + settings_file::tomlString(level.author) + "\n";
  out += "\nplayer = " + point(level.player) + "\nstart = " + point(level.start) +
         "\nrelay = " + point(level.relay) + "\ngoal = " + point(level.goal) +
         "\nblue_ball = { x = " + std::to_string(level.blueBall.x) +
         ", y = " + std::to_string(level.blueBall.y) + ", " + speed(level.blueSpeed) + " }\nred_wake = { " +
         speed(level.redWake) + " }\nred_balls = [";
  // The comma after the last ball is allowed in a TOML array, so each ball has the same form of
  // line.
  for (const LevelPoint& red : level.redBalls) out += "\n  " + point(red) + ",";
  // With no balls the bracket closes at once and gives "red_balls = []". With some, it goes on a
  // line of its own.
  out += level.redBalls.size() > 0 ? "\n]\n" : "]\n";
  // The headers come after the root entries for the same reason as [verified]: what follows a
  // header belongs to its table.
  for (const LevelBlock& b : level.blocks)
    out += "\n[[block]]\nkind = \"" + std::string(nameOf(kKinds, b.kind)) + "\"\nx = " + std::to_string(b.x) +
           "\ny = " + std::to_string(b.y) + "\nstages = \"" + nameOf(kGroups, b.stages) + "\"\n";
  if (level.verified)
    out += "\n[verified]\npasses = " + std::to_string(level.verified->passes) + "\nrecording = \"" +
           level.verified->recording + "\"\nlevel = \"" + level.verified->level + "\"\n";
  return out;
}

// Carries the name, the author and the clear too, unlike the digest. A text longer than a code may
// hold makes encode() throw.
std::string shareCodeOf(const Level& level) {
  return share_code::encode(compactText(level));
}

// The order matters: the length is counted in code points, which is right only once the text is
// known to be UTF-8. A name of 41 letters gives "name is 41 characters long, but must be 1 to 40",
// while an author may be empty.
std::string textProblem(std::string_view entry, std::string_view text) {
  const bool required = entry == "name";
  // toml++ reads only UTF-8, so a file never gets here with anything else;
  // a name typed in the editor might.
  if (!isUtf8(text)) return std::string(entry) + " is not UTF-8 text";
  const std::size_t length = characters(text);
  if ((required && length == 0) || length > static_cast<std::size_t>(kMostNameCharacters))
    return std::string(entry) + " is " + std::to_string(length) + " characters long, but must be " +
           (required ? "1" : "0") + " to " + std::to_string(kMostNameCharacters);
  if (hasControl(text))
    return std::string(entry) +
           " holds a control character (a line break, a tab…), which a title cannot show";
  return "";
}

std::string digestOf(const Level& level) {
  Level played = level;
  // A fixed name takes the place of the real one, so renaming a level keeps its digest. The "-" is
  // itself part of what is hashed and cannot change without changing every digest.
  played.name = "-";
  played.author.clear();
  // The clear has to go, because it stores this very digest: were it included, adding the clear
  // would change the value it is meant to match.
  played.verified.reset();
  return fingerprint::of(compactText(played));
}

// There are three cases: a clear that matches, a clear whose digest no longer matches, and no
// clear at all, which adds nothing.
std::string describe(const Level& level, const std::string& from) {
  std::string text =
      "level " + titleOf(level) + " (digest " + digestOf(level) + ", from " + quote::path(from) + ")";
  if (isVerified(level))
    text += ", verified: its author cleared it in " + std::to_string(level.verified->passes) + " passes";
  else if (level.verified)
    text += ", not verified: its author's clear was made on the level before it changed";
  return text;
}

bool isVerified(const Level& level) {
  // The digest is computed anew at each call and compared with the stored one. Moving a block by
  // one unit makes this false, and renaming the level does not.
  return level.verified && level.verified->level == digestOf(level);
}

std::string titleOf(const Level& level) {
  return level.author.empty() ? level.name : level.name + " by " + level.author;
}

}  // namespace level_file
