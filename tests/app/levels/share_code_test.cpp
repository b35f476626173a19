// Share codes: levels there and back by either method, read apart with the
// test's own base64url and zlib calls; every way a code is refused (not a
// code, a newer format, a character changed anywhere, cut short anywhere, a
// level that would unpack past the cap, an unknown method), each in one
// line; and the original level's code against its length budget.

#include "app/levels/share_code.h"

#include <gtest/gtest.h>

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using share_code::kMostTextBytes;

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
const std::string kCap = std::to_string(kMostTextBytes);

// ---- the format, read and written independently of the codec ----

std::string toBase64(std::string_view bytes) {
  std::string out;
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : bytes) {
    bits = bits << 8 | static_cast<unsigned char>(c);
    for (held += 8; held >= 6; held -= 6) out += kAlphabet[bits >> (held - 6) & 63];
  }
  if (held > 0) out += kAlphabet[bits << (6 - held) & 63];
  return out;
}

std::string fromBase64(std::string_view text) {
  std::string out;
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : text) {
    bits = bits << 6 | static_cast<std::uint32_t>(kAlphabet.find(c));
    if ((held += 6) >= 8) out += static_cast<char>(bits >> (held -= 8) & 0xFF);
  }
  return out;
}

std::uint32_t crcOf(std::string_view text) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

// Deflated at level 9; with Z_SYNC_FLUSH the stream stops on a byte boundary
// without a last block, for more to be put after it.
std::string rawDeflate(std::string_view text, int flush = Z_FINISH) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
  stream.next_in = reinterpret_cast<const Bytef*>(text.data());
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, flush), flush == Z_FINISH ? Z_STREAM_END : Z_OK);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// The stream inflated into `text`, and what inflate said of it at the end.
int rawInflate(std::string_view data, std::string& text) {
  z_stream stream{};
  EXPECT_EQ(inflateInit2(&stream, -15), Z_OK);
  text.assign(1 << 22, '\0');
  stream.next_in = reinterpret_cast<const Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(text.data());
  stream.avail_out = static_cast<uInt>(text.size());
  const int result = inflate(&stream, Z_FINISH);
  text.resize(stream.total_out);
  inflateEnd(&stream);
  return result;
}

// A code made by hand: its format digit, method byte, checksum and data.
std::string codeOf(unsigned char method, std::uint32_t crc, std::string_view data,
                   char format = share_code::kFormat) {
  std::string payload(1, static_cast<char>(method));
  for (int shift = 24; shift >= 0; shift -= 8) payload += static_cast<char>(crc >> shift & 0xFF);
  payload += data;
  return std::string("L") + format + toBase64(payload);
}

// ---- texts ----

std::string randomBytes(std::mt19937& random, std::size_t size) {
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(random() & 0xFF);
  return text;
}

// Level-like lines with random numbers: what deflate packs well.
std::string levelLike(std::mt19937& random, std::size_t size) {
  const char* kinds[] = {"pale", "floor", "light-blue", "arrow", "grey"};
  std::string text;
  while (text.size() < size)
    text += std::string("{kind=\"") + kinds[random() % 5] + "\",x=" + std::to_string(random() % 640) +
            ",y=" + std::to_string(random() % 480) + ",stages=\"1-2\"},\n";
  text.resize(size);
  return text;
}

