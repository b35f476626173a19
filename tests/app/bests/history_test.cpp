// The attempts' history beside the bests: what is kept and read back, the
// stage bests only stage practice with no tool sets, the runs listed up to
// their limit while the counts go on, a damaged file put aside and said, a
// newer game's left as it is, and two games keeping attempts at once.

#include "app/bests/history.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/pure/quote.h"
#include "tests/support/files.h"
#include "tests/support/replay.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using player_data::Attempt;
using player_data::History;
using player_data::HistoryStore;
using testing_support::fileText;
using testing_support::TempDir;
using testing_support::writeFile;

struct Said {
  std::vector<std::string> lines;
  // The function keeps a pointer to this object, which therefore has to outlive every store given
  // it.
  std::function<void(const std::string&)> sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
  std::string all() const {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
  }
};

constexpr std::nullopt_t kNone = std::nullopt;

// Stages two and three begin at a third and two thirds of the total, rounded down: 9000 gives the
// splits 0, 3000, 6000.
Attempt finishedRun(long total, const std::string& date = "2027-01-04T08:38:09Z") {
  return {date, 0, false, true, 3, total, {0, total / 3, 2 * total / 3}};
}
// Only the stages reached get a split: stage 3 at 900 gives 0, 300, 600, while stage 1 leaves the
// last two empty. The stage must be 1 to 3, or the index runs past the array.
Attempt resetRun(int stage, long time, bool practice) {
  std::array<std::optional<long>, 3> splits{0, kNone, kNone};
  for (int s = 1; s < stage; ++s) splits[static_cast<std::size_t>(s)] = time * s / 3;
  return {"2027-01-04T09:00:00Z", 0, practice, false, stage, time, splits};
}
// A stage played alone names that stage twice, as the one practised and the one it ended in, and
// carries no splits at all.
Attempt stageRun(int stage, long time, bool finished, bool practice) {
  return {"2027-01-05T10:11:12Z", stage, practice, finished, stage, time, {}};
}

TEST(History, WhatIsKeptIsReadBackByTheNextGameAndOnlyACleanStageAloneIsItsBest) {
  TempDir dir;
  const std::string folder = dir.path("data");
  Said said;
  {
    // The block ends this store before the next one opens, so what is read back can only come from
    // the file.
    HistoryStore store(folder, said.sink());
    // A folder with no history yet gives an empty history, and the check after the block shows
    // that nothing is said about it.
    EXPECT_EQ(store.history(), History{});
    const struct {
      Attempt attempt;
      // The rows build on one another: 1150 is a best because it beats 1200, as neither the 1100
      // made with a tool nor the reset at 900 was taken.
      bool stageBest;
    } kept[] = {
        {finishedRun(9000), false},
        {resetRun(2, 4000, true), false},
        {resetRun(1, 10, false), false},
        {stageRun(2, 1200, true, false), true},
        {stageRun(2, 1300, true, false), false},  // slower
        {stageRun(2, 1100, true, true), false},   // faster, but a tool shaped it
        {stageRun(2, 900, false, false), false},  // reset
        {stageRun(2, 1150, true, false), true},
        {stageRun(3, 700, true, false), true},
    };
    for (const auto& k : kept) {
      const HistoryStore::Kept result = store.keep(k.attempt);
      EXPECT_TRUE(result.written);
      EXPECT_EQ(result.stageBest, k.stageBest) << k.attempt.time;
    }
  }
  EXPECT_TRUE(said.lines.empty()) << said.all();
  HistoryStore next(folder, said.sink());
  const History& read = next.history();
  // Whole runs and stages played alone are counted apart: one finished and two reset runs make 3,
  // while stage two has five attempts of its own and stage three has one.
  EXPECT_EQ(read.attempts, 3);
  EXPECT_EQ(read.finished, 1);
  EXPECT_EQ(read.stageAttempts, (std::array<long, 3>{0, 5, 1}));
  EXPECT_EQ(read.stageBests, (std::array<std::optional<long>, 3>{kNone, 1150, 700}));
  // The list, unlike the counts, holds both kinds together in the order kept: 3 whole runs and 6
  // stage attempts.
  ASSERT_EQ(read.runs.size(), 9u);
  EXPECT_EQ(read.runs[0], finishedRun(9000));
  EXPECT_EQ(read.runs[1], resetRun(2, 4000, true));
  EXPECT_EQ(read.runs[8], stageRun(3, 700, true, false));
  EXPECT_TRUE(said.lines.empty()) << said.all();
  // A line a run, which a person can read.
  const std::string text = fileText(folder + "/history.json");
  // One line break for each of the nine runs, and nine more for the rest of the file.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9 + 9);
  // The keys stand in alphabetical order, as nlohmann::json sorts an object's keys by default. The
  // comma at the end is there because more runs follow.
  EXPECT_NE(
      text.find(
          "\n    {\"alone\":0,\"date\":\"2027-01-04T08:38:09Z\",\"end\":\"finished\",\"practice\":false,"
          "\"splits\":[0,3000,6000],\"stage\":3,\"time\":9000},\n"),
      std::string::npos)
      << text;
  // The layout of one run a line must still leave valid JSON.
  EXPECT_TRUE(Json::accept(text));
}

