/*
 * Checks how input scripts are read, from text in memory and from a file, and what is reported
 * when one is refused. Most tests build a text, hand it to script::parse and compare either the
 * lines it gave or the message it left, which for a bad line starts with file name and line
 * number. load and parseLast are held against lines parsed or built from the same content, so
 * reading in pieces or keeping only the end may not change a line. Further tables cover the size
 * limits, the escaping of fields and file names in messages, and the format named on the first
 * line.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "app/scripts/script_stream.h"

namespace {

using platform::PassInput;

TEST(Script, ParsesLinesCommentsAndBlankLines) {
  // 1000000 passes and the two mouse values at the ends of the signed 32-bit range are the largest
  // a line may hold: the table of malformed lines below goes one past each and expects a refusal.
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
  // The LL suffix makes the literal 64 bits wide before the minus is applied, as 2147483648 does
  // not fit a 32-bit int.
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
  // The good line after the bad one must not hide the error, and the comment before it must count
  // as a line for the number to come out as 3.
  const std::string text = std::string("1 - 0 0 0\n# fine\n") + GetParam().line + "\n1 - 0 0 0\n";
  std::vector<script::Line> lines;
  std::string error;
  ASSERT_FALSE(script::parse(text, "run.txt", lines, error));
  EXPECT_EQ(error.rfind("run.txt:3: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// The reason names the field at fault, or the number of fields found when it is not five. An empty
// key name, as "a+" leaves after its plus, is reported as an unknown key.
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
  // The line of two passes is handed out twice before the next one's values appear, and running
  // out is lasting: the call after the first false is false as well.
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
  // Joining all seven names with plus signs also shows that keysField writes the separator parse
  // expects.
  ASSERT_TRUE(script::parse("1 " + script::keysField(0x7F) + " 0 0 0", "k", lines, error)) << error;
  EXPECT_EQ(lines[0].input.keys, 0x7F);
}

}  // namespace

namespace {

// Drops the parsed lines, for tests that ask only whether a text is accepted and with what
// message. The fixed name is the one their expected errors begin with.
bool parseText(const std::string& text, std::string& error) {
  std::vector<script::Line> lines;
  return script::parse(text, "run.txt", lines, error);
}

TEST(ScriptBounds, LinesUpToTheLimitPassLongerOnesAreRefusedAtTheirLine) {
  // With the 4096 bytes the messages name, the fill is 4087 spaces, so 9 + 4087 lands exactly on
  // the limit and the one extra space in the cases below makes 4097.
  const std::string fill = std::string(script::kMaxLineBytes - 9, ' ');  // "1 - 0 0 0" is 9 bytes
  struct Case {
    const char* label;
    std::string text;
    const char* error;  // nullptr: accepted
  };
  // The line ending and a leading byte-order mark do not count towards the limit, while comments
  // are held to it like other lines. The mark is a literal of its own because a hex escape would
  // otherwise swallow the "1" after it.
  const Case cases[] = {
      {"at the limit", "1 - 0 0 0" + fill + "\n", nullptr},
      {"at the limit, CRLF", "1 - 0 0 0" + fill + "\r\n", nullptr},
      {"at the limit after a byte-order mark",
       "\xEF\xBB\xBF"
       "1 - 0 0 0" +
           fill,
       nullptr},
      {"at the limit, no newline", "1 - 0 0 0\n1 - 0 0 0" + fill, nullptr},
      {"one byte over", "1 - 0 0 0\n1 - 0 0 0 " + fill + "\n", "run.txt:2: line longer than 4096 bytes"},
      {"one byte over, no newline", "1 - 0 0 0\n# x\n1 - 0 0 0 " + fill,
       "run.txt:3: line longer than 4096 bytes"},
      {"a long comment", "#" + std::string(5000, 'x') + "\n", "run.txt:1: line longer than 4096 bytes"},
      {"a megabyte of zeros", std::string(1 << 20, '\0'), "run.txt:1: line longer than 4096 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string error;
    const bool ok = parseText(c.text, error);
    if (c.error == nullptr) {
      EXPECT_TRUE(ok) << error;
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(error, c.error);
    }
  }
}

TEST(ScriptBounds, AScriptLargerThanTheLimitIsRefusedAsAWhole) {
  std::string error;
  // A script of newlines has only empty lines, so nothing but its total size can get it refused;
  // the message therefore carries no line number.
  EXPECT_TRUE(parseText(std::string(script::kMaxBytes, '\n'), error)) << error;
  EXPECT_FALSE(parseText(std::string(script::kMaxBytes + 1, '\n'), error));
  EXPECT_EQ(error, "run.txt: the input script is larger than 64 MiB, more than an input script may be");
}

TEST(ScriptBounds, LoadReadsInPiecesAndGivesWhatParseGives) {
  const std::string path = ::testing::TempDir() + "script_bounds_load.txt";
  std::string text = "\xEF\xBB\xBF# pieces\r\n";
  // The mouse-x of each line is its index, so a line lost, doubled or torn where two pieces meet
  // would differ from its partner in the comparison.
  for (int i = 0; i < 20000; ++i)
    text += std::to_string(i % 7 + 1) + " a+d " + std::to_string(i) + " -5 1\r\n";
  // Binary mode keeps the \r\n as written, and the unnamed stream closes at the end of this
  // statement, so the file is complete before load opens it.
  std::ofstream(path, std::ios::binary) << text;
  std::vector<script::Line> loaded, parsed;
  std::string error;
  ASSERT_TRUE(script::load(path, loaded, error)) << error;
  ASSERT_TRUE(script::parse(text, path, parsed, error)) << error;
  ASSERT_EQ(loaded.size(), 20000u);
  for (std::size_t i = 0; i < loaded.size(); ++i) {
    EXPECT_EQ(loaded[i].passes, parsed[i].passes);
    EXPECT_EQ(loaded[i].input, parsed[i].input);
  }
  // /dev/zero never ends and holds no newline, so load can return only if it gives up once the
  // line is over the limit, not after reading the whole.
  EXPECT_FALSE(script::load("/dev/zero", loaded, error));
  EXPECT_EQ(error, "/dev/zero:1: line longer than 4096 bytes");
  std::remove(path.c_str());
}

// Only the last passes are kept, as lines, whatever the script holds before
// them: a script read in pieces (20 000 lines here, over several) keeps no
// more lines than the passes asked for.
TEST(ScriptBounds, TheLastPassesAreKeptInAtMostAsManyLines) {
  std::string text = "# pieces\n";
  std::vector<script::Line> all;
  for (int i = 0; i < 20000; ++i) {
    text += std::to_string(i % 7 + 1) + " a+d " + std::to_string(i) + " -5 1\n";
    all.push_back({i % 7 + 1, {platform::kBitA | platform::kBitD, i, -5, 1}});
  }
  std::int64_t passes = 0;
  for (const script::Line& line : all) passes += line.passes;
  // Index 19997 gives 19997 % 7 + 1 = 6 passes. A cut shortens the pass count of the oldest kept
  // line and leaves its input alone.
  const std::vector<script::Line> last3 = {{2, all[19997].input}, all[19998], all[19999]};
  const struct {
    const char* label;
    std::int64_t count;
    std::vector<script::Line> lines;
  } cases[] = {
      // Lines of 6, 7 and 1 passes end the script: 8 and 2 of the 6.
      {"the first cut", 10, last3},
      {"whole lines", all[19998].passes + all[19999].passes, {all[19998], all[19999]}},
      {"every pass", passes, all},
      {"more than there are", passes + 1000, all},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<script::Line> lines;
    std::int64_t held = 0;
    std::string error;
    ASSERT_TRUE(script::parseLast(text, "run.txt", c.count, lines, held, error)) << error;
    // held counts the passes of the whole script, not of the lines kept: 2857 rounds of 28 and one
    // more make 79997, also when only 10 were asked for.
    EXPECT_EQ(held, passes);
    EXPECT_EQ(lines, c.lines);
  }
  // A line that does not parse, however far from the end, is the script's error.
  std::vector<script::Line> lines;
  std::int64_t held = 0;
  std::string error;
  // The last 14 passes are just the three final lines, yet the bad first line still fails the
  // call.
  EXPECT_FALSE(script::parseLast("x\n" + text, "run.txt", 14, lines, held, error));
  EXPECT_EQ(error, "run.txt:1: expected 5 fields (passes keys mouse-x mouse-y buttons), found 1");
  EXPECT_FALSE(script::parseLast(text + "1 - 0 0", "run.txt", 14, lines, held, error));
  EXPECT_EQ(error, "run.txt:20002: expected 5 fields (passes keys mouse-x mouse-y buttons), found 4");
}

TEST(ScriptMessages, FieldsAreEscapedAndCutShort) {
  struct Case {
    const char* label;
    std::string line;
    const char* shown;  // the field as the message shows it
  };
  // Some literals are split after a hex escape because a following digit would be read as part of
  // it. In the last case the field is 39 letters and three characters of three bytes, 48 in all;
  // the cut falls before the first of those characters, never inside one.
  const Case cases[] = {
      {"escape sequence in keys", "1 \x1b[31mred 0 0 0", "unknown key '\\x1b[31mred'"},
      {"bell and backspace in passes", "\a\b 1 0 0 0", "not '\\x07\\x08'"},
      {"not UTF-8", "1 - \xff\xfe 0 0", "not '\\xff\\xfe'"},
      {"C1 control",
       "1 - 0 \xc2\x9b"
       "2J 0",
       "not '\\u009b2J'"},
      {"right-to-left override",
       "1 - 0 0 \xe2\x80\xae"
       "1",
       "not '\\u202e1'"},
      {"Japanese is kept", "1 ジャンプ 0 0 0", "unknown key 'ジャンプ'"},
      {"long field", "1 - " + std::string(4000, '9') + " 0 0",
       "not '9999999999999999999999999999999999999999…' (4000 bytes)"},
      {"long field cut on a character boundary", "1 " + std::string(39, 'a') + "あいう 0 0 0",
       "unknown key '"
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa…' (48 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string error;
    ASSERT_FALSE(parseText(c.line + "\n", error));
    EXPECT_NE(error.find(c.shown), std::string::npos) << error;
    // A raw escape byte could make a terminal act on the message, and the length bound shows that
    // even a field of 4000 bytes leaves it short.
    EXPECT_EQ(error.find('\x1b'), std::string::npos);
    EXPECT_LT(error.size(), 200u) << error;
  }
}

TEST(ScriptMessages, TheFileNameIsShownWithItsControlCharactersEscaped) {
  std::vector<script::Line> lines;
  std::string error;
  ASSERT_FALSE(script::parse("x\n", "a\x1b]0;b\a.txt", lines, error));
  // The name passes through the same escaping as a field, but the colons and line number after it
  // stay as they are.
  EXPECT_EQ(error.rfind("a\\x1b]0;b\\x07.txt:1: ", 0), 0u) << error;
}

}  // namespace

namespace {

TEST(ScriptFormat, TheFirstLineNamesTheFormatAndOnlyKnownOnesPlay) {
  const std::string play = "3 - 0 0 0\n";
  const std::string header = "# nupureo input script, format ";
  const std::string known = "this one plays formats 1 to " + std::to_string(script::kReadableFormat);
  // Both texts take the highest format from kReadableFormat, but the cases below fix 2 as playable
  // and 3 as too new, so raising the constant means changing those rows.
  const std::string notKnown = "it is not a header this game knows (" + known + "); put the number right";
  struct Case {
    std::string firstLines;
    std::string error;  // "" when it plays
  };
  // A number may have a leading zero and trailing spaces: "02 " is format 2. Twenty nines exceed
  // 64 bits but still count as a number, hence a newer format, whereas "-1" is a number below the
  // first and a lone "-" is none.
  const Case cases[] = {
      {"", ""},                                                                  // format 1: no header
      {"# nupureo input script v1: passes keys mouse-x mouse-y buttons\n", ""},  // format 1's comment
      {header + "1\n", ""},
      {header + "2; nupureo 1.0.0; loads       3; rewinds       1; passes keys\n", ""},
      {header + "02 ; nupureo 1.0.0\r\n", ""},
      {header + "3; nupureo 9.0.0; something new\n",
       "r.txt:1: the script is in format '3', made by a newer nupureo; " + known},
      {header + "99999999999999999999; nupureo 9.0.0\n",
       "r.txt:1: the script is in format '99999999999999999999', made by a newer nupureo; " + known},
      {header + "0; nupureo 1.0.0\n",
       "r.txt:1: the script names format '0', which no nupureo writes: formats are numbered from 1 (" +
           known + ")"},
      {header + "-1\n",
       "r.txt:1: the script names format '-1', which no nupureo writes: formats are numbered from 1 (" +
           known + ")"},
      {header + "two; nupureo 9.0.0\n",
       "r.txt:1: the first line names the format 'two', which is not a format's number: " + notKnown},
      {header + "2x; nupureo 1.0.0\n",
       "r.txt:1: the first line names the format '2x', which is not a format's number: " + notKnown},
      {header + "-; nupureo 1.0.0\n",
       "r.txt:1: the first line names the format '-', which is not a format's number: " + notKnown},
      {header + "; nupureo 1.0.0\n",
       "r.txt:1: the first line is a header with no format's number: " + notKnown},
      {header + "\n", "r.txt:1: the first line is a header with no format's number: " + notKnown},
      {"# nupureo input script, format\n",
       "r.txt:1: the first line is a header with no format's number: " + notKnown},
      {"# nupureo input script, formats of many kinds\n", ""},  // a comment, not the header
      // Only the first line says it: later, the same words are a comment.
      {"# a comment\n" + header + "3; nupureo 9.0.0\n", ""},
      {"# a comment\n" + header + "two\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstLines);
    std::vector<script::Line> lines;
    std::string error;
    // One playable line follows each header, so an accepted text must give exactly that line and
    // the header itself adds nothing.
    const bool plays = script::parse(c.firstLines + play, "r.txt", lines, error);
    EXPECT_EQ(plays, c.error.empty()) << error;
    if (c.error.empty()) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].passes, 3);
    } else {
      // Only the start is compared, so the message may go on after the expected text.
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
  }
}

}  // namespace
