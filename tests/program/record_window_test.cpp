// --record in a window's run with what is drawn over the game: the timer,
// the inputs and the ghost record as any run does, to a pipe too; only the
// practice mode, whose loads and rewinds take passes back, needs a file. A
// window without the focus stands still, so these run one at a time (see
// tests/CMakeLists.txt).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/replay.h"
#include "tests/support/subprocess.h"

using testing_support::fileText;
using testing_support::inFolder;
using testing_support::runGame;
using testing_support::runShell;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// Enter, a walk, a jump with a click, a rest: a few runs of equal passes.
constexpr const char* kScript =
    "5 - 320 240 0\n1 enter 320 240 0\n30 d 320 240 0\n10 d+space 300 200 1\n20 - 320 240 0\n";

// A shell command line: the game with `args`, its standard output through a
// pipe into piped.txt; it ends with the game's status, not the pipe's.
std::string throughAPipe(const std::string& args) {
  return "{ \"$NUPUREO\" " + args + "; echo $? >status; } | cat >piped.txt; exit $(cat status)";
}

TEST(RecordWithOverlays, APipeTakesTheSameScriptAsAFile) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
  TempDir dir;
  writeFile(dir.path("play.txt"), kScript);
  // The script as a run without overlays records it.
  const auto plain =
      runGame({"--headless", "--replay", "play.txt", "--record", "plain.txt"}, inFolder(dir.path()));
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  const std::string recorded = fileText(dir.path("plain.txt"));
  ASSERT_NE(recorded.find("\n     30 d 320 240 0\n"), std::string::npos) << recorded;

  // The bests the timer and the ghost read stay in the test's folder.
  const auto options = inFolder(dir.path(), {{"XDG_DATA_HOME", dir.path("data")}});
  const std::vector<std::string> overlays[] = {
      {"--timer"}, {"--show-input"}, {"--ghost"}, {"--timer", "--show-input", "--ghost"}};
  for (const std::vector<std::string>& flags : overlays) {
    std::string args = "--replay play.txt";
    for (const std::string& flag : flags) args += " " + flag;
    SCOPED_TRACE(args);
    const auto file = runShell("\"$NUPUREO\" " + args + " --record file.txt", options);
    EXPECT_EQ(file.exitCode, 0) << file.err;
    EXPECT_EQ(fileText(dir.path("file.txt")), recorded);
    for (const char* output : {"-", "/dev/stdout"}) {
      SCOPED_TRACE(output);
      const auto piped = runShell(throughAPipe(args + " --record " + output), options);
      EXPECT_EQ(piped.exitCode, 0) << piped.err;
      EXPECT_EQ(piped.err, "");
      EXPECT_EQ(fileText(dir.path("piped.txt")), recorded);
    }
  }
}

// The practice mode's recording is its timeline, cut back by a load or a
// rewind: a file records it, a pipe is refused before the game starts.
TEST(RecordWithOverlays, APracticeRunNeedsAFile) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
  TempDir dir;
  writeFile(dir.path("play.txt"), kScript);
  const auto options = inFolder(dir.path(), {{"XDG_DATA_HOME", dir.path("data")}});
  const auto plain =
      runGame({"--headless", "--replay", "play.txt", "--record", "plain.txt"}, inFolder(dir.path()));
  ASSERT_EQ(plain.exitCode, 0) << plain.err;

  const auto file = runShell("\"$NUPUREO\" --replay play.txt --practice --record file.txt", options);
  EXPECT_EQ(file.exitCode, 0) << file.err;
  EXPECT_EQ(fileText(dir.path("file.txt")), fileText(dir.path("plain.txt")));
  for (const char* output : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(output);
    const auto piped =
        runShell(throughAPipe(std::string("--replay play.txt --practice --record ") + output), options);
    EXPECT_EQ(piped.exitCode, 2) << piped.err;
    EXPECT_EQ(piped.err,
              std::string("nupureo: --record '") + output +
                  "' is not a file that can be written again in place, which a practice run's "
                  "recording needs (a load or a rewind takes back what it holds): record to a file\n");
    EXPECT_EQ(fileText(dir.path("piped.txt")), "");
  }
}

}  // namespace