TEST(History, TheRunsListedStopAtTheirLimitAndTheCountsGoOn) {
  TempDir dir;
  const std::string folder = dir.path("data");
  fs::create_directories(folder);
  History full;
  // Counts above the number of listed runs are valid; the reverse is refused as damage.
  full.attempts = 20000;
  full.finished = 15000;
  // Each run has its own total, from 1000 up, so that the one dropped can be told from the others.
  for (std::size_t i = 0; i < player_data::kMostRuns; ++i)
    full.runs.push_back(finishedRun(static_cast<long>(1000 + i)));
  // The full list is written straight to the file, which spares the test keeping kMostRuns
  // attempts one by one.
  writeFile(folder + "/history.json", player_data::historyText(full));
  Said said;
  HistoryStore store(folder, said.sink());
  EXPECT_EQ(store.history(), full);
  EXPECT_TRUE(store.keep(resetRun(3, 5000, false)).written);
  HistoryStore next(folder, said.sink());
  // The reset run adds one to the attempts but none to the finished runs.
  EXPECT_EQ(next.history().attempts, 20001);
  EXPECT_EQ(next.history().finished, 15000);
  ASSERT_EQ(next.history().runs.size(), player_data::kMostRuns);
  // The run of 1000 made room for the new one, so the list now begins with 1001 and its length is
  // unchanged.
  EXPECT_EQ(next.history().runs.front(), finishedRun(1001)) << "the oldest goes";
  EXPECT_EQ(next.history().runs.back(), resetRun(3, 5000, false));
  EXPECT_TRUE(said.lines.empty()) << said.all();
}

TEST(History, AnAttemptThatIsNoRunIsSaidAndNotKept) {
  TempDir dir;
  Said said;
  HistoryStore store(dir.path("data"), said.sink());
  // This run reached stage three without a time at which stage two began.
  Attempt gap = resetRun(3, 900, false);
  gap.splits[1].reset();
  // The other three are a run finished in stage two, a stage alone that has a split, and a run
  // that ended in a fourth stage.
  for (const Attempt& bad : {gap, Attempt{"d", 0, false, true, 2, 900, {0, 300, kNone}},
                             Attempt{"d", 2, false, true, 2, 900, {0, kNone, kNone}},
                             Attempt{"d", 0, false, false, 4, 900, {0, 1, 2}}})
    EXPECT_FALSE(store.keep(bad).written);
  // Each refused attempt gets its own line.
  ASSERT_EQ(said.lines.size(), 4u) << said.all();
  EXPECT_NE(said.lines[0].find("is not kept: its stages do not follow one another"), std::string::npos)
      << said.lines[0];
  // A refused attempt must not even create the file.
  EXPECT_FALSE(fs::exists(dir.path("data/history.json")));
}

// ---- damaged files ----------------------------------------------------------

Json goodFile() {
  // The counts are above what is listed, 3 whole runs against 1 and 2 attempts at stage two
  // against 1, so the file is valid and each damage below breaks it by its own change.
  return Json::parse(player_data::historyText(
      History{3, 1, {0, 2, 0}, {kNone, 1200, kNone}, {finishedRun(9000), stageRun(2, 1200, true, false)}}));
}

struct Damage {
  const char* label;
  // Takes the path of history.json, where it may leave a file or even a folder.
  std::function<void(const std::string&)> spoil;  // makes history.json so
  // What the line said must go on with right after the quoted path.
  const char* cause;
};

