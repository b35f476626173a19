// The practice keys in a real window, pressed as a person presses them, seen
// through the game's live trace: each pass that runs is a line, numbered by
// its place on the timeline.

#include <gtest/gtest.h>

#include <functional>

#include "tests/e2e/real_window.h"

namespace {

using e2e::json;
using e2e::kPatience;
using e2e::sleepMs;

class PracticeWindow : public e2e::RealWindow {
 protected:
  // The pass number of the last line so far.
  long lastPass() {
    const json last = trace->waitFor([](const json&) { return true; }, kPatience, trace->count() - 1);
    return last.is_null() ? -1 : last["pass"].get<long>();
  }
  // Presses a key (xdotool's name for it) and waits for the game to have
  // taken it: a few more frames, which a paused game shows without passes.
  void press(const std::string& key) {
    x.run("xdotool key " + key);
    sleepMs(300);
  }
  // Sends a key and waits for the first pass after it whose number `want`
  // accepts (the game takes the key a few passes after it is sent); gives
  // that number, -1 when none comes.
  long keyThenPassWhere(const std::string& key, const std::function<bool(long)>& want) {
    const long from = trace->count();
    x.run("xdotool " + key);
    const json pass =
        trace->waitFor([&](const json& p) { return want(p["pass"].get<long>()); }, kPatience, from);
    return pass.is_null() ? -1 : pass["pass"].get<long>();
  }
  // Sends a key and gives the pass the timeline jumps to: the first line
  // after it that does not follow the line before; -1 when none comes.
  long keyThenJump(const std::string& key) {
    const long from = trace->count();
    long previous = lastPass();
    x.run("xdotool " + key);
    const json pass = trace->waitFor(
        [&](const json& p) {
          const long number = p["pass"].get<long>();
          const bool jumped = number != previous + 1;
          previous = number;
          return jumped;
        },
        kPatience, from);
    return pass.is_null() ? -1 : pass["pass"].get<long>();
  }
};

TEST_F(PracticeWindow, EveryPracticeKeyDoesWhatItSays) {
  window = start({"--practice", "--rewind-pause", "0"});
  ASSERT_NE(window, 0u) << "no window appeared" << report();
  ASSERT_TRUE(x.activate(window, kPatience)) << "the window could not be activated" << report();
  ASSERT_FALSE(holdUntil("Return", e2e::playing).is_null()) << "Enter did not start play" << report();
  ASSERT_TRUE(trace->waitForCount(trace->count() + 60, kPatience)) << report();

  // P pauses: no pass runs however long it stands; N runs exactly one.
  press("p");
  ASSERT_TRUE(trace->waitForQuiet(1, kPatience)) << "passes kept coming while paused" << report();
  const long paused = trace->count();
  const long pausedAt = lastPass();
  press("n");
  ASSERT_TRUE(trace->waitForCount(paused + 1, kPatience)) << "N ran no pass" << report();
  sleepMs(500);
  EXPECT_EQ(trace->count(), paused + 1) << "N ran more than one pass" << report();
  EXPECT_EQ(lastPass(), pausedAt + 1);

  // Shift+1 saves; later, 1 loads: the timeline goes back to the saved pass.
  press("shift+1");
  press("p");
  ASSERT_TRUE(trace->waitForCount(paused + 60, kPatience)) << "P did not go on" << report();
  const long beforeLoad = lastPass();
  // The first pass after the load is the one the saved state had next.
  const long afterLoad = keyThenPassWhere("key 1", [&](long pass) { return pass < beforeLoad; });
  EXPECT_GT(beforeLoad, pausedAt + 30);
  EXPECT_EQ(afterLoad, pausedAt + 2) << "1 did not load the saved state" << report();
  // Backspace undoes the load: back to where the game was when 1 was pressed.
  ASSERT_TRUE(trace->waitForCount(trace->count() + 30, kPatience)) << report();
  EXPECT_GE(keyThenJump("key BackSpace"), beforeLoad) << "Backspace did not undo the load" << report();

  // R held rewinds: no pass runs forwards meanwhile, and play goes on from earlier.
  ASSERT_TRUE(trace->waitForCount(trace->count() + 60, kPatience)) << report();
  const long beforeRewind = lastPass();
  x.run("xdotool keydown r");
  sleepMs(700);
  EXPECT_GE(keyThenPassWhere("keyup r", [&](long pass) { return pass < beforeRewind - 20; }), 0)
      << "R did not rewind" << report();

  // [ halves the speed: about 30 passes a second, on the window's 60 Hz.
  press("bracketleft");
  const long slowFrom = trace->count();
  const auto slowStart = e2e::Clock::now();
  ASSERT_TRUE(trace->waitForCount(slowFrom + 60, kPatience)) << report();
  const double slowSeconds = e2e::secondsSince(slowStart);
  EXPECT_GT(slowSeconds, 1.6) << "60 passes at 50 % took " << slowSeconds << " s" << report();
  press("bracketright");

  // G goes to the next stage; T restarts it from where it began.
  const long from = trace->count();
  const long stageBegan = keyThenJump("key g");
  const json stage2 =
      trace->waitFor([&](const json& pass) { return pass["pass"] == stageBegan; }, kPatience, from);
  ASSERT_FALSE(stage2.is_null()) << report();
  EXPECT_TRUE(e2e::playing(stage2) && !stage2["game"]["specials"][1]["hidden"].get<bool>())
      << "G did not go to stage 2" << report();
  ASSERT_TRUE(trace->waitForCount(trace->count() + 60, kPatience)) << report();
  EXPECT_EQ(keyThenJump("key t"), stageBegan) << "T did not restart the stage" << report();

  const e2e::ExitStatus closed = close(window);
  EXPECT_TRUE(closed.exitedWith(0)) << "the game " << closed.describe() << report();
}

// A state saved in one practice is there in the next: 1 goes to it at once.
TEST_F(PracticeWindow, ASavedStateIsThereAfterARestart) {
  window = start({"--practice"});
  ASSERT_NE(window, 0u) << "no window appeared" << report();
  ASSERT_TRUE(x.activate(window, kPatience)) << "the window could not be activated" << report();
  ASSERT_FALSE(holdUntil("Return", e2e::playing).is_null()) << "Enter did not start play" << report();
  ASSERT_TRUE(trace->waitForCount(trace->count() + 60, kPatience)) << report();
  press("p");
  ASSERT_TRUE(trace->waitForQuiet(1, kPatience)) << report();
  const long savedAt = lastPass();
  press("shift+1");
  e2e::ExitStatus closed = close(window);
  ASSERT_TRUE(closed.exitedWith(0)) << "the game " << closed.describe() << report();

  window = start({"--practice"});
  ASSERT_NE(window, 0u) << "no window appeared the second time" << report();
  ASSERT_TRUE(x.activate(window, kPatience)) << report();
  ASSERT_FALSE(holdUntil("Return", e2e::playing).is_null()) << report();
  ASSERT_TRUE(trace->waitForCount(trace->count() + savedAt + 60, kPatience)) << report();
  const long afterLoad = keyThenPassWhere("key 1", [&](long pass) { return pass <= savedAt + 1; });
  EXPECT_EQ(afterLoad, savedAt + 1) << "1 did not load the state saved before the restart" << report();
  closed = close(window);
  EXPECT_TRUE(closed.exitedWith(0)) << "the game " << closed.describe() << report();
}

}  // namespace
