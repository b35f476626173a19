// A bad command line or a bad file is refused with exit code 2 before the game starts.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/entries.h"
#include "game/texts.h"
#include "platform/pure/text_wrap.h"
#include "tests/support/files.h"
#include "tests/support/replay.h"
#include "tests/support/subprocess.h"

using testing_support::inFolder;
using testing_support::runGame;
using testing_support::TempDir;

namespace {

// Runs the real program as a child process with different command lines and environments, then
// compares its exit code, standard output and standard error with what is expected. The refusal
// tests are driven by tables: a row holds a label for the failure trace, the arguments and, here,
// a fragment that the message must contain. The help and version tests check the printed text
// against its sources, namely the version file of the build, the manual page and the table of
// settings entries. The language and screenshot tests play a short replay headless and look at
// what it produced. The tests share no state and can run in any order.
struct BadCall {
  const char* label;
  std::vector<std::string> args;
  const char* mentions;
};

// In the trace, record and screenshot rows the replay itself is a good one, so that only the
// option under test can cause the refusal.
TEST(CommandLine, RefusesWithExitTwoAndSaysWhy) {
  TempDir dir;
  const std::string good = std::string(NUPUREO_REPLAYS) + "/title_and_start.txt";
  std::ofstream(dir.path("bad.txt")) << "# ok\n3 - 0 0 0\n2 jump 0 0 0\n";
  // Both halves start with a UTF-8 byte order mark. The one at the start of the file is let
  // through, while the second becomes part of a field and must be shown escaped. The literals are
  // split after \xBF because a hex escape takes in every hex digit that follows, and would swallow
  // the 3 or the 5.
  std::ofstream(dir.path("joined.txt")) << "\xEF\xBB\xBF"
                                           "3 - 0 0 0\n\xEF\xBB\xBF"
                                           "5 - 0 0 0\n";
  // This folder is never created, so no output file can be opened in it.
  const std::string noFolder = dir.path("no/such/folder/");
  // The fragments pin the part of each message that tells the user what to mend. The huge name is
  // 100000 letters plus the four of ".txt", hence the 100004 bytes in its message.
  const BadCall calls[] = {
      {"unknown option", {"--fly"}, "--fly"},
      {"missing replay",
       {"--headless", "--replay", dir.path("none.txt")},
       "none.txt': cannot open the input script: No such file or directory"},
      {"replay with a name too long",
       {"--headless", "--replay", std::string(300, 'n') + ".txt"},
       "cannot open the input script: File name too long"},
      {"replay with a huge name, cut in the message",
       {"--headless", "--replay", std::string(100000, 'n') + ".txt"},
       "nnn.txt' (100004 bytes): cannot open the input script"},
      {"two scripts joined with cat", {"--headless", "--replay", dir.path("joined.txt")}, "not '\\ufeff5'"},
      {"replay is a folder", {"--headless", "--replay", dir.path()}, "folder"},
      {"malformed script", {"--headless", "--replay", dir.path("bad.txt")}, "bad.txt:3: unknown key 'jump'"},
      {"headless without replay", {"--headless"}, "--replay"},
      {"unwritable trace", {"--headless", "--replay", good, "--trace", noFolder + "t.jsonl"}, "t.jsonl"},
      {"unwritable record", {"--headless", "--replay", good, "--record", noFolder + "r.txt"}, "r.txt"},
      {"unwritable screenshot",
       {"--headless", "--replay", good, "--screenshot", "3:" + noFolder + "s.png"},
       "s.png"},
      {"screenshot without pass", {"--headless", "--replay", good, "--screenshot", "s.png"}, "N:FILE.png"},
      {"unknown language", {"--lang", "fr"}, "--lang takes en (English) or ja (Japanese), not 'fr'"},
      {"a split timer's address the wrong way round",
       {"--split-server", "16834:localhost"},
       "--split-server takes [HOST:]PORT, a port from 1 to 65535 (LiveSplit's server listens on 16834)"},
      {"a split timer's port out of range", {"--split-server=65536"}, "not '65536'"},
      {"the editor with a split timer",
       {"--edit", dir.path("level.toml"), "--split-server"},
       "or --split-server"},
  };
  for (const BadCall& call : calls) {
    SCOPED_TRACE(call.label);
    const auto result = runGame(call.args, inFolder(NUPUREO_SOURCE_DIR));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(call.mentions), std::string::npos) << result.err;
    // The row with a name of 100004 bytes would break this bound at once if the name were echoed
    // whole.
    EXPECT_LT(result.err.size(), 600u) << "file names are cut short";
  }
}

