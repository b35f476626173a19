// A message wrapped for a box a person reads.

#include "platform/pure/text_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Whether the text is whole UTF-8: no character cut, no stray continuation byte.
bool wholeUtf8(const std::string& text) {
  // The loop has no step of its own: the body moves on by the length of the character just
  // checked.
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The first byte tells the length, and 0 marks a continuation byte where a character should
    // start. Overlong forms and surrogates are not looked for. A 0xFF counts as the start of four
    // bytes: in "ab\xffxy" it sits at 2, and 2 + 4 is past the 5 bytes there are, so the text is
    // refused.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    // The length is checked against the end first, so the loop below reads only bytes that exist.
    if (length == 0 || at + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i)
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
    at += length;
  }
  return true;
}

TEST(TextWrap, WideCharactersTakeTwoColumns) {
  const struct {
    const char* text;
    int columns;
  } cases[] = {
      {"", 0},       {"abc 1/2", 7}, {"画像", 4}, {"ヌプレオ", 8}, {"Ａ", 2},  // fullwidth Latin
      {"ｱ", 1},                                                                // halfwidth katakana
      {"é", 1},                                                                // two bytes, one column
      {"😀", 2},                                                                // four bytes, wide
      {"a\xffz", 3},  // a malformed byte is one column
  };
  for (const auto& c : cases) EXPECT_EQ(platform::columnsOf(c.text), c.columns) << c.text;
}

// Tracing the long path at 12 columns: "in" stands alone because the path does not fit after it.
// "/home/user/" takes 11 columns and the next character needs two, so the line ends one short.
// "画像/sikaku4" is 4 + 8 = 12, exactly full, and ".bmp now" follows with its space kept.
TEST(TextWrap, BreaksAtSpacesThroughLongWordsAndNeverInsideACharacter) {
  // Chosen around a width of 70: 34 + 1 + 35 is exactly 70 and stays on one line, while 36 makes
  // 71 and breaks at the space.
  const std::string a34(34, 'a'), b35(35, 'b'), b36(36, 'b');
  const struct {
    const char* name;
    std::string text;
    int columns;
    Lines lines;
  } cases[] = {
      {"plain words", "the quick brown fox jumps", 10, {"the quick", "brown fox", "jumps"}},
      {"exactly the width", a34 + " " + b35, 70, {a34 + " " + b35}},
      {"one column over", a34 + " " + b36, 70, {a34, b36}},
      {"a long path with 画像, cut between characters",
       "in /home/user/画像/sikaku4.bmp now",
       12,
       {"in", "/home/user/", "画像/sikaku4", ".bmp now"}},
      {"a wide character never straddles the edge", "abc画", 4, {"abc", "画"}},
      {"wide characters count twice", "ab 画像", 5, {"ab", "画像"}},
      {"Japanese without spaces", "画像画像画", 5, {"画像", "画像", "画"}},
      {"two-byte characters", "éééé", 3, {"ééé", "é"}},
      {"four-byte wide characters", "𠀋𠀋", 3, {"𠀋", "𠀋"}},
      {"newlines start lines, empty ones kept",
       "one\ntwo three\n\nfour",
       70,
       {"one", "two three", "", "four"}},
      {"a malformed byte stays, as one column", "ab\xffxy", 3, {"ab\xff", "xy"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Lines lines = platform::wrapText(c.text, c.columns);
    EXPECT_EQ(lines, c.lines);
    for (const std::string& line : lines) {
      EXPECT_LE(platform::columnsOf(line), c.columns) << line;
      // Wrapping keeps malformed bytes as they are, so lines can be asked to be whole only when
      // the text was.
      if (wholeUtf8(c.text)) {
        EXPECT_TRUE(wholeUtf8(line)) << line;
      }
    }
  }
}

// The message a missing image gives, as the box shows it.
TEST(TextWrap, TheMissingImageMessageFitsSeventyColumns) {
  const std::string message =
      "cannot load the image \"画像/sirosikaku.bmp\": there is no such file; looked in "
      "/tmp/nupureo-test-a1b2c3/a-folder-with-a-rather-long-name-for-the-game/画像 (no such folder). Run the "
      "game from the folder that holds 画像/ (or keep 画像/ next to the program), and restore the file: "
      "tools/make_images writes all twelve.";
  const Lines lines = platform::wrapText(message, 70);
  // A lower bound only: where exactly the lines break is left open, and the checks below hold for
  // any breaks.
  EXPECT_GE(lines.size(), 4u);
  std::string rejoined;
  for (const std::string& line : lines) {
    EXPECT_LE(platform::columnsOf(line), 70) << line;
    EXPECT_TRUE(wholeUtf8(line)) << line;
    rejoined += line;
  }
  // Only the spaces where lines break are gone.
  std::string unspaced;
  // A break at a space drops that space, but a break inside a long word drops nothing. With the
  // spaces taken out of both texts the two kinds compare alike, and a character lost, doubled or
  // moved would show.
  for (const char c : message)
    if (c != ' ') unspaced += c;
  std::string rejoinedUnspaced;
  for (const char c : rejoined)
    if (c != ' ') rejoinedUnspaced += c;
  EXPECT_EQ(rejoinedUnspaced, unspaced);
}

}  // namespace
