// The player's data folder in a window's run of the real program: a damaged
// file there, however deep or large, is said in one line and put aside, and
// the game plays. The timer and the ghost read it only in a window, so these
// run one at a time (see tests/CMakeLists.txt).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/replay.h"
#include "tests/support/subprocess.h"

using testing_support::inFolder;
using testing_support::runGame;
using testing_support::TempDir;

using testing_support::fileText;
using testing_support::writeFile;

namespace {

namespace fs = std::filesystem;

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
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string folder = dir.path("data/nupureo");
    fs::create_directories(folder);
    c.spoil(folder);
    const std::string text = fileText(folder + "/" + c.file);
    writeFile(dir.path("one.txt"), "3 - 0 0 0\n");
    std::vector<std::string> args = {"--replay", dir.path("one.txt")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto result = runGame(args, inFolder(dir.path(), {{"XDG_DATA_HOME", dir.path("data")}}));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string damaged = "'" + folder + "/" + c.file + "'";
    EXPECT_EQ(
        result.err.rfind(
            "nupureo: " + damaged + " " + c.says + ": put aside as '" + folder + "/" + c.file + ".bad'", 0),
        0u)
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(fileText(folder + "/" + c.file + ".bad"), text);
  }
}

}  // namespace
