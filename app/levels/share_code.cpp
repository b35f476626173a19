/*
 * Packs a level's text into a short code of plain characters and unpacks it again. encode() takes
 * the smaller of the raw and the deflated text, puts a method byte and a CRC-32 of the unpacked
 * text before it, and writes the whole as base64url after "L" and a format digit. decode() goes
 * the other way and checks at each step, so a mistyped or shortened code ends in a message and not
 * in a wrong level. Spare bits must be zero and nothing may follow the packed data.
 */
#include "app/levels/share_code.h"

// next_in as a pointer to const.
#define ZLIB_CONST
#include <zlib.h>

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/pure/quote.h"

namespace share_code {
namespace {

constexpr char kLead = 'L';
// A character's index is its six-bit value, so the order is part of the format. The last two, -
// and _, are those of base64url, which need no escaping in a link.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// The method numbers are stored in every code's first payload byte, so they must keep their
// meaning for codes already given out.
constexpr unsigned char kAsIs = 0;
constexpr unsigned char kDeflated = 1;
// The method byte and the CRC-32 before the data.
constexpr std::size_t kHeaderBytes = 5;
// What a refused code asks of the player.
constexpr const char* kCopyAgain = "; copy the whole code again, or ask for the level's file";
constexpr const char* kShape = "a code is \"L\", a format digit, then only A-Z, a-z, 0-9, - and _";

// Each character's six bits, or -1 for a character no code holds.
constexpr std::array<std::int8_t, 256> kSextets = [] {
  std::array<std::int8_t, 256> sextets{};
  // Needed because the {} above leaves zeros, and 0 is the value of "A": any unknown character
  // would otherwise pass for it.
  sextets.fill(-1);
  // Stops at 64, before the zero byte that ends the string literal.
  for (int i = 0; i < 64; ++i)
    sextets[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return sextets;
}();

int sextet(char c) {
  // The cast keeps the index from 0 to 255 where char is signed; a byte of a non-ASCII character
  // would otherwise index before the array.
  return kSextets[static_cast<unsigned char>(c)];
}

const Bytef* bytes(std::string_view text) {
  return reinterpret_cast<const Bytef*>(text.data());
}

// A fixed set, unlike std::isspace, whose answer depends on the locale.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Drops the spaces and line breaks that often come along when a code is pasted. The result is a
// view into the caller's text, not a copy.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Where the first character that cannot be in a code is (the lead, the
// format digit, the base64url characters), or npos.
std::size_t firstMisplaced(std::string_view text) {
  // An empty text counts as misplaced at 0. A lone "L" passes, so callers test the length
  // themselves.
  if (text.empty() || text[0] != kLead) return 0;
  // Any digit is accepted here. Whether this game reads that format is decided in decode(), which
  // can then say that a code is newer.
  if (text.size() > 1 && (text[1] < '0' || text[1] > '9')) return 1;
  for (std::size_t i = 2; i < text.size(); ++i)
    if (sextet(text[i]) < 0) return i;
  return std::string_view::npos;
}

std::string misplaced(std::string_view text, std::size_t at) {
  // The whole character, when it is more than one byte of UTF-8.
  std::size_t length = 1;
  // What stands before at has passed firstMisplaced() and is one byte a character, so at + 1 is
  // also the character's number. The loop takes up to three continuation bytes, so that the
  // message never quotes half a character.
  while (length < 4 && at + length < text.size() &&
         (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
    ++length;
  return "not a share code: character " + std::to_string(at + 1) + ", " +
         quote::quoted(text.substr(at, length)) + ", cannot be there (" + kShape +
         "); copy the code again, whole and alone";
}

void appendBase64(std::string& out, std::string_view data) {
  // The exact length without padding: 5 bytes give (20 + 2) / 3 = 7 characters.
  out.reserve(out.size() + (data.size() * 4 + 2) / 3);
  std::size_t i = 0;
  const auto byte = [&](std::size_t k) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(data[k]));
  };
  for (; i + 3 <= data.size(); i += 3) {
    // Three bytes make 24 bits, cut into four sextets from the top. The bytes 1, 2, 3 give 0, 16,
    // 8, 3, which is "AQID".
    const std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[group >> shift & 63];
  }
  // One byte left over fills two characters, the low four bits being zero: 0xFF gives 63 and 48,
  // "_w". Two bytes fill three characters with two zero bits. No "=" is added, since the length
  // already tells how many bytes there were.
  if (data.size() - i == 1) {
    const std::uint32_t group = byte(i) << 16;
    out += kAlphabet[group >> 18 & 63];
    out += kAlphabet[group >> 12 & 63];
  } else if (data.size() - i == 2) {
    const std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8;
    for (int shift = 18; shift >= 6; shift -= 6) out += kAlphabet[group >> shift & 63];
  }
}

// The bytes of base64url characters known to be of the alphabet; false with
// the cause when no code could be so long or end so.
bool fromBase64(std::string_view text, std::string& data, std::string& cause) {
  // A single leftover character holds six bits, less than a byte. The 2 added in the message
  // counts the "L" and the format digit, which decode() has already cut off.
  if (text.size() % 4 == 1) {
    cause = "it is " + std::to_string(text.size() + 2) + " characters long, which no code is";
    return false;
  }
  data.clear();
  data.reserve(text.size() / 4 * 3 + 2);
  std::size_t i = 0;
  for (; i + 4 <= text.size(); i += 4) {
    // Relies on firstMisplaced() having run: a -1 from sextet() would set all the bits of the
    // group.
    const std::uint32_t group = static_cast<std::uint32_t>(sextet(text[i])) << 18 |
                                static_cast<std::uint32_t>(sextet(text[i + 1])) << 12 |
                                static_cast<std::uint32_t>(sextet(text[i + 2])) << 6 |
                                static_cast<std::uint32_t>(sextet(text[i + 3]));
    data += static_cast<char>(group >> 16);
    data += static_cast<char>(group >> 8 & 0xFF);
    data += static_cast<char>(group & 0xFF);
  }
  const std::size_t rest = text.size() - i;
  if (rest == 0) return true;
  std::uint32_t group = 0;
  for (std::size_t k = 0; k < rest; ++k)
    group |= static_cast<std::uint32_t>(sextet(text[i + k])) << (18 - 6 * k);
  // Two characters carry one byte, three two; the bits left over are zero in
  // every code.
  const std::uint32_t spare = rest == 2 ? group & 0xFFFF : group & 0xFF;
  if (spare != 0) {
    cause = "its last character is not one a code ends with";
    return false;
  }
  data += static_cast<char>(group >> 16);
  if (rest == 3) data += static_cast<char>(group >> 8 & 0xFF);
  return true;
}

std::string deflated(std::string_view text) {
  z_stream stream{};
  // Negative window bits ask for a raw deflate stream, without zlib's header and checksum. The
  // payload has a CRC-32 of its own, so they would only make the code longer. inflated() must use
  // the same setting.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    throw std::bad_alloc();
  // Frees zlib's state on every way out, the throw below included.
  const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, deflateEnd);
  // deflateBound's room takes the whole stream in one call.
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
  stream.next_in = bytes(text);
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
    throw std::logic_error("share_code: deflate did not finish");
  // The buffer was sized for the worst case, so it is cut to what was written.
  out.resize(stream.total_out);
  return out;
}

// The raw deflate stream `data` inflated into `text`, never to more than
// kMostTextBytes whatever it holds; false with the cause otherwise.
bool inflated(std::string_view data, std::string& text, std::string& cause) {
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, inflateEnd);
  // One byte more than a level may have tells a longer one.
  constexpr std::size_t kRoom = kMostTextBytes + 1;
  std::string out(kRoom, '\0');
  stream.next_in = bytes(data);
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(kRoom);
  // Block by block, to stop just after the last block ends, where data_type
  // counts the bits of the byte last read that are left over (inflate drops
  // them as it finishes).
  constexpr int kLastBlock = 64, kAfterBlock = 128;
  int result = Z_OK;
  // Z_BLOCK makes inflate return at block boundaries. The loop ends when both flags are set, or
  // when a call returns something other than Z_OK, as it does once input or room has run out.
  while (result == Z_OK && (stream.data_type & (kLastBlock | kAfterBlock)) != (kLastBlock | kAfterBlock))
    result = inflate(&stream, Z_BLOCK);
  if (result == Z_MEM_ERROR) throw std::bad_alloc();
  // Tested before the result, because a full buffer also stops inflate with an error and would be
  // reported as a stream that ends early.
  if (stream.total_out > kMostTextBytes) {
    cause = "it unpacks to more than " + std::to_string(kMostTextBytes) + " bytes, the most a level may be";
    return false;
  }
  if (result == Z_DATA_ERROR) {
    cause = std::string("its packed level is not deflate's (") +
            (stream.msg ? stream.msg : "no reason given") + ")";
    return false;
  }
  // Input that runs out before the last block has ended comes here.
  if (result != Z_OK) {
    cause = "its packed level ends early";
    return false;
  }
  if (stream.avail_in != 0) {
    cause = "it goes on after its packed level ends";
    return false;
  }
  // Those bits are zero in every code.
  const int unused = stream.data_type & 7;
  // The unused bits are the high ones of the last byte. With 3 unused the byte is shifted by 5, so
  // 0x1F passes and 0x20 is refused. As avail_in is 0 by now, data.back() is the byte last read.
  if (unused > 0 && (static_cast<unsigned char>(data.back()) >> (8 - unused)) != 0) {
    cause = "its packed level's last byte is not one a code ends with";
    return false;
  }
  // The blocks are done and a raw stream has no trailer, so this call only lets inflate reach its
  // end state.
  if (inflate(&stream, Z_FINISH) != Z_STREAM_END)
    throw std::logic_error("share_code: inflate did not finish");
  out.resize(stream.total_out);
  text = std::move(out);
  return true;
}

}  // namespace

