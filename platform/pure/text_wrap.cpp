#include "platform/pure/text_wrap.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace platform {

namespace {

// The length of the character that starts at `at`; a malformed or cut-off
// sequence counts as one byte, so that nothing is ever split inside.
std::size_t charLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 1;
  if (at + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  return length;
}

char32_t codePoint(std::string_view text, std::size_t at, std::size_t length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (length == 1) return lead;
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  return c;
}

// The wide and fullwidth blocks of Unicode's East Asian Width (Hangul jamo,
// CJK punctuation, kana, kanji, Hangul, fullwidth forms, the CJK extensions).
bool isWide(char32_t c) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range kWide[] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}};
  for (const Range& r : kWide)
    if (r.first <= c && c <= r.last) return true;
  return false;
}

int charColumns(std::string_view text, std::size_t at, std::size_t length) {
  return isWide(codePoint(text, at, length)) ? 2 : 1;
}

// Fills lines of one paragraph (no newline in it).
class Filler {
 public:
  Filler(std::vector<std::string>& lines, int columns) : lines_(lines), columns_(columns) {}

  void add(std::string_view word) {
    const int width = columnsOf(word);
    if (used_ > 0 && used_ + 1 + width <= columns_) {
      line_ += ' ';
      line_ += word;
      used_ += 1 + width;
      return;
    }
    if (used_ > 0) flush();
    // A word wider than a line is cut between characters; its last piece
    // stays open for the words after it.
    for (std::size_t at = 0; at < word.size();) {
      const std::size_t length = charLength(word, at);
      const int w = charColumns(word, at, length);
      if (used_ > 0 && used_ + w > columns_) flush();
      line_.append(word.substr(at, length));
      used_ += w;
      at += length;
    }
  }

  void finish() { flush(); }

 private:
  void flush() {
    lines_.push_back(std::move(line_));
    line_.clear();
    used_ = 0;
  }

  std::vector<std::string>& lines_;
  int columns_;
  std::string line_;
  int used_ = 0;
};

}  // namespace

int columnsOf(std::string_view text) {
  int columns = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = charLength(text, at);
    columns += charColumns(text, at, length);
    at += length;
  }
  return columns;
}

std::vector<std::string> wrapText(std::string_view text, int columns) {
  std::vector<std::string> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view paragraph = text.substr(start, end - start);
    Filler filler(lines, columns);
    for (std::size_t at = 0; at < paragraph.size();) {
      const std::size_t space = std::min(paragraph.find(' ', at), paragraph.size());
      if (space > at) filler.add(paragraph.substr(at, space - at));
      at = space + 1;
    }
    filler.finish();
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace platform