// --help in the GNU shape that help2man reads: the usage line first, every
// option on a line that starts with blanks and a dash, 80 columns at most.
TEST(CommandLine, HelpAndVersionTellTheTruth) {
  for (const char* flag : {"--help", "-h"}) {
    SCOPED_TRACE(flag);
    const auto help = runGame({flag});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: 0 when the output begins with the usage line, npos otherwise.
    EXPECT_EQ(help.out.rfind("Usage: nupureo [OPTION]...\n", 0), 0u) << help.out;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(platform::columnsOf(line), 80) << line;
    // The leading newline and blanks pin each entry to the start of its own line, so a mention
    // inside a description does not count. The screenshot entry ends in a newline because its
    // description starts on the next line.
    for (const char* option : {"\n      --replay=FILE ",
                               "\n      --record=FILE ",
                               "\n      --headless ",
                               "\n      --trace=FILE ",
                               "\n      --trace-draws ",
                               "\n      --screenshot=N:FILE.png\n",
                               "\n      --scale=N|auto ",
                               "\n      --fullscreen ",
                               "\n      --lang=en|ja ",
                               "\n      --settings=FILE ",
                               "\n      --write-settings ",
                               "\n      --force ",
                               "\n  -v, --verbose ",
                               "\n  -h, --help ",
                               "\nSettings file:\n",
                               "\n      --version ",
                               "\nExamples:\n  nupureo ",
                               "\n  NUPUREO_LANG ",
                               "\nExit status:\n",
                               "\n  3      an output could not be written",
                               "\n  128+N  ",
                               "man 6 nupureo"})
      EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  // The version the build worked out, in one of its forms: a release, or a
  // commit after one (with or without uncommitted changes).
  const std::string built = testing_support::fileText(NUPUREO_VERSION_FILE);
  // Only the first line counts. Without a newline, find gives npos and substr takes the whole
  // text.
  const std::string number = built.substr(0, built.find('\n'));
  // Accepted forms are, for example, 1.2.3, 1.2.3-dirty, 1.2.3-4-gabcdef0 and
  // 1.2.3-4-gabcdef0-dirty.
  EXPECT_TRUE(
      std::regex_match(number, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+(-[0-9]+-g[0-9a-f]{7,})?(-dirty)?")))
      << number;
  const auto version = runGame({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  const std::string first = "nupureo " + number + "\n";
  EXPECT_EQ(version.out.substr(0, first.size()), first);
  // substr throws when its start lies past the end, so the start is held to the output's length;
  // output that is too short then fails the match as an ordinary failure. regex_match needs the
  // whole remainder to fit, so nothing may follow the license line.
  EXPECT_TRUE(std::regex_match(version.out.substr(std::min(first.size(), version.out.size())),
                               std::regex("Copyright \\(c\\) [0-9]{4} the nupureo authors\\.\n"
                                          "License: MIT <https://opensource.org/licenses/MIT>\\.\n")))
      << version.out;
}

// Every option --help lists is in docs/playing.md's table of the command
// line: an option added to the program and not to its manual fails here.
TEST(CommandLine, EveryOptionIsInTheManualsTable) {
  const auto help = runGame({"--help"});
  ASSERT_EQ(help.exitCode, 0);
  std::ifstream in(std::string(NUPUREO_SOURCE_DIR) + "/docs/playing.md");
  // The extra parentheses around the first iterator keep this from being read as the declaration
  // of a function. If the page cannot be opened the string is empty, and the search for the
  // heading fails the test.
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t from = page.find("\n## Command line\n");
  ASSERT_NE(from, std::string::npos);
  // The search starts at from + 1 to step past the section's own heading. If no section follows,
  // npos - from is still longer than what is left, and substr stops at the end of the page.
  const std::string table = page.substr(from, page.find("\n## ", from + 1) - from);
  // Matches a line that starts with a short option or with six blanks, and captures the long name
  // up to the first character that is not a small letter or a dash: "      --replay=FILE" gives
  // --replay.
  const std::regex listed(R"(\n(?:  -[a-z], |      )(--[a-z-]+))");
  int options = 0;
  for (std::sregex_iterator it(help.out.begin(), help.out.end(), listed), end; it != end; ++it, ++options)
    EXPECT_NE(table.find("`" + (*it)[1].str()), std::string::npos)
        << (*it)[1] << " is not in docs/playing.md";
  // If the layout of the help changed and the expression matched nothing, the loop above would
  // pass without checking anything.
  EXPECT_GT(options, 15);
  // An option that is also a setting: in --help, and in the manual's table of
  // the settings file as the entry that takes it.
  for (const settings_file::OptionEntry& entry : settings_file::kOptionEntries) {
    EXPECT_NE(help.out.find(std::string(entry.option)), std::string::npos) << entry.option;
    EXPECT_NE(page.find("| `" + std::string(entry.name) + "` | "), std::string::npos) << entry.name;
    EXPECT_NE(page.find("(as `" + std::string(entry.option) + "`)"), std::string::npos) << entry.option;
  }
}

// Whatever else is on the line, a parser's complaint is one message in the
// program's name, exit code 2, and no help or version on standard output.
TEST(CommandLine, ParserErrorsSpeakInTheProgramsName) {
  // The rows with --help, -h or --version beside a fault show that the whole line is parsed before
  // either is acted on. Giving --lang twice is an error even though both values are good.
  const std::vector<std::string> calls[] = {
      {"--fly"},    {"--help", "--fly"}, {"--fly", "-h"},  {"--version", "stray"},
      {"--replay"}, {"--scale"},         {"--lang", "fr"}, {"--lang", "en", "--lang", "ja"},
      {"-x"},       {"--trace-draws"},
  };
  for (const auto& args : calls) {
    // Two arguments at most go into the label, so the row with --lang twice shows as "--lang en".
    SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
    const auto result = runGame(args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("nupureo: ", 0), 0u) << result.err;
  }
}

// --lang wins over NUPUREO_LANG, which wins over the default, Japanese; a
// variable the game cannot follow is warned about, not refused.
TEST(CommandLine, LanguageComesFromTheOptionThenTheEnvironment) {
  TempDir dir;
  // One pass gives one line of trace, which the test needs because it parses the whole of standard
  // output as a single JSON value.
  std::ofstream(dir.path("one.txt")) << "1 - 0 0 0\n";
  // nullopt means that the variable is not set at all, which is a different case from the row
  // where it is set but empty.
  const struct {
    const char* label;
    std::optional<std::string> variable;
    std::vector<std::string> args;
    std::string_view aim;  // the title's first line, drawn first
    std::string warning;   // on standard error; empty: nothing there
  } cases[] = {
      {"neither", std::nullopt, {}, texts::kJapanese.aim, ""},
      {"the variable", "en", {}, texts::kEnglish.aim, ""},
      {"the variable, ja", "ja", {}, texts::kJapanese.aim, ""},
      {"the option over the variable", "en", {"--lang", "ja"}, texts::kJapanese.aim, ""},
      {"the option over a bad variable", "fr", {"--lang", "en"}, texts::kEnglish.aim, ""},
      {"an empty variable", "", {}, texts::kJapanese.aim, ""},
      {"an unknown variable",
       "EN_us",
       {},
       texts::kJapanese.aim,
       "nupureo: NUPUREO_LANG is 'EN_us', not a language of the game (en or ja); playing in Japanese\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The trace goes to standard output through "-", and --trace-draws adds the draws from which
    // the language is read.
    std::vector<std::string> args = {"--headless", "--replay", dir.path("one.txt"),
                                     "--trace",    "-",        "--trace-draws"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto result = runGame(args, inFolder(NUPUREO_SOURCE_DIR, {{"NUPUREO_LANG", c.variable}}));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Compared whole, so a bad variable must also stay unmentioned when --lang has already settled
    // the language.
    EXPECT_EQ(result.err, c.warning);
    const nlohmann::json pass = nlohmann::json::parse(result.out);
    // The first draw of the pass carries its text as the fourth element.
    EXPECT_EQ(pass["draws"][0][3], c.aim);
  }
}

// One run asks for three screenshots: two at passes that the replay reaches and one at pass 500,
// which it does not. The missed one must not cost the other two.
TEST(CommandLine, ScreenshotIsWrittenAtTheEndOfItsPass) {
  TempDir dir;
  const auto result =
      runGame({"--headless", "--replay", std::string(NUPUREO_REPLAYS) + "/title_and_start.txt",
               "--screenshot", "2:" + dir.path("title.png"), "--screenshot", "65:" + dir.path("play.png"),
               "--screenshot", "500:" + dir.path("never.png")},
              inFolder(NUPUREO_SOURCE_DIR));
  // The run ended first: said, with exit code 3.
  EXPECT_EQ(result.exitCode, 3) << result.err;
  EXPECT_NE(result.err.find("never.png': not written"), std::string::npos) << result.err;
  // file_size throws if the file is missing, which fails the test as well; the bound catches a
  // file that was created but left nearly empty.
  EXPECT_GT(std::filesystem::file_size(dir.path("title.png")), 100u);
  EXPECT_GT(std::filesystem::file_size(dir.path("play.png")), 100u);
  EXPECT_FALSE(std::filesystem::exists(dir.path("never.png")));
}

}  // namespace
