#pragma once
// User input shown in messages: control characters (and bytes that are not
// UTF-8) escaped, so that what is printed cannot drive the terminal, and long
// fields cut short, so that one bad field cannot flood the output.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quote {

// Windows separates a path's folders with backslashes, which stay single in messages.
#if defined(_WIN32)
inline constexpr bool kBackslashSeparates = true;
#else
inline constexpr bool kBackslashSeparates = false;
#endif

// A field is shown up to this many bytes, cut on a character boundary.
constexpr std::size_t kFieldBytes = 40;
// A file name keeps this many bytes of its start and as many of its end.
constexpr std::size_t kPathEndBytes = 80;

namespace detail {

inline void hexByte(std::string& out, unsigned char byte) {
  constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

// Length of the well-formed UTF-8 sequence at text[i] and its code point; 0
// when the bytes there are not one.
inline std::size_t utf8At(std::string_view text, std::size_t i, std::uint32_t& code) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  std::uint32_t min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i + k) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// C1 controls, line and paragraph separators, and what a terminal shows as
// nothing at all: Unicode's default-ignorable code points (a byte-order mark,
// zero-width spaces and joiners, bidirectional marks and overrides, variation
// selectors, tags) and the interlinear annotation marks.
inline bool unsafeCodePoint(std::uint32_t code) {
  struct Range {
    std::uint32_t first, last;
  };
  constexpr Range kInvisible[] = {
      {0x0080, 0x009F},   {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C}, {0x115F, 0x1160},
      {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x200B, 0x200F},   {0x2028, 0x202E}, {0x2060, 0x206F},
      {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFFB},
      {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
  };
  for (const Range& range : kInvisible)
    if (code >= range.first && code <= range.last) return true;
  return false;
}

}  // namespace detail

// The text with every control character, invisible code point, backslash and
// byte that is not UTF-8 escaped (\x1b, \t, \\, \u202e, \ufeff, \U000e0041); the rest, Japanese included, as
// is. On Windows, where backslashes separate a path's folders, they stay single.
inline std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (byte == '\\')
        out += kBackslashSeparates ? "\\" : "\\\\";  // a path's separators stay readable
      else if (byte == '\t')
        out += "\\t";
      else if (byte == '\n')
        out += "\\n";
      else if (byte == '\r')
        out += "\\r";
      else if (byte < 0x20 || byte == 0x7F)
        detail::hexByte(out, byte);
      else
        out += static_cast<char>(byte);
      ++i;
      continue;
    }
    std::uint32_t code = 0;
    const std::size_t length = detail::utf8At(text, i, code);
    if (length == 0) {
      detail::hexByte(out, byte);
      ++i;
    } else if (detail::unsafeCodePoint(code)) {
      constexpr char kHex[] = "0123456789abcdef";
      out += code > 0xFFFF ? "\\U" : "\\u";
      for (int shift = code > 0xFFFF ? 28 : 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
      i += length;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

// At most maxBytes of the text, cut on a character boundary (unless the
// bytes there are not UTF-8), and an ellipsis when something was cut; then
// printable.
inline std::string shortened(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return printable(text);
  const auto continuation = [&](std::size_t at) {
    return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
  };
  std::size_t cut = maxBytes;
  for (std::size_t back = 0; back < 3 && cut > 0 && continuation(cut); ++back) --cut;
  if (continuation(cut)) cut = maxBytes;
  return printable(text.substr(0, cut)) + "…";
}

// A field for a message: printable, in single quotes, and when longer than
// kFieldBytes its first bytes up to a character boundary, an ellipsis and its
// length: 'abc…' (1048576 bytes).
inline std::string quoted(std::string_view field) {
  // Appended piece by piece: GCC 12 sees a false overlap in the chained '+'.
  std::string out = "'";
  if (field.size() <= kFieldBytes) {
    out += printable(field);
    out += '\'';
    return out;
  }
  out += shortened(field, kFieldBytes);
  out += "' (";
  out += std::to_string(field.size());
  out += " bytes)";
  return out;
}

// A file name for a message, printable. A name longer than both its ends
// keeps its start (the folder) and its end (the file) around an ellipsis,
// cut on character boundaries, and gives its length:
// /home/ann/aaaa…aaaa/run.txt (100000 bytes). As "NAME:LINE:" shows it, the
// way editors and compilers write it.
inline std::string name(std::string_view text) {
  if (text.size() <= 2 * kPathEndBytes) return printable(text);
  const auto continuation = [&](std::size_t at) {
    return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
  };
  std::size_t head = kPathEndBytes, tail = text.size() - kPathEndBytes;
  for (std::size_t back = 0; back < 3 && continuation(head); ++back) --head;
  for (std::size_t on = 0; on < 3 && continuation(tail); ++on) ++tail;
  std::string out = printable(text.substr(0, head));
  out += "…";
  out += printable(text.substr(tail));
  out += " (";
  out += std::to_string(text.size());
  out += " bytes)";
  return out;
}

// A file name within a sentence: name() in single quotes.
inline std::string path(std::string_view text) {
  if (text.size() <= 2 * kPathEndBytes) return "'" + printable(text) + "'";
  std::string shown = name(text);
  // The length goes after the closing quote.
  const std::size_t length = shown.rfind(" (");
  return "'" + shown.substr(0, length) + "'" + shown.substr(length);
}

}  // namespace quote
