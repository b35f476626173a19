// The player's data folder in a window's run of the real program: a damaged
// file there, however deep or large, is said in one line and put aside, and
// the game plays. The timer and the ghost read it only in a window, so these
// run one at a time (see tests/CMakeLists.txt).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/bests_files.h"
#include "tests/support/files.h"
#include "tests/support/replay.h"
#include "tests/support/subprocess.h"

using testing_support::inFolder;
using testing_support::putBestRun;
using testing_support::runGame;
using testing_support::TempDir;

using testing_support::fileText;
using testing_support::writeFile;

namespace {

namespace fs = std::filesystem;

const player_data::Run kBest{{0, 3000, 7000}, 9000};

// The game in a window watching three passes of the title, its data folder in `dir`.
testing_support::ProcessResult play(const TempDir& dir, const std::vector<std::string>& extra) {
  writeFile(dir.path("one.txt"), "3 - 0 0 0\n");
  std::vector<std::string> args = {"--replay", dir.path("one.txt")};
  args.insert(args.end(), extra.begin(), extra.end());
  return runGame(args, inFolder(dir.path(), {{"XDG_DATA_HOME", dir.path("data")}}));
}

struct Hostile {
  const char* label;
  std::vector<std::string> args;
  const char* file;                               // in the data folder
  std::function<void(const std::string&)> spoil;  // makes the folder's files so
  const char* says;                               // after the file's name
};

TEST(PlayerDataRun, ADeepOrHugeFileIsPutAsideInOneLineAndTheGamePlays) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
  const auto brackets = [](const std::string& folder) {
    writeFile(folder + "/bests.json", std::string(150000, '['));
  };
  const Hostile cases[] = {
      {"150 000 '[' with --timer", {"--timer"}, "bests.json", brackets, "is not JSON"},
      {"150 000 '[' with --ghost", {"--ghost"}, "bests.json", brackets, "is not JSON"},
      {"150 000 '[' with --practice", {"--practice"}, "bests.json", brackets, "is not JSON"},
      {"a best run's recording that does not parse",
       {"--ghost"},
       "best-run.txt",
       [](const std::string& folder) { putBestRun(folder, kBest, "9001 - 0 0 0\nnot a line\n"); },
       "is not an input script (best-run.txt:2: expected 5 fields"},
      {"a best run's recording shorter than its play",
       {"--ghost"},
       "best-run.txt",
       [](const std::string& folder) { putBestRun(folder, kBest, "9000 - 0 0 0\n"); },
       "holds 9000 passes, fewer than the 9001"},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string folder = dir.path("data/nupureo");
    fs::create_directories(folder);
    c.spoil(folder);
    const std::string text = fileText(folder + "/" + c.file);
    const auto result = play(dir, c.args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string damaged = "'" + folder + "/" + c.file + "'";
    EXPECT_EQ(result.err.rfind("nupureo: " + damaged + " " + c.says, 0), 0u) << result.err;
    EXPECT_NE(result.err.find(": put aside as '" + folder + "/" + c.file + ".bad'"), std::string::npos)
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(fileText(folder + "/" + c.file + ".bad"), text);
  }
}

// A recording of 300 lines of a million passes (4.8 KB) named as the best
// run's: the ghost plays its last 9001 passes, in the memory of any ghost.
TEST(PlayerDataRun, AGhostOfAMillionPassesALineTakesNoMoreMemoryThanAnyGhost) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
  std::string millions;
  for (int i = 0; i < 300; ++i) millions += "1000000 - 0 0 0\n";
  const struct {
    const char* label;
    std::string recording;
  } cases[] = {{"one line of the play", "9001 - 0 0 0\n"}, {"300 lines of a million", millions}};
  long peakKb[2] = {};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i].label);
    TempDir dir;
    fs::create_directories(dir.path("data/nupureo"));
    putBestRun(dir.path("data/nupureo"), kBest, cases[i].recording);
    const auto result = play(dir, {"--ghost"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(fileText(dir.path("data/nupureo/best-run.txt")), cases[i].recording);
    peakKb[i] = result.peakKb;
  }
  std::printf(
      "[ measured ] --ghost: peak %.1f MB with a recording of one line, %.1f MB of 300 million passes\n",
      peakKb[0] / 1024.0, peakKb[1] / 1024.0);
  // 300 million passes pass by pass would be 3.6 GB.
  EXPECT_LT(peakKb[1], peakKb[0] + 16 * 1024);
}

}  // namespace