// The original level, one line an entry.
const std::string kOriginal = R"(format = 1
name = "ヌプレオ"
player = {x=200,y=300}
start = {x=50,y=370}
relay = {x=50,y=87}
goal = {x=590,y=320}
blue_ball = {x=80,y=300,vx=5,vy=5}
red_wake = {vx=8,vy=0}
red_balls = [{x=100,y=0},{x=150,y=30},{x=200,y=60},{x=250,y=90},{x=300,y=120},{x=350,y=150},{x=400,y=180},{x=450,y=210},{x=500,y=240},{x=50,y=270},{x=100,y=300},{x=150,y=330},{x=200,y=360},{x=250,y=390},{x=300,y=420},{x=350,y=450},{x=400,y=480},{x=450,y=510},{x=500,y=540},{x=50,y=570}]
block = [{kind="pale",x=100,y=440,stages="1"},{kind="pale",x=200,y=440,stages="1"},{kind="pale",x=300,y=440,stages="1"},{kind="pale",x=400,y=440,stages="1"},{kind="pale",x=500,y=440,stages="1"},{kind="pale",x=400,y=100,stages="2"},{kind="pale",x=500,y=150,stages="2"},{kind="floor",x=160,y=440,stages="1-2"},{kind="floor",x=480,y=440,stages="1-2"},{kind="light-blue",x=590,y=240,stages="2"},{kind="arrow",x=0,y=240,stages="2"},{kind="arrow",x=320,y=240,stages="2"},{kind="pale",x=300,y=350,stages="2"},{kind="grey",x=112,y=25,stages="2"}]
)";

// ---- decoding ----

const std::string kUntouched = "(the caller's text)";

struct Decoded {
  bool ok = false;
  std::string text = kUntouched;
  std::string error;
};

Decoded decoded(std::string_view code) {
  Decoded d;
  d.ok = share_code::decode(code, d.text, d.error);
  return d;
}

// Refused in one line that says why, the caller's text left alone.
::testing::AssertionResult refused(std::string_view code) {
  const Decoded d = decoded(code);
  if (d.ok) return ::testing::AssertionFailure() << "accepted, as " << d.text.size() << " bytes";
  if (d.text != kUntouched) return ::testing::AssertionFailure() << "refused, but the text was changed";
  if (d.error.empty() || d.error.find('\n') != std::string::npos)
    return ::testing::AssertionFailure() << "refused without one line: '" << d.error << "'";
  return ::testing::AssertionSuccess() << d.error;
}

TEST(ShareCode, TextsComeBackByEitherMethodInTheDocumentedShape) {
  std::mt19937 random(31);
  std::vector<std::string> texts = {"",
                                    "a",
                                    "format = 1\n",
                                    std::string(kMostTextBytes, 'x'),
                                    randomBytes(random, kMostTextBytes),
                                    levelLike(random, kMostTextBytes)};
  for (int i = 0; i < 40; ++i) {
    const std::size_t size = random() % (i < 20 ? 200 : kMostTextBytes + 1);
    texts.push_back(i % 2 ? randomBytes(random, size) : levelLike(random, size));
  }
  int byMethod[2] = {0, 0};
  for (const std::string& text : texts) {
    SCOPED_TRACE(std::to_string(text.size()) + " bytes: " + text.substr(0, 30));
    const std::string code = share_code::encode(text);
    ASSERT_EQ(code.substr(0, 2), std::string("L") + share_code::kFormat);
    ASSERT_EQ(code.find_first_not_of(kAlphabet, 2), std::string::npos);
    EXPECT_TRUE(share_code::looksLikeCode(code));
    const Decoded back = decoded(code);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_TRUE(back.text == text);

    // Read apart: the method byte, the text's CRC-32, the data; deflated
    // exactly when deflate's stream is shorter than the text.
    ASSERT_NE((code.size() - 2) % 4, 1u) << "base64url without padding never ends a group with one character";
    const std::string payload = fromBase64(code.substr(2));
    ASSERT_GE(payload.size(), 5u);
    EXPECT_EQ(code, "L" + std::string(1, share_code::kFormat) + toBase64(payload)) << "not canonical";
    std::uint32_t crc = 0;
    for (int i = 1; i <= 4; ++i) crc = crc << 8 | static_cast<unsigned char>(payload[i]);
    EXPECT_EQ(crc, crcOf(text));
    const std::string data = payload.substr(5);
    const bool deflateWins = rawDeflate(text).size() < text.size();
    ASSERT_EQ(static_cast<int>(payload[0]), deflateWins ? 1 : 0);
    ++byMethod[deflateWins];
    if (deflateWins) {
      std::string inflated;
      EXPECT_EQ(rawInflate(data, inflated), Z_STREAM_END);
      EXPECT_TRUE(inflated == text);
      EXPECT_LT(data.size(), text.size());
    } else {
      EXPECT_TRUE(data == text);
    }
  }
  EXPECT_GE(byMethod[0], 10);
  EXPECT_GE(byMethod[1], 10);

  // Pasted with whitespace around it, it still reads; a text too long for a
  // level is the caller's mistake.
  const Decoded pasted = decoded(" \t\r\n" + share_code::encode(kOriginal) + "\r\n\n ");
  ASSERT_TRUE(pasted.ok) << pasted.error;
  EXPECT_EQ(pasted.text, kOriginal);
  EXPECT_THROW(share_code::encode(std::string(kMostTextBytes + 1, 'x')), std::length_error);
}