// The change is captured by value because the returned function runs after this call has ended.
// Each use starts from a new good file, so no damage carries over to another case.
std::function<void(const std::string&)> changed(std::function<void(Json&)> change) {
  return [change](const std::string& path) {
    Json file = goodFile();
    change(file);
    writeFile(path, file.dump());
  };
}

TEST(History, ADamagedFileIsSaidOncePutAsideAndTheHistoryStartsAfresh) {
  // For fewer counted than listed, finished is set to 0 along with attempts; otherwise having more
  // finished than begun would be the fault found.
  const Damage cases[] = {
      {"not JSON", [](const std::string& p) { writeFile(p, "attempts: 3\n"); }, "is not JSON"},
      {"empty", [](const std::string& p) { writeFile(p, ""); }, "is empty"},
      {"cut short", [](const std::string& p) { writeFile(p, goodFile().dump(2).substr(0, 80)); },
       "is not JSON"},
      {"150 000 '['", [](const std::string& p) { writeFile(p, std::string(150000, '[')); }, "is not JSON"},
      {"a folder", [](const std::string& p) { fs::create_directory(p); }, "is a folder"},
      {"no format", changed([](Json& j) { j.erase("format"); }), "is damaged (no format number)"},
      {"attempts as text", changed([](Json& j) { j["attempts"] = "3"; }),
       "is damaged (its counts of attempts"},
      {"more finished than begun", changed([](Json& j) { j["finished"] = 4; }),
       "is damaged (its counts of attempts"},
      {"fewer counted than listed", changed([](Json& j) { j["attempts"] = j["finished"] = 0; }),
       "is damaged (it lists more runs than it counts)"},
      {"fewer stage attempts than listed", changed([](Json& j) { j["stages"][1]["attempts"] = 0; }),
       "is damaged (it lists more runs than it counts)"},
      {"two stages", changed([](Json& j) { j["stages"].erase(2); }), "is damaged (the stages are not 3)"},
      {"a negative stage best", changed([](Json& j) { j["stages"][1]["best"] = -1; }),
       "is damaged (a stage's attempts or best is not a count of passes)"},
      {"a run's splits out of order", changed([](Json& j) {
         // Stage three would begin at 3000, before stage two at 6000.
         j["runs"][0]["splits"] = {0, 6000, 3000};
       }),
       "is damaged (run 1 is not a run that ended)"},
      {"a run past its end", changed([](Json& j) {
         // The last split is one pass past the run's end at 9000.
         j["runs"][0]["splits"] = {0, 3000, 9001};
       }),
       "is damaged (run 1 is not a run that ended)"},
      {"a run ended otherwise", changed([](Json& j) { j["runs"][1]["end"] = "quit"; }),
       "is damaged (run 2 is not a run that ended)"},
      {"a date of a thousand bytes", changed([](Json& j) { j["runs"][1]["date"] = std::string(1000, '2'); }),
       "is damaged (run 2 is not a run that ended)"},
      {"no list of runs", changed([](Json& j) { j.erase("runs"); }), "is damaged (no list of runs)"},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string folder = dir.path("data");
    fs::create_directories(folder);
    const std::string path = folder + "/history.json";
    c.spoil(path);
    // Noted before the store opens, since opening it moves whatever stands at the path aside. A
    // folder has no text to compare afterwards.
    const bool wasFolder = fs::is_directory(path);
    const std::string text = wasFolder ? "" : fileText(path);
    Said said;
    HistoryStore store(folder, said.sink());
    // The one line comes from opening the store, before any attempt is kept.
    ASSERT_EQ(said.lines.size(), 1u) << said.all();
    // Searching backwards from position 0 can match only at the start, so this checks how the line
    // begins.
    EXPECT_EQ(said.lines[0].rfind(quote::path(path) + " " + c.cause, 0), 0u) << said.lines[0];
    EXPECT_NE(said.lines[0].find(": put aside as " + quote::path(path + ".bad") +
                                 "; the run history starts afresh"),
              std::string::npos)
        << said.lines[0];
    if (!wasFolder) {
      EXPECT_EQ(fileText(path + ".bad"), text);
    }
    EXPECT_EQ(store.history(), History{});
    // As good as new: an attempt is kept and read back without a word.
    EXPECT_TRUE(store.keep(finishedRun(600)).written);
    HistoryStore next(folder, said.sink());
    EXPECT_EQ(next.history().runs, std::vector<Attempt>{finishedRun(600)});
    // Still the single line from the first opening: keeping a run and opening the new file add
    // none.
    EXPECT_EQ(said.lines.size(), 1u) << said.all();
  }
}

