/*
 * Checks the text form of an input script on its way from text to lines to the input of single
 * passes. Good text and a table of bad lines both go through script::parse, which leaves its
 * result in a list of lines or its complaint in the error string. Playback is handed ready-made
 * lines instead, so its test does not depend on the parser. The last test feeds what keysField
 * writes back into parse.
 */
#include "app/script.h"

#include <gtest/gtest.h>

namespace {

using platform::PassInput;

TEST(Script, ParsesLinesCommentsAndBlankLines) {
  // Only three lines carry input. The byte-order mark, CRLF endings, blank lines, tabs and a last
  // line without a newline must leave no trace in them.
  const std::string text =
      "\xEF\xBB\xBF# a comment\r\n"
      "3 - 0 0 0\r\n"
      "\n"
      "  \t \n"
      "1 enter+d 100 -200 1   # trailing comment\n"
      "1000000\tq+esc+space+w+a\t-2147483648\t2147483647\t7";
  std::vector<script::Line> lines;
  std::string error;
  ASSERT_TRUE(script::parse(text, "s.txt", lines, error)) << error;
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].passes, 3);
  EXPECT_EQ(lines[0].input, PassInput{});
  EXPECT_EQ(lines[1].passes, 1);
  EXPECT_EQ(lines[1].input, (PassInput{platform::kBitEnter | platform::kBitD, 100, -200, 1}));
  EXPECT_EQ(lines[2].passes, 1000000);
  EXPECT_EQ(lines[2].input.keys,
            platform::kBitQ | platform::kBitEscape | platform::kBitSpace | platform::kBitW | platform::kBitA);
  EXPECT_EQ(lines[2].input.mouseX, -2147483648LL);
  EXPECT_EQ(lines[2].input.mouseY, 2147483647);
  EXPECT_EQ(lines[2].input.buttons, 7);
}

struct Malformed {
  const char* line;
  const char* reason;  // a part of the message
};

class MalformedLine : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedLine, NamesFileLineAndReason) {
  // The bad line stands third, so "run.txt:3: " holds only if the comment before it is counted as
  // a line too.
  const std::string text = std::string("1 - 0 0 0\n# fine\n") + GetParam().line + "\n1 - 0 0 0\n";
  std::vector<script::Line> lines;
  std::string error;
  ASSERT_FALSE(script::parse(text, "run.txt", lines, error));
  // A search from the end limited to position 0 can match only at the start, so this tests a
  // prefix.
  EXPECT_EQ(error.rfind("run.txt:3: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedLine,
    ::testing::Values(Malformed{"0 - 0 0 0", "passes"}, Malformed{"1000001 - 0 0 0", "passes"},
                      Malformed{"-1 - 0 0 0", "passes"}, Malformed{"x - 0 0 0", "passes"},
                      Malformed{"1.5 - 0 0 0", "passes"}, Malformed{"1 jump 0 0 0", "unknown key 'jump'"},
                      Malformed{"1 W 0 0 0", "unknown key 'W'"}, Malformed{"1 a+ 0 0 0", "unknown key ''"},
                      Malformed{"1 a+d+a 0 0 0", "'a' named twice"},
                      Malformed{"1 - 2147483648 0 0", "mouse-x"}, Malformed{"1 - 0 -2147483649 0", "mouse-y"},
                      Malformed{"1 - 0x10 0 0", "mouse-x"}, Malformed{"1 - 0 0 8", "buttons"},
                      Malformed{"1 - 0 0 -1", "buttons"}, Malformed{"1 - 0 0", "found 4"},
                      Malformed{"1 - 0 0 0 0", "found 6"}, Malformed{"1", "found 1"}));

TEST(Script, PlayerHandsOutEachLineForItsPassesThenRunsOut) {
  // The first line covers two passes, so three calls succeed; after that the player stays run out
  // however often it is asked.
  script::Playback player({{2, {platform::kBitA, 1, 2, 0}}, {1, {0, 3, 4, 1}}});
  PassInput in;
  ASSERT_TRUE(player.next(in));
  EXPECT_EQ(in.mouseX, 1);
  ASSERT_TRUE(player.next(in));
  EXPECT_EQ(in.mouseX, 1);
  ASSERT_TRUE(player.next(in));
  EXPECT_EQ(in.mouseX, 3);
  EXPECT_EQ(in.buttons, 1);
  EXPECT_FALSE(player.next(in));
  EXPECT_FALSE(player.next(in));
}

TEST(Script, KeysFieldRoundTrips) {
  EXPECT_EQ(script::keysField(0), "-");
  EXPECT_EQ(script::keysField(platform::kBitEnter | platform::kBitQ), "enter+q");
  std::vector<script::Line> lines;
  std::string error;
  // 0x7F sets seven key bits at once, so a name that parse did not read back to its own bit would
  // show.
  ASSERT_TRUE(script::parse("1 " + script::keysField(0x7F) + " 0 0 0", "k", lines, error)) << error;
  EXPECT_EQ(lines[0].input.keys, 0x7F);
}

}  // namespace
