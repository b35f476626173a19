// --export and --import in the real program: the bests of one data folder
// carried into another, said level by level; a damaged file refused with
// status 2 and nothing written; a folder that cannot be had said.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/bests/player_data.h"
#include "app/scripts/script.h"
#include "tests/support/bests_files.h"
#include "tests/support/files.h"
#include "tests/support/replay.h"
#include "tests/support/subprocess.h"

namespace {

using testing_support::fileText;
using testing_support::inFolder;
using testing_support::runGame;
using testing_support::TempDir;

// Carries one best run from the data folder "from" into the folder "to" by way of data.json,
// checking the exit code and the message at every step. The order matters: the export makes the
// file that the first import reads, and the second import finds the best that the first one left.
// The failing calls come last, and the damaged file gets a data folder of its own, so that
// anything written there would show.
TEST(DataFileProgram, ExportsOneFolderAndImportsItIntoAnother) {
  TempDir dir;
  const player_data::Run run{{0, 300, 700}, 900};
  std::string recording = "# mine\n";
  // The recording is a single line that holds for 901 passes, one more than the run's total of
  // 900.
  recording += std::to_string(run.total + 1) + " - 0 0 0\n";
  std::filesystem::create_directories(dir.path("from/nupureo"));
  testing_support::putBestRun(dir.path("from/nupureo"), run, recording);
  // Valid JSON whose only level entry lacks its bests and its run. The message counts entries from
  // 1.
  testing_support::writeFile(dir.path("damaged.json"),
                             "{\"nupureo data\": 1, \"levels\": [{\"level\": \"x\"}]}");

  // XDG_DATA_HOME names the parent; the program keeps its files in the nupureo folder below it.
  const auto exported = runGame({"--export", dir.path("data.json")},
                                inFolder(dir.path(), {{"XDG_DATA_HOME", dir.path("from")}}));
  EXPECT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_EQ(exported.err,
            "nupureo: wrote the personal bests of 1 level to '" + dir.path("data.json") + "'\n");

  // Nothing has created "to" yet, so the import has to make the folder itself.
  const auto into = inFolder(dir.path(), {{"XDG_DATA_HOME", dir.path("to")}});
  const auto imported = runGame({"--import", "data.json"}, into);
  EXPECT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_EQ(imported.err, "nupureo: from 'data.json', the original level: the best is now 900 passes\n");
  // The recording must arrive byte for byte, its comment line included.
  EXPECT_EQ(fileText(dir.path("to/nupureo/best-run.txt")), recording);
  const std::string bests = fileText(dir.path("to/nupureo/bests.json"));
  EXPECT_NE(bests.find("\"total\": 900"), std::string::npos) << bests;

  // The same 900 passes again: a tie leaves the player's own best in place and still counts as
  // success.
  const auto again = runGame({"--import", "data.json"}, into);
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.err,
            "nupureo: from 'data.json', the original level: yours is as good or better: nothing changed\n");

  const auto damaged =
      runGame({"--import", "damaged.json"}, inFolder(dir.path(), {{"XDG_DATA_HOME", dir.path("new")}}));
  EXPECT_EQ(damaged.exitCode, 2);
  EXPECT_EQ(damaged.err,
            "nupureo: 'damaged.json' is damaged (level entry 1 is not a level, its bests and its best run); "
            "nothing was taken in\n");
  EXPECT_EQ(fileText(dir.path("new/nupureo/bests.json")), "");

  const auto missing = runGame({"--import", "none.json"}, into);
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("nupureo: 'none.json' cannot open it: "), std::string::npos) << missing.err;

  // With both variables unset there is nothing to derive a data folder from. That gives status 3,
  // not the 2 of a bad file.
  const auto noHome =
      runGame({"--export", dir.path("x.json")},
              inFolder(dir.path(), {{"XDG_DATA_HOME", std::nullopt}, {"HOME", std::nullopt}}));
  EXPECT_EQ(noHome.exitCode, 3);
  EXPECT_NE(noHome.err.find("nupureo: no data folder: "), std::string::npos) << noHome.err;
}

}  // namespace