std::string encode(std::string_view levelText) {
  if (levelText.size() > kMostTextBytes)
    throw std::length_error("share_code::encode: a level's text is at most " +
                            std::to_string(kMostTextBytes) + " bytes");
  const std::string packed = deflated(levelText);
  // On a tie the text goes in as it is. Deflate can make a very short text longer, and then the
  // raw one is kept.
  const bool deflate = packed.size() < levelText.size();
  const std::string_view data = deflate ? std::string_view(packed) : levelText;
  // Taken over the unpacked text whichever method is used, so decode() checks the result of
  // unpacking as well as the characters.
  const uLong crc = crc32(0, bytes(levelText), static_cast<uInt>(levelText.size()));
  std::string payload;
  payload.reserve(kHeaderBytes + data.size());
  payload += static_cast<char>(deflate ? kDeflated : kAsIs);
  // Highest byte first, as decode() puts it together again: 0x01020304 is stored as 1, 2, 3, 4.
  for (int shift = 24; shift >= 0; shift -= 8) payload += static_cast<char>(crc >> shift & 0xFF);
  payload += data;
  std::string code = {kLead, kFormat};
  appendBase64(code, payload);
  return code;
}

// Judges the form alone, without unpacking, so "L2" passes although it holds nothing. decode()
// then gives the reason it is refused.
bool looksLikeCode(std::string_view text) {
  const std::string_view code = trimmed(text);
  return code.size() >= 2 && firstMisplaced(code) == std::string_view::npos;
}

