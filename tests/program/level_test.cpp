// --level in the real program: the original level's file plays the game's
// own trace, a level of one's own plays by the same rules, a bad file is
// refused before anything is written, and a recording names its level.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/scripts/recorder.h"
#include "tests/support/files.h"
#include "tests/support/random_play.h"
#include "tests/support/replay.h"
#include "tests/support/subprocess.h"

namespace {

namespace fs = std::filesystem;
using testing_support::fileText;
using testing_support::inFolder;
using testing_support::runGame;
using testing_support::TempDir;
using testing_support::writeFile;

// Inputs as a script, a line a pass.
std::string scriptOf(const std::vector<platform::PassInput>& inputs) {
  std::string out;
  // The count is 1 even where neighbouring inputs are equal, so nothing is merged: an input list
  // of 3000 gives 3000 lines.
  for (const platform::PassInput& input : inputs) out += script::runLine(1, input);
  return out;
}

const std::string kOriginal = std::string(NUPUREO_SOURCE_DIR) + "/levels/original.toml";
const std::string kClear = std::string(NUPUREO_REPLAYS) + "/clear.txt";

// The trace goes to standard output, so run.out holds it whole and two plays can be compared as
// strings. A failed run is noted with EXPECT, since gtest's ASSERT cannot be used in a function
// that returns a value; the caller then goes on with what was printed.
std::string traceOf(const TempDir& dir, std::vector<std::string> args) {
  // args is a copy, so putting the fixed options in front leaves the caller's list alone.
  args.insert(args.begin(), {"--headless", "--trace", "-", "--trace-draws"});
  const auto run = runGame(args, inFolder(dir.path()));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return run.out;
}

// A level: a floor under the player, the three special blocks on one place
// beside it, so that one landing opens every stage at once.
const char* kSmall =
    "format = 1\nname = \"Small\"\nauthor = \"tests\"\nplayer = { x = 320, y = 300 }\n"
    "start = { x = 100, y = 400 }\nrelay = { x = 100, y = 400 }\ngoal = { x = 100, y = 400 }\n"
    "blue_ball = { x = 500, y = 100, vx = -4, vy = 3 }\nred_balls = [{ x = 10, y = 10 }]\n"
    "[[block]]\nkind = \"floor\"\nx = 320\ny = 440\nstages = \"1-2\"\n";

TEST(Level, TheOriginalLevelsFilePlaysTheGamesOwnTrace) {
  TempDir dir;
  // The two runs differ in --level alone, so a difference in the text comes from reading the level
  // out of the file. The script is a full play-through: the Verify test below counts 980 passes to
  // its goal.
  EXPECT_EQ(traceOf(dir, {"--replay", kClear, "--level", kOriginal}), traceOf(dir, {"--replay", kClear}));
  // Random play too, where any rule might show a difference.
  for (unsigned seed = 1; seed <= 3; ++seed) {
    // The same file is overwritten for each seed, and both runs of a seed read it, so they get
    // identical inputs. The seed in the failure message is enough to make the script again.
    writeFile(dir.path("random.txt"), scriptOf(testing_support::randomPlay(seed, 3000)));
    EXPECT_EQ(traceOf(dir, {"--replay", "random.txt", "--level", kOriginal}),
              traceOf(dir, {"--replay", "random.txt"}))
        << "seed " << seed;
  }
}

// One play on the small level is recorded, then offered back twice: without its level, which must
// end with exit code 2, and with it, which must give the first trace again, character for
// character.
TEST(Level, ALevelOfOnesOwnPlaysAndItsRecordingNamesIt) {
  TempDir dir;
  writeFile(dir.path("small.toml"), kSmall);
  // A script line starts with a pass count and the keys: 5 passes with no key, 1 with Enter, 200
  // with a, so 206 passes are asked for.
  writeFile(dir.path("walk.txt"), "5 - 0 0 0\n1 enter 0 0 0\n200 a 0 0 0\n");
  const std::string trace =
      traceOf(dir, {"--replay", "walk.txt", "--level", "small.toml", "--record", "r.txt"});
  // Guards against a --level that is accepted and then ignored: both traces would be equal, and
  // replaying the recording would still match.
  EXPECT_NE(trace, traceOf(dir, {"--replay", "walk.txt"}));
  // 320 and 440 are the floor block's place in kSmall, which must come first in a list of blocks.
  EXPECT_NE(trace.find("\"blocks\":[{\"x\":320,\"y\":440,"), std::string::npos) << trace.substr(0, 400);
  // The recording names the level; without --level it is refused, with it it plays the same.
  const std::string header = fileText(dir.path("r.txt")).substr(0, fileText(dir.path("r.txt")).find('\n'));
  // The header is the recording's first line. Without a line break find would give npos, and
  // substr would return the whole file.
  EXPECT_NE(header.find("; level "), std::string::npos) << header;
  EXPECT_NE(fileText(dir.path("r.txt")).find("\n# level: Small by tests\n"), std::string::npos)
      << "the level's name, for a person";
  const auto refused =
      runGame({"--headless", "--replay", "r.txt", "--trace", "t.jsonl"}, inFolder(dir.path()));
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("r.txt:1: the script was recorded on another level"), std::string::npos)
      << refused.err;
  EXPECT_FALSE(fs::exists(dir.path("t.jsonl"))) << "nothing written";
  EXPECT_EQ(traceOf(dir, {"--replay", "r.txt", "--level", "small.toml"}), trace);
  // The original level's recordings stay as they were: no level named.
  traceOf(dir, {"--replay", "walk.txt", "--level", kOriginal, "--record", "o.txt"});
  // A header with no level in it stands for the original: the Verify test below records one this
  // way and expects it to be turned down on another level with "the original" in the message.
  EXPECT_EQ(fileText(dir.path("o.txt")).find("; level "), std::string::npos);
}

