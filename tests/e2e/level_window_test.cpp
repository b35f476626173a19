// A level of one's own in a real window, played as a person plays it: its
// name in the window's title, and the run it finishes kept as that level's
// personal best, apart from the original level's.

#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace
