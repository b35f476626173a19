#include "app/settings/too_deep.h"

namespace settings_file {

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

}  // namespace settings_file