// Each bad level is given with a good script, so the refusal can come from the level alone. A
// refusal means exit code 2, one line of explanation and no trace file.
TEST(Level, ABadLevelIsRefusedBeforeAnythingIsWritten) {
  TempDir dir;
  writeFile(dir.path("walk.txt"), "5 - 0 0 0\n");
  writeFile(dir.path("stone.toml"),
            std::string(kSmall) + "[[block]]\nkind = \"stone\"\nx = 1\ny = 1\nstages = \"1\"\n");
  // The other fields are missing too, yet the one line expected is about the format, so the format
  // has to be judged before the fields.
  writeFile(dir.path("newer.toml"), "format = 2\n");
  fs::create_directories(dir.path("folder.toml"));
  // kSmall ends with a line break, so the 71680 added signs form one TOML comment. The level is
  // valid but for its size, which lies between the 64 KiB and the 1 MiB limit.
  writeFile(dir.path("big.toml"), std::string(kSmall) + std::string(70 << 10, '#'));
  // 2 MiB breaks both size limits; the message expected is the one about 1 MiB, so that limit has
  // to answer first.
  writeFile(dir.path("huge.toml"), std::string(2 << 20, '#'));
  const struct {
    const char* level;
    const char* said;
  } cases[] = {
      {"stone.toml", "'stone.toml':16:8: block 2: kind 'stone' is not one of"},
      {"newer.toml", "made by a newer nupureo"},
      {"none.toml", "'none.toml': no such level file"},
      {"folder.toml", "is a folder, not a level's file"},
      {"big.toml", "bytes, more than a level's 64 KiB: not a level's file"},
      {"huge.toml", "'huge.toml': it is larger than 1 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    const auto run = runGame({"--headless", "--replay", "walk.txt", "--level", c.level, "--trace", "t.jsonl"},
                             inFolder(dir.path()));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    // Exactly one line break means exactly one line of message, with no second error following
    // from the first.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // The cases share one folder, so a trace file made by one case would fail the later ones as
    // well; the first case reported is the one to look at.
    EXPECT_FALSE(fs::exists(dir.path("t.jsonl")));
  }
  // --stage on a level of one's own needs a recording that reaches the stage.
  writeFile(dir.path("small.toml"), kSmall);
  const auto staged = runGame({"--practice", "--stage", "2", "--level", "small.toml"}, inFolder(dir.path()));
  EXPECT_EQ(staged.exitCode, 2);
  EXPECT_NE(staged.err.find("--stage 2 with --level"), std::string::npos) << staged.err;
}

}  // namespace

