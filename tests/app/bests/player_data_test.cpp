// The personal bests: what an offered run changes, what a damaged or newer
// file does, a folder that cannot be used, a run killed while it writes, and
// two games writing at once.

#include "app/bests/player_data.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/scripts/script.h"
#include "platform/os/player_folder.h"
#include "platform/pure/quote.h"
#include "tests/support/bests_files.h"
#include "tests/support/files.h"
#include "tests/support/replay.h"
#include "tests/support/scoped.h"

// Failures show runs and bests as numbers.
namespace player_data {
void PrintTo(const Run& run, std::ostream* out) {
  *out << "splits " << run.splits[0] << ", " << run.splits[1] << ", " << run.splits[2] << ", total "
       << run.total;
}
void PrintTo(const Bests& bests, std::ostream* out) {
  *out << "best ";
  if (bests.best)
    PrintTo(*bests.best, out);
  else
    *out << "none";
  *out << "; segments";
  for (const std::optional<long>& segment : bests.segments)
    *out << " " << (segment ? std::to_string(*segment) : "none");
}
void PrintTo(const Improved& improved, std::ostream* out) {
  *out << "total " << improved.total << ", segments " << improved.segments[0] << improved.segments[1]
       << improved.segments[2];
}
}  // namespace player_data

using player_data::Bests;
using player_data::Improved;
using player_data::Store;
using testing_support::TempDir;

using testing_support::fileText;
using testing_support::putBestRun;
using testing_support::writeFile;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

using testing_support::ScopedEnv;
using testing_support::ScopedWorkingFolder;

// What a store says, line by line.
struct Said {
  std::vector<std::string> lines;
  std::function<void(const std::string&)> sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
  std::string all() const {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
  }
};

player_data::Run runOf(long s1, long s2, long total) {
  return player_data::Run{{0, s1, s2}, total};
}

Bests bestsOf(const player_data::Run& best, long a, long b, long c) {
  return Bests{best, {a, b, c}};
}

// A recording that holds the run's play: `tag` in a comment, so that two
// differ, then total + 1 passes of standing still.
std::string recordingOf(const player_data::Run& run, const std::string& tag) {
  std::string text = "# " + tag + "\n";
  for (long left = run.total + 1; left > 0; left -= script::kMaxPasses)
    text += std::to_string(std::min(left, script::kMaxPasses)) + " - 0 0 0\n";
  return text;
}

// The i-node, so that a file rewritten (renamed over) is told from one left alone.
ino_t inodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The files the folder holds, by name, with their contents ("<folder>" for a folder).
std::map<std::string, std::string> contents(const std::string& folder) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    out[entry.path().filename().string()] =
        entry.is_directory() ? "<folder>" : fileText(entry.path().string());
  return out;
}

// ---- offering runs ----------------------------------------------------------

TEST(PlayerStore, TheFirstRunIsTheBestAndIsReadBackByTheNextGame) {
  TempDir dir;
  const std::string folder = dir.path("share/nupureo");  // made with its parent
  Said said;
  Store store(folder, said.sink());
  EXPECT_EQ(store.bests(), Bests{});
  EXPECT_EQ(store.ghost(), "");

  const player_data::Run run = runOf(3000, 7000, 9000);
  const std::string recording = "1000 - 0 0 0\n8001 d 0 0 0\n";
  EXPECT_EQ(store.offer(run, recording), (Improved{true, {true, true, true}}));
  EXPECT_EQ(store.bests(), bestsOf(run, 3000, 4000, 2000));
  EXPECT_EQ(store.ghost(), recording);
  EXPECT_EQ(fileText(folder + "/best-run.txt"), recording);
  // The ghost's play: the last 9001 passes, the first of them cut to fit.
  const std::vector<script::Line> play = {{1000, {}}, {8001, {platform::kBitD}}};
  EXPECT_EQ(store.play(), play);

  Store next(folder, said.sink());
  EXPECT_EQ(next.bests(), store.bests());
  EXPECT_EQ(next.ghost(), recording);
  EXPECT_EQ(next.play(), play);
  // The file says what it holds to a person who opens it.
  const Json file = Json::parse(fileText(folder + "/bests.json"));
  EXPECT_EQ(file["format"], 1);
  EXPECT_EQ(file["best"]["splits"], Json::array({0, 3000, 7000}));
  EXPECT_EQ(file["best"]["total"], 9000);
  EXPECT_EQ(file["segments"], Json::array({3000, 4000, 2000}));
  EXPECT_TRUE(said.lines.empty()) << said.all();
}

struct Merge {
  const char* label;
  player_data::Run second;
  Improved improved;
  Bests after;
  bool newGhost;
};

void PrintTo(const Merge& c, std::ostream* out) {
  *out << c.label;
}

class MergeTest : public testing::TestWithParam<Merge> {};

// The first run: stages of 3000, 4000 and 2000 passes.
const player_data::Run kFirst = runOf(3000, 7000, 9000);