// A code of each method: the original level deflated, random bytes as they are.
struct Sample {
  std::string level, code;
  bool deflated;
};

std::vector<Sample> samples() {
  std::mt19937 random(7);
  const std::string bytes = randomBytes(random, 100);
  return {{kOriginal, share_code::encode(kOriginal), true}, {bytes, share_code::encode(bytes), false}};
}

// Every character of a code changed to every other one a code may hold is
// refused, never read as another level. In a deflated level a change can
// also move a back-reference onto the same bytes elsewhere: the very level,
// as its checksum proves; those are counted.
TEST(ShareCode, EveryCharacterChangedAnywhereIsRefused) {
  for (const Sample& sample : samples()) {
    const std::string& code = sample.code;
    int tried = 0, sameLevel = 0;
    for (std::size_t at = 0; at < code.size(); ++at) {
      for (const char c : kAlphabet) {
        if (c == code[at]) continue;
        std::string changed = code;
        changed[at] = c;
        ++tried;
        const Decoded d = decoded(changed);
        if (sample.deflated && d.ok && d.text == sample.level) {
          ++sameLevel;
          continue;
        }
        EXPECT_TRUE(refused(changed))
            << "character " << at + 1 << " of " << code.size() << " changed to " << c;
      }
    }
    std::cout << code.size() << " characters, " << tried << " changes, " << sameLevel
              << " of them the same level by another back-reference\n";
  }
}

TEST(ShareCode, EveryCodeCutShortIsRefused) {
  for (const Sample& sample : samples())
    for (std::size_t length = 0; length < sample.code.size(); ++length)
      EXPECT_TRUE(refused(sample.code.substr(0, length)))
          << "the first " << length << " of " << sample.code.size();
}

TEST(ShareCode, EachRefusalNamesItsCause) {
  const std::string level = "format = 1\nname = \"a\"\n";
  const std::string packed = rawDeflate(level);
  // The original level's stream with a bit after its end set, which inflate
  // alone does not see.
  std::string padded;
  for (int bit = 7; bit >= 0 && padded.empty(); --bit) {
    std::string data = rawDeflate(kOriginal);
    data.back() = static_cast<char>(data.back() ^ (1 << bit));
    std::string text;
    if (rawInflate(data, text) == Z_STREAM_END && text == kOriginal) padded = data;
  }
  ASSERT_FALSE(padded.empty()) << "deflate's stream of the original level ends on a byte boundary";
  const std::string tooLong(kMostTextBytes + 1, 'x');
  const std::string newer = codeOf(0, crcOf(level), level, share_code::kFormat + 1);
  struct Case {
    std::string code;
    std::string words;
  };
  const Case cases[] = {
      {"", "it is empty"},
      {" \n\t", "it is empty"},
      {"my-level.toml", "character 1, 'm', cannot be there"},
      {"L1abc def", "character 6, ' ', cannot be there"},
      {"L1abc\ndef", "character 6, '\\n', cannot be there"},
      {"L1abc\xC3\xA9", "character 6, '\xC3\xA9', cannot be there"},
      {"L1AAAAAAA=", "character 10, '=', cannot be there"},
      {"Lx", "character 2, 'x', cannot be there"},
      {"L", "it ends after \"L\""},
      {newer, "made by a newer nupureo"},
      {"L9 not even base64url!", "made by a newer nupureo"},
      {"L0AAAAAAA", "no nupureo makes format 0"},
      {"L1AAAAA", "7 characters long, which no code is"},
      {"L1AB", "its last character is not one a code ends with"},
      {"L1AAAA", "too short to hold its checksum"},
      {codeOf(7, crcOf(level), level), "its packing method 7 is none this nupureo knows (0 or 1)"},
      {codeOf(0, crcOf(level) ^ 1, level), "its checksum does not match its level"},
      {codeOf(1, crcOf(level) ^ 1, packed), "its checksum does not match its level"},
      {codeOf(1, crcOf(level), "\xFF\xFF\xFF"), "its packed level is not deflate's (invalid block type)"},
      {codeOf(1, crcOf(level), packed.substr(0, packed.size() - 1)), "its packed level ends early"},
      {codeOf(1, crcOf(level), packed + "x"), "it goes on after its packed level ends"},
      {codeOf(1, crcOf(kOriginal), padded), "its packed level's last byte is not one a code ends with"},
      {codeOf(0, crcOf(tooLong), tooLong), "it holds more than " + kCap + " bytes, the most a level may be"},
  };
  for (const Case& c : cases) {
    const Decoded d = decoded(c.code);
    EXPECT_FALSE(d.ok) << c.code.substr(0, 40);
    EXPECT_NE(d.error.find(c.words), std::string::npos) << c.code.substr(0, 40) << "\n  " << d.error;
    EXPECT_TRUE(refused(c.code)) << c.code.substr(0, 40);
  }
}

