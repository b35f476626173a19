// The splits outside the game: --verify prints the run's splits against the
// level's personal best, and --export-splits writes the bests as a LiveSplit
// splits file, whole, or refuses a place it cannot write before anything.

#include "app/bests/splits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/bests/history.h"
#include "app/bests/lss.h"
#include "app/bests/player_data.h"
#include "tests/support/bests_files.h"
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

// Each test runs the game as a child process inside a temporary folder and compares its exit code,
// its two outputs and the files it leaves with strings built by calling splits::report and
// lss::splitsFile here. The two runs below supply the numbers for both sides: one is what
// clear.txt plays, the other is put into the data folder as the personal best. XDG_DATA_HOME
// points into the same temporary folder, so a test decides what is kept by filling data/nupureo
// between two runs of the game.
const std::string kClear = std::string(NUPUREO_REPLAYS) + "/clear.txt";
// The committed play-through: stage 2 begins on its pass 144 of play, stage 3
// on 668, the goal on 980 (its trace says so; Practice's tests check it).
const player_data::Run kClearRun{{0, 144, 668}, 980};
// A personal best a little off it: slower in stage 1, faster in stage 2.
const player_data::Run kBest{{0, 150, 660}, 990};

// A replay script of one line that holds no key for the given number of passes: 5 gives "5 - 0 0
// 0".
std::string standingStill(long passes) {
  return std::to_string(passes) + " - 0 0 0\n";
}

TEST(Verify, PrintsTheSplitsAgainstThePersonalBest) {
  TempDir dir;
  const auto env = inFolder(dir.path(), {{"XDG_DATA_HOME", dir.path("data")}});
  // Play runs 60 passes to the second, so 980 passes are 16.33 seconds.
  const std::string verdict =
      "'" + kClear + "': cleared 'ヌプレオ' in 0:16.33 (980 passes), no practice tool used\n";
  const auto alone = runGame({"--verify", kClear}, env);
  EXPECT_EQ(alone.exitCode, 0) << alone.err;
  EXPECT_EQ(alone.out, verdict + splits::report(splits::progressOf(kClearRun), {}));
  EXPECT_NE(alone.out.find("no personal best of this level"), std::string::npos);
  EXPECT_EQ(alone.err, "");
  EXPECT_FALSE(fs::exists(dir.path("data"))) << "a look keeps nothing, makes no folder";

  // The first run had to find no data folder, so the best is put in place only now, between the
  // two runs.
  const std::string folder = dir.path("data/nupureo");
  fs::create_directories(folder);
  testing_support::putBestRun(folder, kBest, standingStill(991));
  const auto compared = runGame({"--verify", kClear}, env);
  EXPECT_EQ(compared.exitCode, 0) << compared.err;
  // The best time of each stage is the difference of kBest's splits: 150 - 0, 660 - 150 = 510 and
  // 990 - 660 = 330.
  const player_data::Bests bests{kBest, {150, 510, 330}};
  EXPECT_EQ(compared.out, verdict + splits::report(splits::progressOf(kClearRun), bests));
  // Written out by hand, because the comparison above uses splits::report on both sides and would
  // not notice a wrong layout. Stage 1 took 144 passes against 150: 6 passes are 0.10 seconds, and
  // beating the stage's best as well makes it gold.
  EXPECT_NE(
      compared.out.find("stage 1  0:02.40 (144)  personal best 0:02.50 -0:00.10  stage 0:02.40  best 0:02.50 "
                        "-0:00.10 gold\n"),
      std::string::npos)
      << compared.out;
  EXPECT_EQ(compared.err, "");

  // A recording that stops in stage 1: where it stopped.
  writeFile(dir.path("short.txt"), standingStill(5) + "1 enter 0 0 0\n" + standingStill(100));
  // The script has 5 + 1 + 100 = 106 passes, the last numbered 105. Play's count runs 6 behind the
  // script's (stage 2 of clear.txt opens on script pass 150, play pass 144), so it stops at 99,
  // which is 1.65 seconds.
  const auto stopped = runGame({"--verify", "short.txt"}, env);
  EXPECT_EQ(stopped.exitCode, 5);
  EXPECT_NE(stopped.out.find("\nstage 1  unfinished at 0:01.65 (99)\nstage 2  not reached\n"),
            std::string::npos)
      << stopped.out;
}