TEST_P(MergeTest, ABetterTotalTakesTheBestRunAndTheGhostABetterSegmentItsPlace) {
  const Merge& c = GetParam();
  TempDir dir;
  Said said;
  Store store(dir.path("data"), said.sink());
  ASSERT_TRUE(store.offer(kFirst, recordingOf(kFirst, "first")).total);
  const ino_t before = inodeOf(dir.path("data/bests.json"));

  EXPECT_EQ(store.offer(c.second, recordingOf(c.second, "second")), c.improved);
  EXPECT_EQ(store.bests(), c.after);
  EXPECT_EQ(store.ghost(), c.newGhost ? recordingOf(c.second, "second") : recordingOf(kFirst, "first"));
  // What is kept is what the next game reads; a run that improved nothing wrote nothing.
  Store next(dir.path("data"), said.sink());
  EXPECT_EQ(next.bests(), c.after);
  EXPECT_EQ(next.ghost(), store.ghost());
  EXPECT_EQ(inodeOf(dir.path("data/bests.json")) == before, !c.improved.any());
  EXPECT_TRUE(said.lines.empty()) << said.all();
}

INSTANTIATE_TEST_SUITE_P(
    Offers, MergeTest,
    testing::Values(Merge{"better_in_every_stage",
                          runOf(2000, 5000, 6000),
                          {true, {true, true, true}},
                          bestsOf(runOf(2000, 5000, 6000), 2000, 3000, 1000),
                          true},
                    // The best run's own slower stage leaves the faster segment in place.
                    Merge{"better_total_slower_stage_one",
                          runOf(3500, 6000, 7900),
                          {true, {false, true, true}},
                          bestsOf(runOf(3500, 6000, 7900), 3000, 2500, 1900),
                          true},
                    Merge{"worse_total_better_stage_two",
                          runOf(4000, 5000, 12000),
                          {false, {false, true, false}},
                          bestsOf(kFirst, 3000, 1000, 2000),
                          false},
                    Merge{"worse_in_every_stage",
                          runOf(3001, 7002, 9003),
                          {false, {false, false, false}},
                          bestsOf(kFirst, 3000, 4000, 2000),
                          false},
                    // Equal is not better: the first to reach it keeps it.
                    Merge{"the_same_run_again",
                          kFirst,
                          {false, {false, false, false}},
                          bestsOf(kFirst, 3000, 4000, 2000),
                          false}),
    [](const testing::TestParamInfo<Merge>& info) { return std::string(info.param.label); });

TEST(PlayerStore, AnOfferReadsWhatAnotherGameWroteSinceItStarted) {
  TempDir dir;
  Said said;
  Store mine(dir.path("data"), said.sink());
  Store theirs(dir.path("data"), said.sink());
  ASSERT_TRUE(theirs.offer(runOf(1000, 2000, 3000), recordingOf(runOf(1000, 2000, 3000), "theirs")).total);
  // Slower than theirs, which this game never saw: only its faster stage 3 counts.
  EXPECT_EQ(mine.offer(runOf(1500, 2600, 3500), recordingOf(runOf(1500, 2600, 3500), "mine")),
            (Improved{false, {false, false, true}}));
  EXPECT_EQ(mine.bests(), bestsOf(runOf(1000, 2000, 3000), 1000, 1000, 900));
  EXPECT_EQ(mine.ghost(), recordingOf(runOf(1000, 2000, 3000), "theirs"));
  EXPECT_TRUE(said.lines.empty()) << said.all();
}

// What the page's tabs do when another tab's best comes: read again, the
// bests, the ghost and its play are the other game's.
TEST(PlayerStore, ReadAgainHoldsWhatAnotherGameKeptSince) {
  TempDir dir;
  Said said;
  Store mine(dir.path("data"), said.sink());
  ASSERT_TRUE(mine.offer(runOf(1500, 2600, 3500), recordingOf(runOf(1500, 2600, 3500), "mine")).total);
  Store theirs(dir.path("data"), said.sink());
  ASSERT_TRUE(theirs.offer(runOf(1000, 2000, 3000), recordingOf(runOf(1000, 2000, 3000), "theirs")).total);
  EXPECT_EQ(mine.bests(), bestsOf(runOf(1500, 2600, 3500), 1500, 1100, 900));
  mine.readAgain();
  EXPECT_EQ(mine.bests(), theirs.bests());
  EXPECT_EQ(mine.ghost(), theirs.ghost());
  EXPECT_EQ(mine.play(), theirs.play());
  EXPECT_TRUE(said.lines.empty()) << said.all();
}

TEST(PlayerStore, ARunWhoseStagesDoNotFollowOneAnotherIsRefusedAndNothingWritten) {
  const player_data::Run bad[] = {
      player_data::Run{{5, 10, 20}, 30},            // play does not start at 0
      runOf(20, 10, 30),                            // stage 3 before stage 2
      runOf(10, 20, 15),                            // the goal before stage 3
      runOf(-10, 20, 30),                           // a negative split
      runOf(10, 20, player_data::kMostPasses + 1),  // past what every system reads
      runOf(0, 0, -1),                              // no goal
  };
  for (const player_data::Run& run : bad) {
    TempDir dir;
    Said said;
    Store store(dir.path("data"), said.sink());
    EXPECT_EQ(store.offer(run, "x\n"), Improved{});
    ASSERT_EQ(said.lines.size(), 1u) << said.all();
    EXPECT_NE(said.lines[0].find("total " + std::to_string(run.total) + " is not kept"), std::string::npos)
        << said.lines[0];
    EXPECT_EQ(store.bests(), Bests{});
    EXPECT_FALSE(fs::exists(dir.path("data/bests.json")));
  }
}

