// The player's data as one file: every level's bests carried to another
// folder and back, taken in only where better, and a damaged file refused
// whole.

#include "app/bests/data_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/bests/bests_file.h"
#include "app/scripts/script.h"
#include "platform/pure/fingerprint.h"
#include "tests/support/files.h"
#include "tests/support/replay.h"

namespace {

using data_file::LevelData;
using player_data::Bests;
using player_data::Improved;
using BestRun = player_data::Run;
using player_data::Store;
using testing_support::TempDir;

// Sixteen hex digits, a shape the parser takes for a level's digest; the "../../etc" case further
// down is refused for lacking it.
constexpr const char* kLevel = "0123456789abcdef";

struct Said {
  std::vector<std::string> lines;
  // The returned function holds a pointer to this object, so a Said must outlive the store it is
  // handed to and must not be moved meanwhile.
  std::function<void(const std::string&)> sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

// s1 and s2 are when stages two and three begin, counted from the run's start, so segments are
// differences: runOf(300, 700, 900) has the segments 300, 400 and 200.
BestRun runOf(long s1, long s2, long total) {
  return BestRun{{0, s1, s2}, total};
}

// A recording that holds the run's play, told from another by `tag`.
std::string recordingOf(const BestRun& run, const std::string& tag) {
  std::string text = "# " + tag + "\n";
  // The lines' passes add up to total + 1, so a run of 900 needs 901. Each line takes at most
  // kMaxPasses and only the last can be shorter.
  for (long left = run.total + 1; left > 0; left -= script::kMaxPasses)
    text += std::to_string(std::min(left, script::kMaxPasses)) + " - 0 0 0\n";
  return text;
}

// `folder`'s bests, as offered runs leave them.
void offer(const std::string& folder, const BestRun& run, const std::string& recording) {
  Said said;
  // A new store for each offer makes every run merge with what is on disk, not with what an
  // earlier store held in memory.
  Store(folder, said.sink()).offer(run, recording);
  // A failed ASSERT returns from this helper only; the test that called it goes on.
  ASSERT_EQ(said.lines, std::vector<std::string>{});
}

TEST(DataFile, CarriesEveryLevelsBestsToAnotherFolderAndBack) {
  TempDir dir;
  const std::string from = dir.path("from"), to = dir.path("to");
  const BestRun original = runOf(300, 700, 900), other = runOf(10, 20, 30);
  offer(player_data::folderFor(from, ""), original, recordingOf(original, "original"));
  offer(player_data::folderFor(from, kLevel), other, recordingOf(other, "other"));
  // A folder of no level's is not data.
  testing_support::writeFile(dir.path("from/levels/notes.txt"), "mine\n");

  Said said;
  // The notes file among the level folders must neither become an entry nor cause a line; the size
  // below and the last check of said.lines cover both.
  const std::vector<LevelData> gathered = data_file::gather(from, said.sink());
  ASSERT_EQ(gathered.size(), 2u);
  EXPECT_EQ(gathered[0].level, "");
  EXPECT_EQ(gathered[0].bests.best, original);
  EXPECT_EQ(gathered[0].recording, recordingOf(original, "original"));
  EXPECT_EQ(gathered[1].level, kLevel);
  EXPECT_EQ(gathered[1].bests.best, other);

  std::vector<LevelData> read;
  // parse returns the problem as text, so an empty answer is success.
  ASSERT_EQ(data_file::parse(data_file::text(gathered), read), "");
  EXPECT_EQ(read, gathered);
  // Nothing is kept under `to` yet, so the best and all three segments count as improved for both
  // levels.
  const std::vector<data_file::Taken> taken = data_file::takeIn(read, to, said.sink());
  ASSERT_EQ(taken.size(), 2u);
  for (const data_file::Taken& level : taken) EXPECT_EQ(level.improved, (Improved{true, {true, true, true}}));
  EXPECT_EQ(data_file::gather(to, said.sink()), gathered);
  // The files themselves are the store's: the next game reads them, ghost and all.
  const Store kept(player_data::folderFor(to, kLevel), said.sink());
  EXPECT_EQ(kept.ghost(), recordingOf(other, "other"));
  EXPECT_EQ(data_file::describe(read[0], taken[0]), "the original level: the best is now 900 passes");
  EXPECT_EQ(said.lines, std::vector<std::string>{});

  // Taken in again, nothing is better.
  const std::vector<data_file::Taken> again = data_file::takeIn(read, to, said.sink());
  // Equal times are not better: the same data taken in twice improves nothing.
  EXPECT_EQ(again[1].improved, Improved{});
  EXPECT_EQ(data_file::describe(read[1], again[1]),
            "level 0123456789abcdef: yours is as good or better: nothing changed");
}

TEST(DataFile, TakesInOnlyWhatIsBetterAsTheStoreMergesARun) {
  // As segments these are 300, 400, 200 for slow, 400, 200, 200 for fast and 100, 700, 200 for
  // quickStart; the expectations below compare them one by one.
  const BestRun slow = runOf(300, 700, 900), fast = runOf(400, 600, 800), quickStart = runOf(100, 800, 1000);
  const struct {
    const char* what;
    std::vector<BestRun> ours;  // offered in turn
    BestRun theirs;
    Improved improved;
    // The best run and the best segments are merged apart and may come from different runs: in the
    // third case the best stays 800 while the segments 100, 200, 200 add up to 500.
    Bests after;
    const char* ghost;  // whose recording is the best run's
  } cases[] = {
      {"nothing here yet", {}, slow, {true, {true, true, true}}, {slow, {300, 400, 200}}, "theirs"},
      {"theirs faster: the best and its recording, and the segments it beats",
       {slow},
       fast,
       {true, {false, true, false}},
       {fast, {300, 200, 200}},
       "theirs"},
      {"ours faster, theirs with a quicker first stage: that segment only",
       {fast},
       quickStart,
       {false, {true, false, false}},
       {fast, {100, 200, 200}},
       "ours"},
      {"the same run: nothing", {slow}, slow, {}, {slow, {300, 400, 200}}, "ours"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    Said said;
    for (const BestRun& run : c.ours) offer(dir.path("data"), run, recordingOf(run, "ours"));
    // The incoming bests are those of one single run, so their segments are cut from that run.
    const Bests theirs{c.theirs,
                       {player_data::segment(c.theirs, 0), player_data::segment(c.theirs, 1),
                        player_data::segment(c.theirs, 2)}};
    const std::vector<data_file::Taken> taken =
        data_file::takeIn({{"", theirs, recordingOf(c.theirs, "theirs")}}, dir.path("data"), said.sink());
    ASSERT_EQ(taken.size(), 1u) << c.what;
    EXPECT_EQ(taken[0].improved, c.improved) << c.what;
    // A store opened afresh shows what takeIn wrote to disk.
    const Store store(dir.path("data"), said.sink());
    EXPECT_EQ(store.bests(), c.after) << c.what;
    // The ghost must go with the best run: better segments alone leave our recording in place.
    // Every case has a best after it, so the dereference holds.
    EXPECT_EQ(store.ghost(), recordingOf(*c.after.best, c.ghost)) << c.what;
    EXPECT_EQ(said.lines, std::vector<std::string>{}) << c.what;
  }
}

TEST(DataFile, RefusesADamagedFileWholeNamingWhatIsWrong) {
  const BestRun run = runOf(300, 700, 900);
  const std::string recording = recordingOf(run, "mine");
  // The recording's size and fingerprint tie the bests to it, which is why a recording with one
  // line added, or an empty one, is refused below.
  const std::string bests = player_data::bestsText(
      {run, {300, 400, 200}}, player_data::RecordingId{recording.size(), fingerprint::of(recording)});
  // Wraps the entries in a valid header, so that a case built with it can fail only on its levels.
  const auto file = [&](const std::vector<nlohmann::json>& levels) {
    return nlohmann::json{{"nupureo data", 1}, {"game", "1.0.0"}, {"levels", levels}}.dump();
  };
  const nlohmann::json good = {{"level", ""}, {"bests", bests}, {"best run", recording}};
  // Changes one key of a good entry and leaves the rest valid, so the problem reported belongs to
  // that key.
  const auto with = [&](const char* key, const nlohmann::json& value) {
    nlohmann::json entry = good;
    entry[key] = value;
    return file({entry});
  };
  std::vector<LevelData> read;
  // The unchanged entry has to parse first, or the cases below could be refused for some other
  // reason. It also leaves `read` filled, so the first refusal shows that parse empties it.
  ASSERT_EQ(data_file::parse(file({good}), read), "");
  ASSERT_EQ(read.size(), 1u);

  // The 100000 open brackets check that very deep nesting ends in a reported problem. In the run
  // of 500, 400, 900, stage three would begin before stage two.
  const struct {
    std::string text;
    const char* said;
  } cases[] = {
      {"", "is empty"},
      {"{\"nupureo data\": 1, \"levels\": [", "is not JSON"},
      {std::string(100000, '['), "is not JSON"},
      {"{\"format\": 1, \"best\": null}", "is not the game's data"},
      {nlohmann::json{{"nupureo data", 2}, {"levels", nlohmann::json::array()}}.dump(),
       "is the data of a newer nupureo (format 2; this one reads 1)"},
      {nlohmann::json{{"nupureo data", 1}, {"levels", "all"}}.dump(), "is damaged (no list of levels)"},
      {file({nlohmann::json{{"level", ""}, {"bests", bests}}}),
       "level entry 1 is not a level, its bests and its best run"},
      {with("level", "../../etc"), "level entry 1 names no level: \"../../etc\" is not a level's digest"},
      {file({good, good}), "the original level is in it twice"},
      {with("bests", "{}"), "the original level: its bests is damaged (no format number)"},
      {with("bests", player_data::bestsText({runOf(500, 400, 900), {}}, std::nullopt)),
       "the original level: its bests is damaged (the best run's stages do not follow one another)"},
      {with("bests", "{\"format\": 9}"), "holds bests of a newer nupureo (the original level)"},
      {with("best run", recording + "5 - 0 0 0\n"),
       "the original level: its best run is not the recording its bests name"},
      {with("best run", ""), "the original level: its best run is not the recording its bests name"},
  };
  for (const auto& c : cases) {
    const std::string problem = data_file::parse(c.text, read);
    EXPECT_NE(problem.find(c.said), std::string::npos) << c.said << "\n  said: " << problem;
    // One bad entry refuses the whole file: no level may be left in `read` for a caller to take
    // in.
    EXPECT_TRUE(read.empty()) << c.said;
  }
}

}  // namespace
