// The data folder's merge table: two tabs' bests merge to what one store
// offered all their runs keeps (the desktop's rule), a side that cannot be
// merged loses whole with what was new of it set aside under a free name,
// and every other file is kept whole by its name, the newer write winning.

#include "app/bests/data_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/bests/bests_file.h"
#include "app/bests/history.h"
#include "app/bests/player_data.h"
#include "app/scripts/script.h"
#include "tests/support/files.h"
#include "tests/support/replay.h"

namespace {

using data_records::Sides;
using data_records::Version;
using player_data::Run;
using testing_support::TempDir;

Run runOf(long s1, long s2, long total) {
  return Run{{0, s1, s2}, total};
}

// A recording that holds the run's play, told apart by `tag`.
std::string recordingOf(const Run& run, const std::string& tag) {
  std::string text = "# " + tag + "\n";
  for (long left = run.total + 1; left > 0; left -= script::kMaxPasses)
    text += std::to_string(std::min(left, script::kMaxPasses)) + " - 0 0 0\n";
  return text;
}

Version fileIn(const std::string& path) {
  if (!std::filesystem::exists(path)) return std::nullopt;
  return testing_support::fileText(path);
}

// A run offered, with its recording told apart by its tag.
struct Offer {
  Run run;
  std::string tag;
};
std::vector<Offer> offers(const std::vector<Run>& runs, const std::string& tag) {
  std::vector<Offer> out;
  for (std::size_t i = 0; i < runs.size(); ++i) out.push_back({runs[i], tag + std::to_string(i)});
  return out;
}
std::vector<Offer> operator+(std::vector<Offer> a, const std::vector<Offer>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void offerEach(player_data::Store& store, const std::vector<Offer>& each) {
  for (const Offer& offer : each) store.offer(offer.run, recordingOf(offer.run, offer.tag));
}

const auto kNothingSaid = [](const std::string& line) { ADD_FAILURE() << line; };

// The two files a desktop store keeps once offered these runs, in order.
struct Pair {
  Version bests, recording;
};
Pair keptAfter(const std::vector<Offer>& each) {
  TempDir dir;
  player_data::Store store(dir.path("data"), kNothingSaid);
  offerEach(store, each);
  return {fileIn(dir.path("data/bests.json")), fileIn(dir.path("data/best-run.txt"))};
}

player_data::Bests bestsIn(const Version& text) {
  player_data::BestsFile file;
  if (text) {
    EXPECT_EQ(player_data::parseBests(*text, file), "") << *text;
  }
  return file.bests;
}

const std::vector<std::string> kBestsGroup = {"/data/bests.json", "/data/best-run.txt"};
const auto kNoneTaken = [](const std::string&) { return false; };

// ---- the bests ----------------------------------------------------------------

struct Tabs {
  const char* label;
  std::vector<Run> read;    // kept before either tab changed anything, read by both
  std::vector<Run> theirs;  // offered in the tab that kept its bests first
  std::vector<Run> mine;    // offered in this tab, which never saw theirs
};

void PrintTo(const Tabs& c, std::ostream* out) {
  *out << c.label;
}

class TabsTest : public testing::TestWithParam<Tabs> {};

// Whatever each tab offered, the merge keeps what one store offered every
// run keeps: the better of each, and the best run's own recording.
TEST_P(TabsTest, MergeAsOneStoreOfferedEveryRun) {
  const Tabs& c = GetParam();
  const std::vector<Offer> read = offers(c.read, "read"), theirs = offers(c.theirs, "theirs"),
                           mine = offers(c.mine, "mine");
  const Pair base = keptAfter(read);
  const Pair stored = keptAfter(read + theirs);
  const Pair mineNow = keptAfter(read + mine);

  const data_records::Merged merged = data_rules::merge(
      kBestsGroup,
      {{base.bests, stored.bests, mineNow.bests}, {base.recording, stored.recording, mineNow.recording}},
      kNoneTaken);
  ASSERT_EQ(merged.kept.size(), 2u);
  EXPECT_TRUE(merged.aside.empty());
  EXPECT_TRUE(merged.said.empty());

  // One store offered theirs and then mine: the desktop's answer.
  TempDir dir;
  player_data::Store one(dir.path("data"), kNothingSaid);
  offerEach(one, read + theirs + mine);
  EXPECT_EQ(bestsIn(merged.kept[0]), one.bests());
  EXPECT_EQ(merged.kept[1].value_or(""), one.ghost());

  // What is kept is a pair the store reads back whole, its ghost the recording.
  std::filesystem::create_directories(dir.path("merged"));
  testing_support::writeFile(dir.path("merged/bests.json"), merged.kept[0].value_or(""));
  testing_support::writeFile(dir.path("merged/best-run.txt"), merged.kept[1].value_or(""));
  player_data::Store next(dir.path("merged"), kNothingSaid);
  EXPECT_EQ(next.bests(), one.bests());
  EXPECT_EQ(next.ghost(), one.ghost());
}

INSTANTIATE_TEST_SUITE_P(
    Bests, TabsTest,
    testing::Values(
        Tabs{"theirs_faster_in_every_stage", {}, {runOf(1000, 2000, 3000)}, {runOf(1500, 2600, 3500)}},
        Tabs{"mine_faster_in_every_stage", {}, {runOf(1500, 2600, 3500)}, {runOf(1000, 2000, 3000)}},
        // Each keeps the better segments of the other's run.
        Tabs{"theirs_faster_mine_a_better_stage", {}, {runOf(3000, 7000, 9000)}, {runOf(4000, 5000, 12000)}},
        Tabs{"mine_faster_theirs_a_better_stage", {}, {runOf(4000, 5000, 12000)}, {runOf(3000, 7000, 9000)}},
        // Equal is not better: the first kept stays, with its recording.
        Tabs{"the_same_time_in_both", {}, {runOf(1000, 2000, 3000)}, {runOf(1000, 2000, 3000)}},
        Tabs{"several_runs_in_each",
             {},
             {runOf(900, 2000, 5000), runOf(1000, 1900, 4000)},
             {runOf(1200, 2100, 4500), runOf(800, 2500, 4100)}},
        // Both read a best, then each kept a better one.
        Tabs{"both_better_than_what_both_read",
             {runOf(2000, 4000, 6000)},
             {runOf(1800, 3900, 5500)},
             {runOf(1900, 3500, 5800)}},
        Tabs{"only_mine_better_than_what_both_read",
             {runOf(2000, 4000, 6000)},
             {runOf(2100, 4100, 6100)},
             {runOf(1900, 3500, 5800)}}),
    [](const testing::TestParamInfo<Tabs>& info) { return std::string(info.param.label); });

// A side that is not bests loses whole; what of it was new is put aside and
// said, under a name no file has.
struct Unmerged {
  const char* label;
  Sides bests, recording;
  std::set<std::string> taken;
  std::vector<Version> kept;
  std::vector<data_records::Aside> aside;
  std::vector<std::string> said;  // a part of each line said
};

void PrintTo(const Unmerged& c, std::ostream* out) {
  *out << c.label;
}

class UnmergedTest : public testing::TestWithParam<Unmerged> {};

TEST_P(UnmergedTest, LosesWholeWithWhatWasNewOfItSetAside) {
  const Unmerged& c = GetParam();
  const data_records::Merged merged = data_rules::merge(
      kBestsGroup, {c.bests, c.recording}, [&c](const std::string& path) { return c.taken.contains(path); });
  EXPECT_EQ(merged.kept, c.kept);
  ASSERT_EQ(merged.aside.size(), c.aside.size());
  for (std::size_t i = 0; i < c.aside.size(); ++i) {
    EXPECT_EQ(merged.aside[i].path, c.aside[i].path);
    EXPECT_EQ(merged.aside[i].bytes, c.aside[i].bytes);
  }
  ASSERT_EQ(merged.said.size(), c.said.size());
  for (std::size_t i = 0; i < c.said.size(); ++i)
    EXPECT_NE(merged.said[i].find(c.said[i]), std::string::npos) << merged.said[i];
}

const std::string kTheirs =
    player_data::bestsText(player_data::bestsOf(runOf(1000, 2000, 3000)), std::nullopt);
const std::string kMine = player_data::bestsText(player_data::bestsOf(runOf(1500, 2600, 3500)), std::nullopt);
const std::string kNewer = R"({"format": 99, "anything": "else"})";

INSTANTIATE_TEST_SUITE_P(
    Bests, UnmergedTest,
    testing::Values(
        Unmerged{
            "theirs_damaged",
            {std::nullopt, "[[[", kMine},
            {std::nullopt, "their recording", "my recording"},
            {},
            {kMine, "my recording"},
            {{"/data/bests.json.bad", "[[["}, {"/data/best-run.txt.bad", "their recording"}},
            {"'/data/bests.json', as another tab kept it, is not JSON: put aside as '/data/bests.json.bad'; "
             "this tab's personal bests are kept",
             "'/data/best-run.txt', as another tab kept it with that bests.json: put aside as "
             "'/data/best-run.txt.bad'"}},
        // NAME.bad taken, by a record or a file: NAME.bad.2, as putAside names it.
        Unmerged{"theirs_damaged_its_name_aside_taken",
                 {std::nullopt, "{}", kMine},
                 {std::nullopt, std::nullopt, std::nullopt},
                 {"/data/bests.json.bad"},
                 {kMine, std::nullopt},
                 {{"/data/bests.json.bad.2", "{}"}},
                 {"is damaged (no format number): put aside as '/data/bests.json.bad.2'"}},
        Unmerged{"mine_damaged",
                 {std::nullopt, kTheirs, "[[["},
                 {std::nullopt, std::nullopt, std::nullopt},
                 {},
                 {kTheirs, std::nullopt},
                 {{"/data/bests.json.bad", "[[["}},
                 {"'/data/bests.json' is not JSON: put aside as '/data/bests.json.bad'; the personal bests "
                  "another "
                  "tab kept stay"}},
        // Mine the same as what both read: the other tab's replaces it unsaid.
        Unmerged{"mine_damaged_as_read",
                 {"[[[", kTheirs, "[[["},
                 {std::nullopt, std::nullopt, std::nullopt},
                 {},
                 {kTheirs, std::nullopt},
                 {},
                 {}},
        // A newer game's is left as it is, as the desktop's store leaves it.
        Unmerged{"theirs_of_a_newer_game",
                 {std::nullopt, kNewer, kMine},
                 {std::nullopt, "their recording", "my recording"},
                 {},
                 {kNewer, "their recording"},
                 {},
                 {"is of a newer nupureo (format 99; this one reads format 1) and is left as it is"}},
        // This tab put its damaged file aside (removed it) as another kept a best.
        Unmerged{"mine_removed_theirs_a_best",
                 {"[[[", kTheirs, std::nullopt},
                 {std::nullopt, std::nullopt, std::nullopt},
                 {},
                 {kTheirs, std::nullopt},
                 {},
                 {}},
        Unmerged{"theirs_removed_mine_a_best",
                 {kTheirs, std::nullopt, kMine},
                 {"their recording", std::nullopt, "my recording"},
                 {},
                 {kMine, "my recording"},
                 {},
                 {}}),
    [](const testing::TestParamInfo<Unmerged>& info) { return std::string(info.param.label); });

// ---- every other file -----------------------------------------------------------

struct ByName {
  const char* label;
  std::string path;
  Sides file;
  Version kept;
  std::vector<data_records::Aside> aside;
};

void PrintTo(const ByName& c, std::ostream* out) {
  *out << c.label;
}

class ByNameTest : public testing::TestWithParam<ByName> {};

TEST_P(ByNameTest, TheNewerWriteWinsAndTheOtherIsPutAside) {
  const ByName& c = GetParam();
  ASSERT_EQ(data_rules::groupOf(c.path), std::vector<std::string>{c.path});
  const data_records::Merged merged = data_rules::merge({c.path}, {c.file}, kNoneTaken);
  EXPECT_EQ(merged.kept, std::vector<Version>{c.kept});
  ASSERT_EQ(merged.aside.size(), c.aside.size());
  ASSERT_EQ(merged.said.size(), c.aside.size());
  for (std::size_t i = 0; i < c.aside.size(); ++i) {
    EXPECT_EQ(merged.aside[i].path, c.aside[i].path);
    EXPECT_EQ(merged.aside[i].bytes, c.aside[i].bytes);
    EXPECT_EQ(merged.said[i], "'" + c.path + "', as another tab wrote it meanwhile: put aside as '" +
                                  c.aside[i].path + "'; this tab's, written later, is kept");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ByNameTest,
    testing::Values(
        ByName{"a_level_saved_in_both",
               "/data/editor/edited.toml",
               {"old", "theirs", "mine"},
               "mine",
               {{"/data/editor/edited.toml.bad", "theirs"}}},
        ByName{"save_slots_in_both",
               "/data/levels/0123456789abcdef/slots.json",
               {std::nullopt, "theirs", "mine"},
               "mine",
               {{"/data/levels/0123456789abcdef/slots.json.bad", "theirs"}}},
        // The level saved here removes the recovery file another tab rewrote.
        ByName{"removed_here_written_there",
               "/data/editor/edited.toml.recovery",
               {"old", "theirs", std::nullopt},
               std::nullopt,
               {{"/data/editor/edited.toml.recovery.bad", "theirs"}}},
        // Nothing another tab wrote is lost: only its removal is undone.
        ByName{"removed_there_written_here",
               "/data/editor/edited.toml.recovery",
               {"old", std::nullopt, "mine"},
               "mine",
               {}},
        ByName{"written_there_alone", "/data/editor/edited.toml", {"old", "theirs", "old"}, "theirs", {}},
        ByName{"the_same_in_both", "/data/editor/edited.toml", {"old", "same", "same"}, "same", {}},
        ByName{"unchanged_there", "/data/editor/edited.toml", {"old", "old", "mine"}, "mine", {}}),
    [](const testing::TestParamInfo<ByName>& info) { return std::string(info.param.label); });

// ---- the attempts' history ---------------------------------------------------

player_data::Attempt wholeRun(const std::string& time, bool finished) {
  player_data::Attempt run;
  run.date = "2027-01-04T" + time + "Z";
  run.finished = finished;
  run.stage = finished ? 3 : 2;
  run.time = finished ? 900 : 450;
  run.splits = {0, 300, finished ? std::optional<long>(600) : std::nullopt};
  return run;
}

player_data::Attempt stageAlone(const std::string& time, int stage, long passes) {
  player_data::Attempt run;
  run.date = "2027-01-04T" + time + "Z";
  run.alone = stage;
  run.stage = stage;
  run.finished = true;
  run.time = passes;
  return run;
}

// history.json as one store keeps it after these attempts, in this order.
Version historyAfter(const std::vector<player_data::Attempt>& attempts) {
  TempDir dir;
  player_data::HistoryStore store(dir.path("level"), kNothingSaid);
  for (const player_data::Attempt& attempt : attempts) EXPECT_TRUE(store.keep(attempt).written);
  return attempts.empty() ? std::nullopt : fileIn(dir.path("level/history.json"));
}

player_data::History historyIn(const Version& text) {
  player_data::History history;
  std::optional<std::int64_t> newer;
  EXPECT_EQ(player_data::parseHistory(text.value_or(""), history, newer), "");
  return history;
}

struct Histories {
  const char* label;
  std::vector<player_data::Attempt> read, theirs, mine;
};

void PrintTo(const Histories& c, std::ostream* out) {
  *out << c.label;
}

class HistoriesTest : public testing::TestWithParam<Histories> {};

// Two tabs' attempts merge to what one store keeps of every attempt, by date.
TEST_P(HistoriesTest, EveryAttemptOfEitherTabIsCountedAndListed) {
  const Histories& c = GetParam();
  const auto joined = [](std::vector<player_data::Attempt> a, const std::vector<player_data::Attempt>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::string path = "/data/levels/0123456789abcdef/history.json";
  ASSERT_EQ(data_rules::groupOf(path), std::vector<std::string>{path});
  const data_records::Merged merged = data_rules::merge(
      {path},
      {{historyAfter(c.read), historyAfter(joined(c.read, c.theirs)), historyAfter(joined(c.read, c.mine))}},
      kNoneTaken);
  ASSERT_EQ(merged.kept.size(), 1u);
  EXPECT_TRUE(merged.aside.empty());
  EXPECT_TRUE(merged.said.empty());

  std::vector<player_data::Attempt> all = joined(joined(c.read, c.theirs), c.mine);
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
  EXPECT_EQ(historyIn(merged.kept[0]), historyIn(historyAfter(all)));
}

INSTANTIATE_TEST_SUITE_P(
    History, HistoriesTest,
    testing::Values(Histories{"both_tabs_ended_runs",
                              {wholeRun("08:00:00", true)},
                              {wholeRun("09:00:00", false), stageAlone("09:30:00", 2, 300)},
                              {wholeRun("09:10:00", true), stageAlone("09:20:00", 2, 280)}},
                    Histories{
                        "from_none", {}, {wholeRun("09:00:00", true)}, {stageAlone("09:05:00", 3, 200)}},
                    Histories{"a_stage_best_in_each",
                              {stageAlone("08:00:00", 1, 500)},
                              {stageAlone("09:00:00", 1, 400)},
                              {stageAlone("09:01:00", 1, 450), stageAlone("09:02:00", 2, 100)}}),
    [](const testing::TestParamInfo<Histories>& info) { return std::string(info.param.label); });

TEST(DataRules, AHistoryThatCannotBeMergedLosesWholeOrIsLeftAlone) {
  const std::string path = "/data/history.json";
  const Version base = historyAfter({wholeRun("08:00:00", true)});
  const Version good = historyAfter({wholeRun("08:00:00", true), wholeRun("09:00:00", false)});
  const std::string damaged = "{\"format\": 1, \"attempts\": ";
  const std::string newer = R"({"format": 99})";
  struct Case {
    const char* what;
    Version stored, mine;
    Version kept;
    bool aside;
  };
  for (const Case& c :
       {Case{"damaged there", damaged, good, good, true}, Case{"damaged here", good, damaged, good, true},
        Case{"a newer game's there", newer, good, newer, false}}) {
    SCOPED_TRACE(c.what);
    const data_records::Merged merged = data_rules::merge({path}, {{base, c.stored, c.mine}}, kNoneTaken);
    ASSERT_EQ(merged.kept.size(), 1u);
    EXPECT_EQ(merged.kept[0], c.kept);
    ASSERT_EQ(merged.aside.size(), c.aside ? 1u : 0u);
    if (c.aside) {
      EXPECT_EQ(merged.aside[0].bytes, damaged);
    }
    EXPECT_EQ(merged.said.size(), 1u);
  }
}

TEST(DataRules, ABestAndItsRecordingAreOneGroupInTheirFolder) {
  const std::vector<std::string> level = {"/data/levels/0123456789abcdef/bests.json",
                                          "/data/levels/0123456789abcdef/best-run.txt"};
  EXPECT_EQ(data_rules::groupOf(level[0]), level);
  EXPECT_EQ(data_rules::groupOf(level[1]), level);
  EXPECT_EQ(data_rules::groupOf("/data/best-run.txt"), kBestsGroup);
  // A name the table keys by is the whole name, not a part of one.
  EXPECT_EQ(data_rules::groupOf("/data/bests.json.bad"), std::vector<std::string>{"/data/bests.json.bad"});
  // Every file is in one row at most.
  std::set<std::string> named;
  for (const data_rules::Rule& rule : data_rules::rules())
    for (const std::string_view name : rule.names)
      EXPECT_TRUE(named.insert(std::string(name)).second) << name;
}

}  // namespace