TEST(ExportSplits, WritesTheBestsAsASplitsFileWholeAndSaysSo) {
  TempDir dir;
  const auto env = inFolder(dir.path(), {{"XDG_DATA_HOME", dir.path("data")}});
  // Nothing kept yet: a file of the three stages without times.
  const auto empty = runGame({"--export-splits", "none.lss"}, env);
  EXPECT_EQ(empty.exitCode, 0) << empty.err;
  EXPECT_EQ(fileText(dir.path("none.lss")), lss::splitsFile({}, 0, "Any%"));
  EXPECT_EQ(empty.err,
            "nupureo: the splits of 'ヌプレオ' written to 'none.lss': no personal best yet, the stages "
            "without times, 0 attempts\n");
  EXPECT_FALSE(fs::exists(dir.path("data")));

  const std::string folder = dir.path("data/nupureo");
  fs::create_directories(folder);
  // The best run and the history are stored separately: this gives the times, the history below
  // gives only the number of attempts.
  testing_support::putBestRun(folder, kBest, standingStill(991));
  {
    // Any line the store reports fails the test. The braces end the store's life before the game
    // opens the same folder.
    player_data::HistoryStore history(folder, [](const std::string& line) { ADD_FAILURE() << line; });
    // Two attempts, hence the 2 in the expected file. The 400 is shorter than the best's 990, yet
    // the export must still name 0:16.50 (990 passes) as the personal best.
    for (long time : {990L, 400L})
      history.keep({"2027-01-04T08:38:09Z", 0, false, false, 1, time, {0, {}, {}}});
  }
  const player_data::Bests bests{kBest, {150, 510, 330}};
  // The export must replace this text entirely; anything left of it would break the comparison
  // with the whole file.
  writeFile(dir.path("splits.lss"), "an older file\n");
  const auto written = runGame({"--export-splits", "splits.lss"}, env);
  EXPECT_EQ(written.exitCode, 0) << written.err;
  EXPECT_EQ(fileText(dir.path("splits.lss")), lss::splitsFile(bests, 2, "Any%"));
  EXPECT_EQ(written.err,
            "nupureo: the splits of 'ヌプレオ' written to 'splits.lss': the personal best of 0:16.50, 2 "
            "attempts\n");
  // A dash sends the file to standard output, which must then hold the splits and not a byte more.
  const auto out = runGame({"--export-splits", "-"}, env);
  EXPECT_EQ(out.exitCode, 0) << out.err;
  EXPECT_EQ(out.out, lss::splitsFile(bests, 2, "Any%"));

  // A level of one's own: its own bests (none here), its name the category.
  writeFile(dir.path("fall.toml"),
            "format = 1\nname = \"Fall & rise\"\nplayer = { x = 100, y = 300 }\n"
            "start = { x = 100, y = 400 }\nrelay = { x = 100, y = 400 }\ngoal = { x = 100, y = 400 }\n"
            "blue_ball = { x = 500, y = 100, vx = -4, vy = 3 }\n");
  const auto level = runGame({"--export-splits", "fall.lss", "--level", "fall.toml"}, env);
  EXPECT_EQ(level.exitCode, 0) << level.err;
  // The ampersand of the level's name has to be escaped, or the file would not be valid XML.
  EXPECT_NE(fileText(dir.path("fall.lss")).find("<CategoryName>Fall &amp; rise</CategoryName>"),
            std::string::npos);
  // The data folder still holds kBest for the built-in level, so a time here would mean that one
  // level's bests had leaked into another's.
  EXPECT_EQ(fileText(dir.path("fall.lss")).find("<GameTime>"), std::string::npos);
}

TEST(ExportSplits, APlaceThatCannotTakeTheFileIsRefusedBeforeAnything) {
  TempDir dir;
  fs::create_directories(dir.path("a folder"));
  const auto env = inFolder(dir.path(), {{"XDG_DATA_HOME", dir.path("data")}});
  // Each case is refused with exit code 2 and a message that contains the given words. The last
  // two name a place that could be written, x.lss, and fail because of another argument, which
  // shows that the arguments are checked before the file is made.
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  } cases[] = {
      {{"--export-splits", "a folder"}, 2, "is a folder: name a file"},
      {{"--export-splits", "no/such/folder.lss"}, 2, "no/such/folder.lss"},
      {{"--export-splits", ""}, 2, "--export-splits needs a file name"},
      {{"--export-splits", "x.lss", "--level", "missing.toml"}, 2, "missing.toml"},
      {{"--export-splits", "x.lss", "--replay", "clear.txt"}, 2, "excludes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const auto run = runGame(c.args, env);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.path("x.lss")));
    // Even the data folder must not appear, so the refusal comes before anything is kept.
    EXPECT_FALSE(fs::exists(dir.path("data")));
  }
}

}  // namespace
