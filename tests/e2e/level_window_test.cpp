// A level of one's own in a real window, played as a person plays it: its
// name in the window's title, and the run it finishes kept as that level's
// personal best, apart from the original level's.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/e2e/real_window.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using e2e::json;
using e2e::kPatience;
using e2e::RealWindow;

// The three special blocks on one place under the player: falling onto
// them opens every stage and reaches the goal in one landing.
const char* kFall =
    "format = 1\nname = \"Fall\"\nauthor = \"tests\"\nplayer = { x = 100, y = 300 }\n"
    "start = { x = 100, y = 400 }\nrelay = { x = 100, y = 400 }\ngoal = { x = 100, y = 400 }\n"
    "blue_ball = { x = 500, y = 100, vx = -4, vy = 3 }\n";

TEST_F(RealWindow, ALevelsRunIsItsOwnBest) {
  testing_support::writeFile(dir.path("fall.toml"), kFall);
  window = start({"--timer", "--level", dir.path("fall.toml")});
  ASSERT_NE(window, 0u) << "no window appeared" << report();
  EXPECT_EQ(x.netWmName(window), "ヌプレオ - Fall by tests");
  ASSERT_TRUE(x.activate(window, kPatience)) << "the window could not be activated" << report();
  ASSERT_FALSE(holdUntil("Return", e2e::playing).is_null()) << "Enter did not start play" << report();
  // The landing ends the play-through: the title again.
  const json done = trace->waitFor(
      [](const json& pass) { return pass["mode"] == 1 && pass["pass"].get<long>() > 10; }, kPatience);
  ASSERT_FALSE(done.is_null()) << "the run did not reach its goal" << report();
  // Kept in levels/DIGEST (the level's digest, 16 hex digits), not where the original's are.
  const fs::path levels = fs::path(dir.path("data")) / "nupureo" / "levels";
  for (int i = 0; i < 100 && !fs::exists(levels); ++i) e2e::sleepMs(50);
  int kept = 0;
  if (fs::exists(levels))
    for (const auto& entry : fs::directory_iterator(levels)) {
      ++kept;
      EXPECT_EQ(entry.path().filename().string().size(), 16u) << entry.path();
      for (int i = 0; i < 100 && !fs::exists(entry.path() / "best-run.txt"); ++i) e2e::sleepMs(50);
      EXPECT_TRUE(fs::exists(entry.path() / "bests.json")) << entry.path() << report();
      EXPECT_TRUE(fs::exists(entry.path() / "best-run.txt")) << entry.path();
    }
  EXPECT_EQ(kept, 1) << "one level's bests" << report();
  EXPECT_FALSE(fs::exists(levels.parent_path() / "bests.json"))
      << "the original level's bests are not this level's";
  const e2e::ExitStatus closed = close(window);
  EXPECT_TRUE(closed.exitedWith(0)) << "the game " << closed.describe() << report();
}

// Stage practice of stage 1 on the same level: the landing ends the stage
// too, which is kept as the stage's best in the level's history, never as a
// whole run's best; practice without --stage keeps the run as the best.
TEST_F(RealWindow, StagePracticeKeepsTheStagesBestAndNeverAWholeRunsBest) {
  testing_support::writeFile(dir.path("fall.toml"), kFall);
  const fs::path levels = fs::path(dir.path("data")) / "nupureo" / "levels";
  const auto play = [&](const std::vector<std::string>& args) {
    window = start(args);
    ASSERT_NE(window, 0u) << "no window appeared" << report();
    ASSERT_TRUE(x.activate(window, kPatience)) << "the window could not be activated" << report();
    ASSERT_FALSE(holdUntil("Return", e2e::playing).is_null()) << "Enter did not start play" << report();
    const json done = trace->waitFor(
        [](const json& pass) { return pass["mode"] == 1 && pass["pass"].get<long>() > 10; }, kPatience);
    ASSERT_FALSE(done.is_null()) << "the run did not reach its goal" << report();
    EXPECT_TRUE(close(window).exitedWith(0)) << report();
  };
  const auto history = [&]() {
    for (const auto& entry : fs::directory_iterator(levels))
      return json::parse(e2e::fileText((entry.path() / "history.json").string()));
    return json();
  };
  // The runs kept that reached their end: a play begun after the goal may
  // be cut short by the window's closing, and is kept as a reset.
  const auto finished = [](const json& kept, int alone) {
    std::vector<json> runs;
    for (const json& run : kept["runs"])
      if (run["alone"] == alone && run["end"] == "finished") runs.push_back(run);
    return runs;
  };
  play({"--practice", "--stage", "1", "--level", dir.path("fall.toml")});
  ASSERT_TRUE(fs::exists(levels)) << report();
  json kept = history();
  std::vector<json> stage = finished(kept, 1);
  ASSERT_EQ(stage.size(), 1u) << kept.dump(2);
  EXPECT_EQ(stage[0]["practice"], false);
  EXPECT_EQ(kept["stages"][0]["best"], stage[0]["time"]);
  EXPECT_TRUE(finished(kept, 0).empty()) << kept.dump(2);
  EXPECT_EQ(kept["attempts"], 0) << "in stage practice the attempts are the stage's";
  for (const auto& entry : fs::directory_iterator(levels))
    EXPECT_FALSE(fs::exists(entry.path() / "bests.json")) << "stage practice kept a whole run's best";

  play({"--practice", "--level", dir.path("fall.toml")});
  kept = history();
  const std::vector<json> whole = finished(kept, 0);
  ASSERT_EQ(whole.size(), 1u) << kept.dump(2);
  EXPECT_EQ(whole[0]["practice"], false);
  EXPECT_EQ(whole[0]["time"], stage[0]["time"]) << "the level's one landing ends its stage 1 and the run";
  EXPECT_EQ(kept["finished"], 1);
  for (const auto& entry : fs::directory_iterator(levels))
    EXPECT_TRUE(fs::exists(entry.path() / "bests.json")) << "the whole run's best" << report();
}

}  // namespace