// A level may open stages 2 and 3 in one pass, even on its goal's: such a
// run is a run, kept and read back.
TEST(PlayerStore, StagesOpenedInOnePassAreARun) {
  for (const player_data::Run& run : {runOf(10, 10, 30), runOf(10, 20, 20), runOf(0, 0, 0)}) {
    TempDir dir;
    Said said;
    {
      Store store(dir.path("data"), said.sink());
      EXPECT_TRUE(store.offer(run, std::to_string(run.total + 1) + " - 0 0 0\n").total) << said.all();
    }
    Store again(dir.path("data"), said.sink());
    ASSERT_TRUE(again.bests().best.has_value()) << said.all();
    EXPECT_EQ(*again.bests().best, run);
    EXPECT_EQ(said.lines.size(), 0u) << said.all();
  }
}

// ---- damaged and newer files ------------------------------------------------

// A good bests.json as the store writes it, with a best of 3000, 7000, 9000.
Json goodFile() {
  return Json{{"format", 1},
              {"game", "1.0.0"},
              {"best", {{"splits", {0, 3000, 7000}}, {"total", 9000}}},
              {"segments", {2500, 4000, 2000}},
              {"recording", nullptr}};
}

struct Damage {
  const char* label;
  const char* file;                               // the file damaged
  std::function<void(const std::string&)> spoil;  // makes it so, in the folder
  const char* cause;                              // what the message says of it
  const char* aside = ".bad";                     // the name it is put aside as
};

void putJson(const std::string& path, const std::function<void(Json&)>& change) {
  Json file = goodFile();
  change(file);
  writeFile(path, file.dump());
}

std::function<void(const std::string&)> bests(std::function<void(Json&)> change) {
  return [change](const std::string& folder) { putJson(folder + "/bests.json", change); };
}

void PrintTo(const Damage& c, std::ostream* out) {
  *out << c.label;
}

class DamageTest : public testing::TestWithParam<Damage> {};

