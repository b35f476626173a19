/*
 * Turns input scripts into lines of repeated input and hands that input out pass by pass. load()
 * reads a file whole and gives its text to parse(), which cuts it into lines and has parseLine()
 * check the fields in turn, the first bad one ending the parse with its line number. Playback then
 * walks the finished lines, while keysField() goes the other way, from key bits to text.
 */
#include "app/script.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace script {

namespace {

template <typename T>
bool parseInteger(std::string_view field, T& value) {
  // from_chars stops at the first character it can't use, so "12x" leaves ptr short of the end and
  // is refused. An empty field or a value too large for T fails through ec.
  const char* end = field.data() + field.size();
  auto [ptr, ec] = std::from_chars(field.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// Runs of spaces and tabs count as one separator. The fields are views into the line, so they last
// only as long as its text.
std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// Returns the reason the keys field is malformed, or empty when it is fine.
std::string parseKeys(std::string_view field, std::uint8_t& keys) {
  keys = 0;
  if (field == "-") return {};
  std::size_t start = 0;
  while (true) {
    const std::size_t plus = field.find('+', start);
    // Without a further plus the length is npos, which takes the rest of the field: "d+space"
    // gives "d", then "space".
    const std::string_view name = field.substr(start, plus == std::string_view::npos ? plus : plus - start);
    const platform::KeyName* found = nullptr;
    for (const platform::KeyName& k : platform::kKeyNames)
      if (name == k.name) found = &k;
    if (found == nullptr)
      return "unknown key '" + std::string(name) +
             "' (keys are enter, esc, space, w, a, d, q, or - for none)";
    if (keys & found->bit) return "key '" + std::string(name) + "' named twice";
    keys |= found->bit;
    if (plus == std::string_view::npos) return {};
    start = plus + 1;
  }
}

std::string parseLine(std::string_view line, Line& out) {
  const std::vector<std::string_view> fields = splitFields(line);
  if (fields.size() != 5)
    return "expected 5 fields (passes keys mouse-x mouse-y buttons), found " + std::to_string(fields.size());
  if (!parseInteger(fields[0], out.passes) || out.passes < 1 || out.passes > kMaxPasses)
    return "passes must be an integer from 1 to " + std::to_string(kMaxPasses) + ", not '" +
           std::string(fields[0]) + "'";
  if (std::string reason = parseKeys(fields[1], out.input.keys); !reason.empty()) return reason;
  if (!parseInteger(fields[2], out.input.mouseX))
    return "mouse-x must be a 32-bit integer, not '" + std::string(fields[2]) + "'";
  if (!parseInteger(fields[3], out.input.mouseY))
    return "mouse-y must be a 32-bit integer, not '" + std::string(fields[3]) + "'";
  int buttons = 0;
  if (!parseInteger(fields[4], buttons) || buttons < 0 || buttons > 7)
    return "buttons must be an integer from 0 to 7, not '" + std::string(fields[4]) + "'";
  out.input.buttons = static_cast<std::uint8_t>(buttons);
  return {};
}

}  // namespace

bool parse(std::string_view text, const std::string& name, std::vector<Line>& lines, std::string& error) {
  // Lines read before a bad one stay in the list when this returns false.
  lines.clear();
  // A UTF-8 byte order mark would otherwise become part of the first field.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  long number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Cut before the blank test, so a line holding just a comment is skipped, though it still
    // counts in the line numbers.
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    Line parsed;
    if (std::string reason = parseLine(line, parsed); !reason.empty()) {
      error = name + ":" + std::to_string(number) + ": " + reason;
      return false;
    }
    lines.push_back(parsed);
  }
  return true;
}

bool load(const std::string& path, std::vector<Line>& lines, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": is a folder, not an input script";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot open the input script";
    return false;
  }
  std::ostringstream text;
  // An empty file sets the fail bit on text, not on file, so it goes on to parse() and gives a
  // script of no lines.
  text << file.rdbuf();
  if (file.bad()) {
    error = path + ": cannot read the input script";
    return false;
  }
  return parse(text.str(), path, lines, error);
}

// Names come in the order of kKeyNames, whatever order a script used, so equal key sets give equal
// text.
std::string keysField(std::uint8_t keys) {
  std::string field;
  for (const platform::KeyName& k : platform::kKeyNames) {
    if ((keys & k.bit) == 0) continue;
    if (!field.empty()) field += '+';
    field += k.name;
  }
  return field.empty() ? "-" : field;
}

bool Playback::next(platform::PassInput& input) {
  // Moves on once a line is used up: with lines of 2 and 1 passes, the third call finds used_ at
  // 2, steps to the second line and starts again from 0.
  while (line_ < lines_.size() && used_ >= lines_[line_].passes) {
    ++line_;
    used_ = 0;
  }
  if (line_ >= lines_.size()) return false;
  input = lines_[line_].input;
  ++used_;
  return true;
}

}  // namespace script