TEST(History, ANewerGamesFileIsLeftAsItIsAndNothingIsKept) {
  TempDir dir;
  const std::string folder = dir.path("data");
  fs::create_directories(folder);
  const std::string path = folder + "/history.json";
  // The runs here are not even a list, so the format number has to be judged before the shape, or
  // the file would be called damaged and put aside.
  writeFile(path, R"({"format": 2, "runs": "of another shape"})");
  Said said;
  HistoryStore store(folder, said.sink());
  // Two attempts are refused, yet only one line is expected in all: the notice is not repeated for
  // each.
  EXPECT_FALSE(store.keep(finishedRun(600)).written);
  EXPECT_FALSE(store.keep(finishedRun(500)).written);
  ASSERT_EQ(said.lines.size(), 1u) << said.all();
  EXPECT_EQ(said.lines[0],
            quote::path(path) +
                " is of a newer nupureo (format 2; this one reads format 1) and is left as it is: "
                "the run history is not kept this time");
  EXPECT_EQ(fileText(path), R"({"format": 2, "runs": "of another shape"})");
}

// ---- two games at once ------------------------------------------------------

TEST(History, TwoGamesKeepingAttemptsAtOnceLoseNoneOfThem) {
  TempDir dir;
  const std::string folder = dir.path("data");
  constexpr int kGames = 2, kRuns = 150;
  std::vector<pid_t> games;
  for (int which = 0; which < kGames; ++which) {
    // Separate processes share no memory, so the two stores can meet only through the folder.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit, so it neither returns into the test runner nor runs the
    // destructors of what it copied from the parent, `dir` among them.
    if (child == 0) {
      int said = 0;
      HistoryStore store(folder, [&](const std::string&) { ++said; });
      int kept = 0;
      for (int i = 0; i < kRuns; ++i) {
        // Each game's own times, so that the file tells whose each run is.
        kept += store.keep(resetRun(1 + i % 3, 2 * (1000 + i) + which, which == 1)).written ? 1 : 0;
        // Pauses from 0 to 1800 microseconds vary how the two games' writes fall between each
        // other.
        std::this_thread::sleep_for(std::chrono::microseconds(i % 7 * 300));
      }
      ::_exit(said == 0 && kept == kRuns ? 0 : 1);
    }
    games.push_back(child);
  }
  // Both games must have ended before the parent reads the file, or runs could still be on their
  // way.
  for (const pid_t game : games) {
    int status = 0;
    ::waitpid(game, &status, 0);
    // A child exits with 0 only if its store said nothing and all its attempts were written; one
    // killed by a signal fails too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a game had to say something";
  }
  Said said;
  HistoryStore store(folder, said.sink());
  EXPECT_TRUE(said.lines.empty()) << said.all();
  EXPECT_EQ(store.history().attempts, kGames * kRuns);
  std::vector<long> times;
  // This relies on kMostRuns being at least the 300 runs kept here, as older ones would otherwise
  // drop off the list.
  for (const Attempt& run : store.history().runs) times.push_back(run.time);
  // The order in which the two games' runs land differs from one test run to the next, so only the
  // sorted times can be compared.
  std::sort(times.begin(), times.end());
  std::vector<long> expected;
  // The first game has the even times 2000 to 2298 and the second the odd ones 2001 to 2299, so a
  // run lost or kept twice shows up as a gap or a repeat.
  for (int which = 0; which < kGames; ++which)
    for (int i = 0; i < kRuns; ++i) expected.push_back(2 * (1000 + i) + which);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(times, expected) << "every run of both games, once";
}

TEST(History, TheDateIsTheShellsClockInUtc) {
  // Only the shape is checked, not the time itself. The seconds may begin with 6 to let a leap
  // second's 60 through.
  EXPECT_TRUE(
      std::regex_match(player_data::dateNow(),
                       std::regex("20[0-9]{2}-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-6][0-9]Z")))
      << player_data::dateNow();
}

}  // namespace