// On false, error says why and levelText is left as it was; the text is moved into it only after
// the checksum has matched.
bool decode(std::string_view code, std::string& levelText, std::string& error) {
  const std::string_view text = trimmed(code);
  if (text.empty()) {
    error = std::string("not a share code: it is empty; paste the whole code, which starts with \"") + kLead +
            kFormat + "\"";
    return false;
  }
  const std::size_t bad = firstMisplaced(text);
  // A newer format may hold what this one cannot: its digit is enough.
  if (bad > 1 && text.size() > 1 && text[1] != kFormat) {
    error = text[1] > kFormat
                ? std::string("share code of format ") + text[1] +
                      ", made by a newer nupureo: this one reads format " + kFormat +
                      "; play it with a newer nupureo, or ask for the level's file"
                : std::string("not a share code: no nupureo makes format ") + text[1] + kCopyAgain;
    return false;
  }
  if (bad != std::string_view::npos) {
    error = misplaced(text, bad);
    return false;
  }
  // A lone "L" is the one text that comes this far without a format digit. After this, substr(2)
  // is within range.
  if (text.size() == 1) {
    error = std::string("not a share code: it ends after \"") + kLead + "\" (" + kShape +
            "); copy the whole code";
    return false;
  }
  std::string payload, cause;
  if (!fromBase64(text.substr(2), payload, cause)) {
    error = "share code damaged or cut short: " + cause + kCopyAgain;
    return false;
  }
  if (payload.size() < kHeaderBytes) {
    error = std::string("share code cut short: it is too short to hold its checksum") + kCopyAgain;
    return false;
  }
  const auto method = static_cast<unsigned char>(payload[0]);
  std::uint32_t crc = 0;
  for (std::size_t i = 1; i < kHeaderBytes; ++i) crc = crc << 8 | static_cast<unsigned char>(payload[i]);
  const std::string_view data = std::string_view(payload).substr(kHeaderBytes);
  std::string unpacked;
  // Raw data needs a size check of its own here, while inflated() keeps to the same limit as it
  // unpacks.
  if (method == kAsIs) {
    if (data.size() > kMostTextBytes) {
      error = "share code refused: it holds more than " + std::to_string(kMostTextBytes) +
              " bytes, the most a level may be" + kCopyAgain;
      return false;
    }
    unpacked.assign(data);
  } else if (method == kDeflated) {
    if (!inflated(data, unpacked, cause)) {
      error = "share code damaged or cut short: " + cause + kCopyAgain;
      return false;
    }
  } else {
    error = "share code damaged: its packing method " + std::to_string(method) +
            " is none this nupureo knows (" + std::to_string(kAsIs) + " or " + std::to_string(kDeflated) +
            ")" + kCopyAgain;
    return false;
  }
  // The last check, and the one that catches a changed character where the code still has a valid
  // form and unpacks.
  if (crc32(0, bytes(unpacked), static_cast<uInt>(unpacked.size())) != crc) {
    error =
        std::string("share code damaged or cut short: its checksum does not match its level") + kCopyAgain;
    return false;
  }
  levelText = std::move(unpacked);
  return true;
}

}  // namespace share_code
