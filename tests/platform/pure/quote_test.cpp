// User input in messages: escaped, and cut short on a character boundary.

#include "platform/pure/quote.h"

#include <gtest/gtest.h>

namespace {

TEST(Quote, PrintableEscapesWhatCouldDriveATerminal) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain text", "plain text"},
      {"画像/tama.bmp", "画像/tama.bmp"},
      {"\x1b[2J", "\\x1b[2J"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\tnew\nline\r", "tab\\tnew\\nline\\r"},
      {"back\\slash", "back\\\\slash"},
      {"\x7f", "\\x7f"},
      {"\xc2\x9b", "\\u009b"},                   // C1 CSI
      {"\xe2\x80\xae", "\\u202e"},               // right-to-left override
      {"\xff", "\\xff"},                         // never UTF-8
      {"\xe3\x81", "\\xe3\\x81"},                // cut in the middle of a character
      {"\xc0\xaf", "\\xc0\\xaf"},                // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},       // surrogate
      {"\xf0\x9f\x8e\xae", "\xf0\x9f\x8e\xae"},  // 🎮 is kept
      // What a terminal shows as nothing: two scripts joined by cat, a zero-width space, a soft hyphen, a tag
      {"\xef\xbb\xbf"
       "5",
       "\\ufeff5"},
      {"a\xe2\x80\x8b", "a\\u200b"},
      {"\xc2\xad", "\\u00ad"},
      {"\xf3\xa0\x81\x81", "\\U000e0041"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(quote::printable(in), out);
}

TEST(Quote, QuotedCutsLongFieldsOnACharacterBoundary) {
  EXPECT_EQ(quote::quoted(""), "''");
  EXPECT_EQ(quote::quoted(std::string(40, 'x')), "'" + std::string(40, 'x') + "'");
  EXPECT_EQ(quote::quoted(std::string(41, 'x')), "'" + std::string(40, 'x') + "…' (41 bytes)");
  // あ is three bytes: 13 of them are 39 bytes, the 14th would straddle byte 40.
  std::string kana;
  for (int i = 0; i < 20; ++i) kana += "あ";
  std::string thirteen;
  for (int i = 0; i < 13; ++i) thirteen += "あ";
  EXPECT_EQ(quote::quoted(kana), "'" + thirteen + "…' (60 bytes)");
  const std::string huge(1 << 20, '\x1b');
  const std::string shown = quote::quoted(huge);
  EXPECT_EQ(
      shown, "'" + [] {
        std::string s;
        for (int i = 0; i < 40; ++i) s += "\\x1b";
        return s;
      }() + "…' (1048576 bytes)");
}

TEST(Quote, ShortenedKeepsShortTextWhole) {
  EXPECT_EQ(quote::shortened("abc", 3), "abc");
  EXPECT_EQ(quote::shortened("abcd", 3), "abc…");
  EXPECT_EQ(quote::shortened("\xff\xff\xff\xff", 2), "\\xff\\xff…");
}

}  // namespace