TEST_P(DamageTest, IsSaidOncePutAsideAndTheStoreGoesOnWithoutIt) {
  const Damage& c = GetParam();
  TempDir dir;
  const std::string folder = dir.path("data");
  fs::create_directories(folder);
  c.spoil(folder);
  const std::string damaged = folder + "/" + c.file;
  const bool wasFolder = fs::is_directory(damaged);
  const std::string text = wasFolder ? "" : fileText(damaged);
  // What was put aside before stays as it was.
  const auto before = contents(folder);

  Said said;
  Store store(folder, said.sink());
  ASSERT_EQ(said.lines.size(), 1u) << said.all();
  const std::string aside = damaged + c.aside;
  EXPECT_NE(said.lines[0].find(quote::path(damaged) + " " + c.cause), std::string::npos) << said.lines[0];
  EXPECT_NE(said.lines[0].find("put aside as " + quote::path(aside)), std::string::npos) << said.lines[0];
  EXPECT_FALSE(fs::exists(damaged));
  EXPECT_EQ(fs::is_directory(aside), wasFolder);
  if (!wasFolder) {
    EXPECT_EQ(fileText(aside), text);
  }
  for (const auto& [name, held] : before) {
    if (name.find(".bad") != std::string::npos) {
      EXPECT_EQ(fileText(folder + "/" + name), held) << name;
    }
  }
  EXPECT_EQ(store.ghost(), "");
  EXPECT_TRUE(store.play().empty());
  if (std::string(c.file) == "bests.json") {
    EXPECT_EQ(store.bests(), Bests{});
  }

  // The store is as good as new: a run is kept, and the next game reads it without a word.
  const player_data::Run run = runOf(100, 200, 300);
  EXPECT_TRUE(store.offer(run, recordingOf(run, "new")).total);
  Said later;
  Store next(folder, later.sink());
  EXPECT_EQ(next.bests().best, run);
  EXPECT_EQ(next.ghost(), recordingOf(run, "new"));
  EXPECT_TRUE(later.lines.empty()) << later.all();
  EXPECT_EQ(said.lines.size(), 1u) << said.all();
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamageTest,
    testing::Values(
        Damage{"not_json", "bests.json",
               [](const std::string& f) { writeFile(f + "/bests.json", "best: 9000\n"); }, "is not JSON"},
        Damage{"cut_short", "bests.json",
               [](const std::string& f) { writeFile(f + "/bests.json", goodFile().dump(2).substr(0, 60)); },
               "is not JSON"},
        Damage{"empty", "bests.json", [](const std::string& f) { writeFile(f + "/bests.json", ""); },
               "is empty"},
        // Read without recursion: as deep as the size allows, unclosed and closed.
        Damage{"150000_brackets", "bests.json",
               [](const std::string& f) { writeFile(f + "/bests.json", std::string(150000, '[')); },
               "is not JSON"},
        Damage{"a_best_nested_500000_deep", "bests.json",
               [](const std::string& f) {
                 Json file = goodFile();
                 file["best"] = "deep";
                 std::string text = file.dump();
                 text.replace(text.find("\"deep\""), 6, std::string(500000, '[') + std::string(500000, ']'));
                 writeFile(f + "/bests.json", text);
               },
               "is damaged (no best run)"},
        Damage{"an_array", "bests.json", [](const std::string& f) { writeFile(f + "/bests.json", "[1, 2]"); },
               "is damaged (not a JSON object)"},
        Damage{"a_folder", "bests.json",
               [](const std::string& f) { fs::create_directory(f + "/bests.json"); }, "is a folder"},
        Damage{"no_format", "bests.json", bests([](Json& j) { j.erase("format"); }),
               "is damaged (no format number)"},
        Damage{"format_zero", "bests.json", bests([](Json& j) { j["format"] = 0; }),
               "is damaged (no format number)"},
        Damage{"format_as_text", "bests.json", bests([](Json& j) { j["format"] = "1"; }),
               "is damaged (no format number)"},
        Damage{"total_as_text", "bests.json", bests([](Json& j) { j["best"]["total"] = "9000"; }),
               "is damaged (the best run's total is not a count of passes)"},
        Damage{"total_a_fraction", "bests.json", bests([](Json& j) { j["best"]["total"] = 9000.5; }),
               "is damaged (the best run's total is not a count of passes)"},
        Damage{"total_past_32_bits", "bests.json", bests([](Json& j) { j["best"]["total"] = 4294967296; }),
               "is damaged (the best run's total is not a count of passes)"},
        Damage{"negative_split", "bests.json", bests([](Json& j) { j["best"]["splits"][1] = -3000; }),
               "is damaged (a split of the best run is not a count of passes)"},
        Damage{"splits_out_of_order", "bests.json", bests([](Json& j) {
                 j["best"]["splits"] = {0, 7000, 3000};
               }),
               "is damaged (the best run's stages do not follow one another)"},
        Damage{"total_before_stage_three", "bests.json", bests([](Json& j) { j["best"]["total"] = 6000; }),
               "is damaged (the best run's stages do not follow one another)"},
        Damage{"two_splits", "bests.json", bests([](Json& j) {
                 j["best"]["splits"] = {0, 3000};
               }),
               "is damaged (the best run's splits are not 3 counts)"},
        Damage{"negative_segment", "bests.json", bests([](Json& j) { j["segments"][2] = -1; }),
               "is damaged (a best segment is not a count of passes)"},
        Damage{"segment_slower_than_the_best_runs", "bests.json",
               bests([](Json& j) { j["segments"][1] = 4001; }),
               "is damaged (its best segments do not go with its best run)"},
        Damage{"segments_without_a_best", "bests.json", bests([](Json& j) { j["best"] = nullptr; }),
               "is damaged (its best segments do not go with its best run)"},
        Damage{"a_recording_without_a_best", "bests.json", bests([](Json& j) {
                 j["best"] = nullptr;
                 j["segments"] = {nullptr, nullptr, nullptr};
                 j["recording"] = {{"bytes", 3}, {"fnv1a64", "0123456789abcdef"}};
               }),
               "is damaged (its recording's entry is not one)"},
        Damage{"earlier_ones_put_aside", "bests.json",
               [](const std::string& f) {
                 writeFile(f + "/bests.json", "{");
                 writeFile(f + "/bests.json.bad", "the first");
                 writeFile(f + "/bests.json.bad.2", "the second");
               },
               "is not JSON", ".bad.3"},
        // The best-run.txt a crash between the two writes leaves: not the best run's.
        Damage{"another_runs_recording", "best-run.txt",
               [](const std::string& f) {
                 Store store(f, [](const std::string&) {});
                 store.offer(runOf(3000, 7000, 9000), recordingOf(runOf(3000, 7000, 9000), "the best run"));
                 writeFile(f + "/best-run.txt", "an older run\n");
               },
               "is not the recording of the best run"},
        // Named by bests.json, but no recording of its best run's play.
        Damage{"a_recording_that_does_not_parse", "best-run.txt",
               [](const std::string& f) {
                 putBestRun(f, runOf(3000, 7000, 9000), "9001 - 0 0 0\nnot a line\n");
               },
               "is not an input script (best-run.txt:2: expected 5 fields"},
        Damage{
            "a_recording_of_a_newer_format", "best-run.txt",
            [](const std::string& f) {
              putBestRun(f, runOf(3000, 7000, 9000), "# nupureo input script, format 9\n9001 - 0 0 0\n");
            },
            "is not an input script (best-run.txt:1: the script is in format '9', made by a newer nupureo"},
        Damage{"a_recording_shorter_than_the_play", "best-run.txt",
               [](const std::string& f) { putBestRun(f, runOf(3000, 7000, 9000), "9000 - 0 0 0\n"); },
               "holds 9000 passes, fewer than the 9001 of the best run's play"},
        Damage{"a_recording_without_bests", "best-run.txt",
               [](const std::string& f) { writeFile(f + "/best-run.txt", "a run\n"); },
               "is not the recording of the best run"},
        Damage{"a_folder_for_the_recording", "best-run.txt",
               [](const std::string& f) { fs::create_directory(f + "/best-run.txt"); }, "is a folder"}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.label); });

