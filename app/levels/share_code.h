#pragma once
// A level as one line of text that survives a chat message, an address's
// fragment or a terminal: its TOML text, packed with zlib when that is
// shorter, with a checksum, so that a code damaged or cut short on the way
// is refused instead of giving another level.
//
// The shape: "L", the format digit (1), then base64url without padding
// (RFC 4648's URL-safe alphabet, A-Z a-z 0-9 - _) of
//   - a method byte: 0 the text as it is, 1 the text deflated (a raw deflate
//     stream, no zlib header or trailer: the checksum below stands for
//     them; level 9), whichever is shorter, the text itself on a tie;
//   - the text's CRC-32 (zlib's crc32), 4 bytes, big-endian;
//   - the data: the text, or its deflate stream.
// The bits that pad its last character and those after the deflate stream's
// end are zero, so that a character changed there is refused too.

#include <cstddef>
#include <string>
#include <string_view>

namespace share_code {

// A level's text, at most this long, travels in a code.
inline constexpr std::size_t kMostTextBytes = 64 << 10;

// The one format this nupureo writes and reads.
inline constexpr char kFormat = '1';

// The code of a level's text. A text longer than kMostTextBytes is the
// caller's mistake (a level file is never longer): std::length_error.
std::string encode(std::string_view levelText);

// Whether `text` has the shape of a code at all ("L", a digit, then base64url
// characters; whitespace around it aside), so that --level can tell a code
// from a file name (a file that exists wins).
bool looksLikeCode(std::string_view text);

// The text back, or false with `error`, one line naming the cause and what to
// do: not a code (the first character that cannot be in one, and where), a
// code of a newer format ("made by a newer nupureo"), damaged or cut short
// (the checksum, a length, inflate's own complaint, more than kMostTextBytes
// once inflated: inflated with that cap, whatever the code claims), an
// unknown method. Whitespace around a pasted code (spaces, tabs, line breaks)
// is trimmed; anywhere else it is refused. `levelText` is left as it was on
// a refusal.
bool decode(std::string_view code, std::string& levelText, std::string& error);

}  // namespace share_code