namespace {

// A level cleared by falling: the three special blocks on one place under the player.
const char* kFall =
    "format = 1\nname = \"Fall\"\nplayer = { x = 100, y = 300 }\n"
    "start = { x = 100, y = 400 }\nrelay = { x = 100, y = 400 }\ngoal = { x = 100, y = 400 }\n"
    "blue_ball = { x = 500, y = 100, vx = -4, vy = 3 }\n";

// Three exit codes are kept apart: 0 for a clean clear, 5 for a recording that was judged and
// turned down, and 2 for a script or a set of options that is not judged at all.
TEST(Verify, TellsACleanClearFromAnythingElse) {
  TempDir dir;
  writeFile(dir.path("fall.toml"), kFall);
  const std::string header = "# nupureo input script, format 2; nupureo 1.0.0; ";
  // 206 passes are asked for, far more than the fall needs: the verdict expected below counts 28.
  writeFile(dir.path("fall.txt"), "5 - 0 0 0\n1 enter 0 0 0\n200 - 0 0 0\n");
  // The inputs are those of the clean play-through, so the header alone makes the difference. Its
  // counts are padded with spaces, while the message expected has "loads 1" with a single one.
  writeFile(dir.path("practised.txt"),
            header + "loads          1; rewinds          0; passes keys\n" + fileText(kClear));
  writeFile(dir.path("newer.txt"), "# nupureo input script, format 3; passes keys\n5 - 0 0 0\n");
  // The original's play-through as the game records it, with its header.
  ASSERT_EQ(
      runGame({"--headless", "--replay", kClear, "--record", "clear.txt"}, inFolder(dir.path())).exitCode, 0);
  // Recorded on the fall level, then judged on the original.
  ASSERT_EQ(runGame({"--headless", "--level", "fall.toml", "--replay", "fall.txt", "--record", "onfall.txt"},
                    inFolder(dir.path()))
                .exitCode,
            0);
  // The times expected fit 60 passes a second with the hundredths cut off, not rounded: 980 / 60 =
  // 16.33, and 28 / 60 = 0.4667 is shown as 0.46.
  const struct {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    std::string said;
  } cases[] = {
      {"the committed play-through",
       {"--verify", kClear},
       0,
       "': cleared 'ヌプレオ' in 0:16.33 (980 passes), no practice tool used\n"},
      {"a walk that ends before the goal",
       {"--verify", std::string(NUPUREO_REPLAYS) + "/walk_and_jump.txt"},
       5,
       "not a clean clear of 'ヌプレオ': it does not reach the goal (170 passes played)"},
      {"a practised clear", {"--verify", "practised.txt"}, 5, "practice tools shaped it (loads 1)"},
      {"another level's recording", {"--verify", "onfall.txt"}, 5, "it was recorded on another level"},
      {"a script with no header claims no level",
       {"--verify", kClear, "--level", "fall.toml"},
       0,
       "cleared 'Fall'"},
      {"the original's recording on another level",
       {"--verify", "clear.txt", "--level", "fall.toml"},
       5,
       "the original) than this one"},
      {"a level of one's own",
       {"--verify", "onfall.txt", "--level", "fall.toml"},
       0,
       "cleared 'Fall' in 0:00.46 (28 passes)"},
      {"a newer game's", {"--verify", "newer.txt"}, 2, "made by a newer nupureo"},
      {"with the practice mode", {"--verify", kClear, "--practice"}, 2, "not with --practice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto run = runGame(c.args, inFolder(dir.path()));
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    // Both streams are searched together, so the test fixes what is said but not whether a verdict
    // goes to standard output or standard error.
    EXPECT_NE((run.out + run.err).find(c.said), std::string::npos) << run.out << run.err;
  }
}

TEST(Verify, ALevelIsVerifiedOnlyAsItWasCleared) {
  TempDir dir;
  writeFile(dir.path("fall.toml"), kFall);
  writeFile(dir.path("fall.txt"), "5 - 0 0 0\n1 enter 0 0 0\n200 - 0 0 0\n");
  const auto verified = runGame({"--verify", "fall.txt", "--level", "fall.toml"}, inFolder(dir.path()));
  ASSERT_EQ(verified.exitCode, 0) << verified.err;
  const std::size_t table = verified.out.find("[verified]\n");
  // Has to stop the test here: substr with npos as its start would throw.
  ASSERT_NE(table, std::string::npos) << verified.out;
  // The table goes at the end because in TOML the keys after a table's header belong to that
  // table; put in front, it would swallow the level's own keys.
  writeFile(dir.path("verified.toml"), std::string(kFall) + verified.out.substr(table));
  // Runs the game anew at each call and returns its standard error, where --verbose reports on the
  // level. The failure messages below therefore come from a second run.
  const auto said = [&](const char* level) {
    return runGame({"--headless", "--verbose", "--level", level, "--replay", "fall.txt"},
                   inFolder(dir.path()))
        .err;
  };
  EXPECT_NE(said("verified.toml").find(", verified: its author cleared it in "), std::string::npos)
      << said("verified.toml");
  // Moved since: the clear proves nothing.
  std::string moved = fileText(dir.path("verified.toml"));
  // Both texts are 16 characters long, so only 100 turns into 101. The [verified] table stays as
  // it was and now belongs to a goal one unit away.
  moved.replace(moved.find("goal = { x = 100"), 16, "goal = { x = 101");
  writeFile(dir.path("moved.toml"), moved);
  EXPECT_NE(said("moved.toml").find("not verified"), std::string::npos) << said("moved.toml");
  // A level without the table gets no remark: searching for "verified" would also find "not
  // verified".
  EXPECT_EQ(said("fall.toml").find("verified"), std::string::npos);
}

}  // namespace

namespace {

// Takes the original level through its printed code: the code must be short, play as the level
// does, and give itself back when encoded again. Damaged codes are then refused like bad files.
TEST(ShareCode, ALevelTravelsAsACodeAndArrivesIntactOrIsRefused) {
  TempDir dir;
  const auto printed = runGame({"--share-code", kOriginal});
  ASSERT_EQ(printed.exitCode, 0) << printed.err;
  ASSERT_EQ(printed.out.back(), '\n');
  const std::string code = printed.out.substr(0, printed.out.size() - 1);
  EXPECT_LE(code.size(), 500u);
  // These are the 64 characters of URL-safe base64, so a code needs no quoting in a shell or
  // escaping in a link.
  EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
            std::string::npos);
  // The code plays the level it came from; its own code is the same.
  EXPECT_EQ(traceOf(dir, {"--replay", kClear, "--level", code}), traceOf(dir, {"--replay", kClear}));
  EXPECT_EQ(runGame({"--share-code", code}).out, printed.out);
  writeFile(dir.path("walk.txt"), "5 - 0 0 0\n");
  std::string flipped = code;
  // The middle character becomes A, or B where it already was A, so the code is sure to differ
  // from the good one.
  flipped[code.size() / 2] = flipped[code.size() / 2] == 'A' ? 'B' : 'A';
  // Three kinds of damage: one character changed at the same length, seven cut from the end, and
  // the first two replaced by L2. Either of the two messages below is accepted for each.
  for (const std::string& bad :
       {flipped, code.substr(0, code.size() - 7), std::string("L2") + code.substr(2)}) {
    const auto run = runGame({"--headless", "--replay", "walk.txt", "--level", bad, "--trace", "t.jsonl"},
                             inFolder(dir.path()));
    EXPECT_EQ(run.exitCode, 2) << bad;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(run.err.find("damaged or cut short") != std::string::npos ||
                run.err.find("made by a newer nupureo") != std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(dir.path("t.jsonl")));
  }
  // A file of the code's name is a file.
  writeFile(dir.path("L1abc"), kSmall);
  // Exit code 0 shows that the file was read as the level, although its name might be taken for a
  // share code.
  EXPECT_EQ(
      runGame({"--headless", "--replay", "walk.txt", "--level", "L1abc"}, inFolder(dir.path())).exitCode, 0);
}

}  // namespace