// A best-run.txt may claim a million passes a line: the ghost's play is the
// best run's last total + 1 passes, held in as many lines, never expanded.
TEST(PlayerStore, ARecordingOfMorePassesThanItsPlayGivesTheGhostItsLastPassesInLines) {
  std::string millions;
  for (int i = 0; i < 300; ++i) millions += "1000000 - 0 0 0\n";  // 4.8 KB, 300 million passes
  const std::string mixed = "5 d 0 0 0\n1000000 a 0 0 0\n3 - 0 0 1\n";
  const platform::PassInput none, left{platform::kBitA}, clicked{0, 0, 0, 1};
  const struct {
    const char* label;
    player_data::Run run;
    std::string recording;
    std::vector<script::Line> play;
  } cases[] = {
      {"300 lines of a million, a best of 9000", runOf(3000, 7000, 9000), millions, {{9001, none}}},
      {"all of them the play", runOf(100'000'000, 200'000'000, 299'999'999), millions,
       std::vector<script::Line>(300, {1'000'000, none})},
      {"the first line cut", runOf(10, 20, 999'999), mixed, {{999'997, left}, {3, clicked}}},
      {"every pass the play",
       runOf(10, 20, 1'000'007),
       mixed,
       {{5, {platform::kBitD}}, {1'000'000, left}, {3, clicked}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string folder = dir.path("data");
    fs::create_directories(folder);
    putBestRun(folder, c.run, c.recording);
    Said said;
    const Store store(folder, said.sink());
    EXPECT_TRUE(said.lines.empty()) << said.all();
    EXPECT_EQ(store.ghost(), c.recording);
    EXPECT_EQ(store.play(), c.play);
  }
}

// A best run offered with a recording that would be put aside when read is
// kept without it, in one line, and the next game reads it without a word.
TEST(PlayerStore, ARecordingThatDoesNotHoldItsRunIsNotKeptAndTheBestIs) {
  const struct {
    const char* label;
    std::string recording;
    const char* says;
  } cases[] = {
      {"not a script", "9001 - 0 0 0\nx\n", "is not an input script (best-run.txt:2: expected 5 fields"},
      {"too short", "9000 - 0 0 0\n", "holds 9000 passes, fewer than the 9001"},
      {"larger than 64 MiB", std::string((64 << 20) + 1, '#'), "is larger than 64 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    Said said;
    Store store(dir.path("data"), said.sink());
    EXPECT_TRUE(store.offer(kFirst, c.recording).total);
    ASSERT_EQ(said.lines.size(), 1u) << said.all();
    EXPECT_EQ(said.lines[0].rfind("the recording of this best run " + std::string(c.says), 0), 0u)
        << said.lines[0];
    EXPECT_NE(said.lines[0].find(": the best is kept without it"), std::string::npos) << said.lines[0];
    EXPECT_EQ(store.ghost(), "");
    EXPECT_TRUE(store.play().empty());
    Said later;
    Store next(dir.path("data"), later.sink());
    EXPECT_EQ(next.bests().best, kFirst);
    EXPECT_EQ(next.ghost(), "");
    EXPECT_TRUE(later.lines.empty()) << later.all();
  }
}

TEST(PlayerStore, ANewerGamesFileIsLeftAsItIsAndNothingIsKept) {
  TempDir dir;
  const std::string folder = dir.path("data");
  fs::create_directories(folder);
  Json newer = goodFile();
  newer["format"] = 2;
  newer["laps"] = {1, 2, 3};  // what this game cannot know
  writeFile(folder + "/bests.json", newer.dump());
  writeFile(folder + "/best-run.txt", "a newer game's recording\n");
  const auto before = contents(folder);

  Said said;
  Store store(folder, said.sink());
  ASSERT_EQ(said.lines.size(), 1u) << said.all();
  EXPECT_NE(said.lines[0].find(quote::path(folder + "/bests.json") + " is of a newer nupureo (format 2"),
            std::string::npos)
      << said.lines[0];
  EXPECT_EQ(store.bests(), Bests{});
  EXPECT_EQ(store.ghost(), "");
  // A run is not kept, and that is said once.
  EXPECT_EQ(store.offer(runOf(1, 2, 3), "mine\n"), Improved{});
  EXPECT_EQ(store.offer(runOf(1, 2, 3), "mine\n"), Improved{});
  ASSERT_EQ(said.lines.size(), 2u) << said.all();
  EXPECT_NE(said.lines[1].find("this run's result is not kept"), std::string::npos) << said.lines[1];
  auto after = contents(folder);
  after.erase("bests.lock");
  EXPECT_EQ(after, before);
}

TEST(PlayerStore, ADamagedFileWithNoNameLeftToPutItAsideIsLeftAndNothingKept) {
  TempDir dir;
  const std::string folder = dir.path("data");
  fs::create_directories(folder);
  writeFile(folder + "/bests.json", "{");
  writeFile(folder + "/bests.json.bad", "put aside");
  for (int n = 2; n <= 1000; ++n) writeFile(folder + "/bests.json.bad." + std::to_string(n), "put aside");
  const auto before = contents(folder);

  Said said;
  Store store(folder, said.sink());
  ASSERT_EQ(said.lines.size(), 1u) << said.all();
  EXPECT_NE(said.lines[0].find(quote::path(folder + "/bests.json") + " is not JSON and cannot be put aside"),
            std::string::npos)
      << said.lines[0];
  EXPECT_EQ(store.offer(runOf(1, 2, 3), "x\n"), Improved{});
  EXPECT_EQ(said.lines.size(), 2u) << said.all();
  auto after = contents(folder);
  after.erase("bests.lock");
  EXPECT_EQ(after, before);
}

// ---- a folder that cannot be used -------------------------------------------

struct Unusable {
  const char* label;
  std::function<std::string(const TempDir&)> folder;  // makes it so; the folder to give
  const char* says;                                   // DIR is the test's folder
  bool noHome = false;                                // HOME unset meanwhile
  const char* dataHome = nullptr;                     // XDG_DATA_HOME meanwhile, in the test's folder
};

void PrintTo(const Unusable& c, std::ostream* out) {
  *out << c.label;
}

class UnusableTest : public testing::TestWithParam<Unusable> {};

TEST_P(UnusableTest, IsSaidOnceAndNothingIsWritten) {
  const Unusable& c = GetParam();
  TempDir dir;
  // The working folder too: "" must not become it.
  ScopedWorkingFolder working(dir.path());
  std::optional<ScopedEnv> home, dataHome;
  if (c.noHome) home.emplace("HOME", nullptr);
  if (c.dataHome) dataHome.emplace("XDG_DATA_HOME", dir.path(c.dataHome).c_str());
  const std::string folder = c.folder(dir);
  std::map<std::string, std::string> before = contents(dir.path());
  std::string says = c.says;
  for (std::size_t at = says.find("DIR"); at != std::string::npos; at = says.find("DIR", at))
    says.replace(at, 3, dir.path());

  Said said;
  {
    Store store(folder, said.sink());
    ASSERT_EQ(said.lines.size(), 1u) << said.all();
    EXPECT_NE(said.lines[0].find(says), std::string::npos) << said.lines[0];
    EXPECT_NE(said.lines[0].find("personal bests are not kept"), std::string::npos) << said.lines[0];
    // The first run is told it is not kept; the next ones are not told again.
    EXPECT_EQ(store.offer(runOf(1, 2, 3), "x\n"), Improved{});
    EXPECT_EQ(store.offer(runOf(1, 2, 3), "x\n"), Improved{});
    ASSERT_EQ(said.lines.size(), 2u) << said.all();
    EXPECT_NE(said.lines[1].find("this run's result is not kept"), std::string::npos) << said.lines[1];
    EXPECT_EQ(store.bests(), Bests{});
  }
  EXPECT_EQ(contents(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnusableTest,
    testing::Values(
        Unusable{"no_home", [](const TempDir&) { return player_data::dataFolder(); },
                 "there is no folder for the player's data (HOME is not set)", true},
        Unusable{"under_a_file",
                 [](const TempDir& d) {
                   writeFile(d.path("file"), "not a folder");
                   return d.path("file/nupureo");
                 },
                 "'DIR/file/nupureo', the folder for personal bests, cannot be made ('DIR/file' is "
                 "a file, not a folder)"},
        Unusable{"a_file_in_its_place",
                 [](const TempDir& d) {
                   writeFile(d.path("nupureo"), "not a folder");
                   return d.path("nupureo");
                 },
                 "'DIR/nupureo', the folder for personal bests, cannot be made ('DIR/nupureo' is a "
                 "file, not a folder)"},
        Unusable{"a_dangling_link_for_XDG_DATA_HOME",
                 [](const TempDir& d) {
                   fs::create_symlink("nothing", d.path("data"));
                   return player_data::dataFolder();
                 },
                 "'DIR/data/nupureo', the folder for personal bests, cannot be made ('DIR/data' is a "
                 "symbolic link to 'DIR/nothing', which does not exist: make the folder "
                 "'DIR/nothing', or point the link at one that does)",
                 false, "data"},
        Unusable{"a_link_to_a_dangling_link",
                 [](const TempDir& d) {
                   fs::create_symlink("nothing", d.path("dangling"));
                   fs::create_symlink("dangling", d.path("data"));
                   return player_data::dataFolder();
                 },
                 "'DIR/data/nupureo', the folder for personal bests, cannot be made ('DIR/data' is a "
                 "symbolic link to 'DIR/nothing', which does not exist",
                 false, "data"},
        Unusable{"a_folder_for_the_lock",
                 [](const TempDir& d) {
                   fs::create_directories(d.path("nupureo/bests.lock"));
                   return d.path("nupureo");
                 },
                 "bests.lock' is a folder, not a lock file"}),
    [](const testing::TestParamInfo<Unusable>& info) { return std::string(info.param.label); });

// ---- the lock ---------------------------------------------------------------

TEST(PlayerStore, ALockHeldElsewhereIsWaitedForTwoSecondsThenNothingIsWritten) {
  TempDir dir;
  const std::string folder = dir.path("data");
  fs::create_directories(folder);
  // As another nupureo holds it: flock's locks belong to the open file, so this
  // process's own open refuses the store's.
  const int held = ::open((folder + "/bests.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  Said said;
  const auto start = std::chrono::steady_clock::now();
  Store store(folder, said.sink());
  EXPECT_EQ(store.offer(runOf(1, 2, 3), "x\n"), Improved{});
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(waited, 4.0) << "two waits of 2 s";
  ASSERT_EQ(said.lines.size(), 2u) << said.all();
  for (const std::string& line : said.lines)
    EXPECT_NE(line.find(quote::path(folder + "/bests.lock") + " is held by another nupureo"),
              std::string::npos)
        << line;
  EXPECT_FALSE(fs::exists(folder + "/bests.json"));

  // Let go of, it is taken at once.
  ::close(held);
  EXPECT_TRUE(store.offer(runOf(1, 2, 3), recordingOf(runOf(1, 2, 3), "x")).total);
  EXPECT_EQ(said.lines.size(), 2u) << said.all();
}

// ---- a run killed while it writes -------------------------------------------

// The runs the killed games offer, ever faster: the run of total T and its
// recording, a few kB so that writing it takes a moment.
player_data::Run stepRun(long total) {
  return runOf(total / 3, 2 * total / 3, total);
}
std::string stepRecording(long total) {
  std::string text = "# run " + std::to_string(total) + "\n";
  for (int i = 0; i < 200; ++i) text += std::to_string((total + 200) / 200) + " d 320 240 0\n";
  return text;
}

// In a child: offers ever faster runs from the best the folder holds, saying
// on `ready` after each; never returns.
[[noreturn]] void offerUntilKilled(const std::string& folder, int ready) {
  Store store(folder, [](const std::string&) {});
  long total = store.bests().best ? store.bests().best->total : 1'000'000;
  for (int i = 0; i < 100'000 && total > 10; ++i) {
    --total;
    store.offer(stepRun(total), stepRecording(total));
    if (::write(ready, "x", 1) != 1) break;
  }
  ::_exit(0);
}

TEST(PlayerStore, AGameKilledWhileItWritesLeavesTheOldBestsOrTheNewNeverABrokenFile) {
  TempDir dir;
  const std::string folder = dir.path("data");
  std::mt19937 random(2024);
  long last = 1'000'000;
  int cutBetween = 0;  // kills that fell between the two files' writes
  for (int round = 0; round < 60; ++round) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe[0]);
      offerUntilKilled(folder, pipe[1]);
    }
    ::close(pipe[1]);
    // Once it has written at least once, at a moment no two kills share.
    char byte = 0;
    ASSERT_EQ(::read(pipe[0], &byte, 1), 1) << "the child offered nothing";
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20'000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipe[0]);

    // bests.json is whole, and one of the states the child wrote: a best of
    // total T with its own stages, T no slower than the last time.
    const std::string text = fileText(folder + "/bests.json");
    ASSERT_TRUE(Json::accept(text)) << "after kill " << round << ":\n" << text;
    Said said;
    Store store(folder, said.sink());
    ASSERT_TRUE(store.bests().best) << said.all();
    const long total = store.bests().best->total;
    EXPECT_LE(total, last);
    last = total;
    const player_data::Run run = stepRun(total);
    EXPECT_EQ(store.bests(), bestsOf(run, segment(run, 0), segment(run, 1), segment(run, 2)));
    // The recording is that run's, or (cut between the files) put aside, said in one line.
    if (said.lines.empty()) {
      EXPECT_EQ(store.ghost(), stepRecording(total));
    } else {
      ++cutBetween;
      ASSERT_EQ(said.lines.size(), 1u) << said.all();
      EXPECT_NE(said.lines[0].find("best-run.txt' is not the recording of the best run"), std::string::npos)
          << said.lines[0];
      EXPECT_EQ(store.ghost(), "");
    }
  }
  EXPECT_LT(last, 1'000'000);
  // What the killed writes left half-way goes with the next write.
  Store store(folder, [](const std::string&) {});
  ASSERT_TRUE(store.offer(stepRun(last - 1), stepRecording(last - 1)).total);
  for (const auto& [name, text] : contents(folder)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  std::cout << "60 kills, " << 1'000'000 - last << " runs kept, " << cutBetween
            << " kills between bests.json and best-run.txt\n";
}

// ---- two games at once ------------------------------------------------------

// The runs game `which` offers: faster and faster, about as fast as the
// other game's at the same time, so that each often beats the other's best
// or one of its segments; no total offered by both.
std::vector<player_data::Run> gameRuns(int which, int count) {
  std::mt19937 random(static_cast<unsigned>(100 + which));
  std::vector<player_data::Run> runs;
  for (int i = 0; i < count; ++i) {
    const long total = 2 * (100'000 - 400 * i + static_cast<long>(random() % 4000)) + which;
    const long s1 = total * (20 + static_cast<long>(random() % 25)) / 100;
    const long s2 = s1 + total * (20 + static_cast<long>(random() % 25)) / 100;
    runs.push_back(runOf(s1, s2, total));
  }
  return runs;
}
std::string gameRecording(int which, int i, const player_data::Run& run) {
  return recordingOf(run, "game " + std::to_string(which) + " run " + std::to_string(i));
}

TEST(PlayerStore, TwoGamesOfferingAtOnceKeepTheBestOfAllTheirRuns) {
  TempDir dir;
  const std::string folder = dir.path("data");
  constexpr int kGames = 2, kRuns = 150;
  std::vector<pid_t> games;
  for (int which = 0; which < kGames; ++which) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Its exit status: how many lines it had to say (a damaged file, a lock not had).
      int said = 0;
      Store store(folder, [&](const std::string& line) {
        ++said;
        std::cerr << "game " << which << ": " << line << "\n";
      });
      std::mt19937 pause(static_cast<unsigned>(which));
      const std::vector<player_data::Run> runs = gameRuns(which, kRuns);
      for (int i = 0; i < kRuns; ++i) {
        store.offer(runs[static_cast<std::size_t>(i)],
                    gameRecording(which, i, runs[static_cast<std::size_t>(i)]));
        // A moment between runs, as a player has: the other game gets its turn.
        std::this_thread::sleep_for(std::chrono::microseconds(pause() % 2000));
      }
      ::_exit(std::min(said, 100));
    }
    games.push_back(child);
  }
  // Meanwhile, whenever it is looked at, bests.json is whole.
  int looks = 0;
  for (int exited = 0; exited < kGames;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string text = fileText(folder + "/bests.json");
    if (!text.empty()) {
      ++looks;
      ASSERT_TRUE(Json::accept(text)) << text;
    }
    int status = 0;
    for (const pid_t game : games)
      if (::waitpid(game, &status, WNOHANG) == game) {
        ++exited;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "game " << game << " had to say something";
      }
  }
  // The best of all runs offered, whoever offered it, with its recording.
  Bests expected;
  std::string ghost;
  for (int which = 0; which < kGames; ++which) {
    const std::vector<player_data::Run> runs = gameRuns(which, kRuns);
    for (int i = 0; i < kRuns; ++i) {
      const player_data::Run& run = runs[static_cast<std::size_t>(i)];
      if (!expected.best || run.total < expected.best->total) {
        expected.best = run;
        ghost = gameRecording(which, i, run);
      }
      for (int stage = 0; stage < 3; ++stage)
        if (!expected.segments[stage] || segment(run, stage) < *expected.segments[stage])
          expected.segments[stage] = segment(run, stage);
    }
  }
  Said said;
  Store store(folder, said.sink());
  EXPECT_EQ(store.bests(), expected);
  EXPECT_EQ(store.ghost(), ghost);
  EXPECT_TRUE(said.lines.empty()) << said.all();
  std::cout << "bests.json looked at " << looks << " times while the games wrote\n";
}

// ---- where the folder is ----------------------------------------------------

TEST(PlayerDataFolder, FollowsXdgDataHomeElseHome) {
  struct Case {
    const char* xdgDataHome;  // nullptr: unset
    const char* home;
    const char* folder;
    const char* why = "";  // when there is none
  };
  const Case cases[] = {
      {"/srv/ann/data", "/home/ann", "/srv/ann/data/nupureo"},
      {"/srv/ann/data/", "/home/ann", "/srv/ann/data/nupureo"},
      {"/srv/ann/data", nullptr, "/srv/ann/data/nupureo"},
      {nullptr, "/home/ann", "/home/ann/.local/share/nupureo"},
      {"", "/home/ann", "/home/ann/.local/share/nupureo"},
      // Relative paths are to be ignored, by the XDG base directory rules.
      {"data", "/home/ann", "/home/ann/.local/share/nupureo"},
      {nullptr, "/home/ann/", "/home/ann/.local/share/nupureo"},
      {nullptr, nullptr, "", "HOME is not set"},
      {"", "", "", "HOME is not set"},
      {"data", "ann", "", "HOME is not an absolute path"},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    ScopedEnv home("HOME", c.home);
    const std::string context = std::string("XDG_DATA_HOME ") + (c.xdgDataHome ? c.xdgDataHome : "unset") +
                                ", HOME " + (c.home ? c.home : "unset");
    EXPECT_EQ(player_data::dataFolder(), c.folder) << context;
    if (*c.folder == 0) {
      EXPECT_EQ(platform::whyNoPlayerDataFolder(), c.why) << context;
    }
  }
}

}  // namespace