TEST(ShareCode, ALevelThatWouldUnpackPastTheCapIsRefusedBeforeItsEnd) {
  // A mebibyte of zeros, deflated to a thousandth of that, with its right
  // checksum; and the same zeros followed by a damaged block, which only a
  // decoder going on past the cap would come to.
  const std::string zeros(1 << 20, '\0');
  const std::string packed = rawDeflate(zeros);
  ASSERT_LT(packed.size(), 2000u);
  // A last stored block whose length and its complement disagree.
  const std::string damaged = rawDeflate(zeros, Z_SYNC_FLUSH) + std::string("\x01\x05\x00\x00\x00", 5);
  std::string unpacked;
  ASSERT_EQ(rawInflate(damaged, unpacked), Z_DATA_ERROR);
  ASSERT_EQ(unpacked.size(), zeros.size()) << "the damage is not after the zeros";
  for (const std::string& data : {packed, damaged}) {
    const Decoded d = decoded(codeOf(1, crcOf(zeros), data));
    EXPECT_FALSE(d.ok);
    EXPECT_NE(d.error.find("it unpacks to more than " + kCap + " bytes"), std::string::npos) << d.error;
  }
  // Exactly the cap is a level.
  const std::string most(kMostTextBytes, '\0');
  const Decoded d = decoded(codeOf(1, crcOf(most), rawDeflate(most)));
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.text.size(), kMostTextBytes);
}

TEST(ShareCode, TheOriginalLevelFitsInFiveHundredCharacters) {
  const std::string code = share_code::encode(kOriginal);
  std::cout << "the original level: " << kOriginal.size() << " bytes of TOML, a code of " << code.size()
            << " characters\n";
  EXPECT_LE(code.size(), 500u);
  const Decoded d = decoded(code);
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.text, kOriginal);
}

TEST(ShareCode, LooksLikeACodeByItsShapeAlone) {
  struct Case {
    std::string text;
    bool code;
  };
  const Case cases[] = {
      {share_code::encode("format = 1\n"), true},
      {" L1abc-_09\n", true},
      {"L1", true},
      {"L9xyz", true},
      {"", false},
      {"L", false},
      {"level.toml", false},
      {"levels/L1abc", false},
      {"L1abc.toml", false},
      {"L1ab c", false},
      {"L1abc=", false},
      {"l1abc", false},
      {"Lx1abc", false},
  };
  for (const Case& c : cases) EXPECT_EQ(share_code::looksLikeCode(c.text), c.code) << "'" << c.text << "'";
}

}  // namespace
