// The practice mode's way into a stage (--stage) in a window's run of the
// real program: its passes are the game's as any other, so the pictures
// --screenshot asks of them are taken, and are what a straight run shows.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/replay.h"
#include "tests/support/subprocess.h"

namespace {

namespace fs = std::filesystem;
using testing_support::fileText;
using testing_support::inFolder;
using testing_support::runGame;
using testing_support::TempDir;
using testing_support::writeFile;

// The first `passes` passes of the committed play-through, as a script.
std::string clearFirst(long passes) {
  std::ifstream in(std::string(NUPUREO_REPLAYS) + "/clear.txt");
  std::string out, line;
  while (passes > 0 && std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const long count = std::stol(line);
    const long take = std::min(count, passes);
    out += std::to_string(take) + line.substr(line.find_first_not_of("0123456789")) + "\n";
    passes -= take;
  }
  return out;
}

// The picture of a pass of the script, as a headless run takes it.
std::string headlessPicture(const TempDir& dir, const std::string& script, long pass) {
  const std::string name = "straight-" + std::to_string(pass) + ".png";
  const auto run =
      runGame({"--headless", "--replay", script, "--screenshot", std::to_string(pass) + ":" + name},
              inFolder(dir.path()));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return fileText(dir.path(name));
}

TEST(PracticeStage, ThePassesOfTheWayInAreTakenAsAnyOther) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
  TempDir dir;
  writeFile(dir.path("first.txt"), clearFirst(200));
  const std::map<std::string, std::optional<std::string>> env = {{"XDG_DATA_HOME", dir.path("data")}};
  // Watching a recording: --stage 2 plays it on to stage 2 before the
  // window's play, which then shows the rest of it.
  const auto watched = runGame({"--practice", "--stage", "2", "--replay", "first.txt", "--screenshot",
                                "10:early.png", "--screenshot", "190:late.png"},
                               inFolder(dir.path(), env));
  ASSERT_EQ(watched.exitCode, 0) << watched.err;
  EXPECT_EQ(fileText(dir.path("early.png")), headlessPicture(dir, "first.txt", 10));
  EXPECT_EQ(fileText(dir.path("late.png")), headlessPicture(dir, "first.txt", 190));

  // Playing: the stage route, the play-through's first passes, then the
  // player's own; the run is stopped once the picture is there.
  const int pid = testing_support::startGame({"--practice", "--stage", "2", "--screenshot", "10:route.png"},
                                             inFolder(dir.path(), env), dir.path("out"), dir.path("err"));
  for (int i = 0; i < 600 && !fs::exists(dir.path("route.png")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << fileText(dir.path("err"));
  EXPECT_EQ(fileText(dir.path("route.png")), headlessPicture(dir, "first.txt", 10))
      << fileText(dir.path("err"));
}

}  // namespace
