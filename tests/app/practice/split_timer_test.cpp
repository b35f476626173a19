// What a split timer is told of the runs, from the run's clock: the
// commands frame by frame for a run, for a timer that connects mid-run, and
// for what the practice mode does to the clock; the game time as the timer
// reads it, to the game's hundredths; and the clock a run keeps without the
// practice mode, which is the practice mode's.

#include "app/practice/split_timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/loop/main_loop.h"
#include "app/practice/overlay.h"
#include "app/practice/practice.h"
#include "tests/support/random_play.h"
#include "tests/support/sim.h"

namespace {

using split_timer::gameTime;
using Commands = std::vector<std::string>;

// A run's clock: started on `playStart`, with the splits it reached
// (stage 2, stage 3) and its total (-1: not yet).
RunClock clockOf(long playStart, long stage2 = -1, long stage3 = -1, long total = -1) {
  RunClock clock;
  clock.playStart = playStart;
  clock.splits = {playStart < 0 ? -1 : 0, stage2, stage3};
  clock.total = total;
  return clock;
}

const Commands kStart = {"starttimer", "initgametime", "pausegametime"};

Commands joined(std::initializer_list<Commands> parts) {
  Commands out;
  for (const Commands& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Commands set(long passes) {
  return {"setgametime " + gameTime(passes)};
}

// One frame: the clock as the picture of pass `shown` shows it, and what the timer is told.
struct Frame {
  RunClock clock;
  long shown;
  Commands told;
};

struct Case {
  const char* label;
  std::vector<Frame> frames;  // from a timer just connected
};

TEST(SplitTimer, EachFrameTellsTheTimerWhatChanged) {
  // Play starts on pass 6 (Enter on pass 5); stage 2 begins 144 passes in,
  // stage 3 at 600, the goal at 980.
  const Case cases[] = {
      {"a run from the title to the goal, and the next one",
       {{clockOf(-1), 4, {}},
        // A timer that was told nothing may be timing anything: reset first.
        {clockOf(6), 5, joined({{"reset"}, kStart, set(0)})},
        {clockOf(6), 6, {}},
        {clockOf(6), 7, set(1)},
        {clockOf(6), 8, set(2)},
        {clockOf(6, 144), 150, joined({set(144), {"split"}})},
        {clockOf(6, 144), 151, set(145)},
        {clockOf(6, 144, 600), 606, joined({set(600), {"split"}})},
        {clockOf(6, 144, 600, 980), 986, joined({set(980), {"split"}})},
        // The time stands at the goal's, back on the title too, until the next run.
        {clockOf(6, 144, 600, 980), 990, {}},
        {clockOf(6, 144, 600, 980), 1100, {}},
        // The timer keeps the finished run as it resets.
        {clockOf(1201), 1200, joined({{"reset"}, kStart, set(0)})}}},
      {"Escape before the goal resets; the next run needs no second reset",
       {{clockOf(6), 5, joined({{"reset"}, kStart, set(0)})},
        {clockOf(6), 90, set(84)},
        {clockOf(-1), 91, {"reset"}},
        {clockOf(-1), 120, {}},
        {clockOf(130), 129, joined({kStart, set(0)})}}},
      {"a timer that connects mid-run is brought to where the run is",
       {{clockOf(6, 144, 600), 700,
         joined({{"reset"}, kStart, set(144), {"split"}, set(600), {"split"}, set(694)})}}},
      {"a pause, a slowed frame: no pass ran, nothing is told",
       {{clockOf(6, 144), 300, joined({{"reset"}, kStart, set(144), {"split"}, set(294)})},
        {clockOf(6, 144), 300, {}},
        {clockOf(6, 144), 300, {}},
        {clockOf(6, 144), 301, set(295)}}},
      {"a rewind within a stage sets the time back; past a split, takes the split back",
       {{clockOf(6, 144), 300, joined({{"reset"}, kStart, set(144), {"split"}, set(294)})},
        {clockOf(6, 144), 200, set(194)},
        {clockOf(6), 140, joined({{"unsplit"}, set(134)})},
        {clockOf(6, 144), 150, joined({set(144), {"split"}})}}},
      {"a load into the same run elsewhere: the splits it did not reach are taken back, its own made",
       {{clockOf(6, 144, 600, 980), 986,
         joined({{"reset"}, kStart, set(144), {"split"}, set(600), {"split"}, set(980), {"split"}})},
        {clockOf(6, 144, 590), 700, joined({{"unsplit", "unsplit"}, set(590), {"split"}, set(694)})}}},
      {"a load into another play-through, or a rewind past the start",
       {{clockOf(6, 144), 300, joined({{"reset"}, kStart, set(144), {"split"}, set(294)})},
        // Its splits the same as the run before's, in another run: made again.
        {clockOf(2006, 144), 2400, joined({{"reset"}, kStart, set(144), {"split"}, set(394)})},
        {clockOf(-1), 2000, {"reset"}}}},
      {"a level whose stages 2 and 3 begin on one pass: two splits",
       {{clockOf(6), 5, joined({{"reset"}, kStart, set(0)})},
        {clockOf(6, 200, 200), 206, joined({set(200), {"split"}, {"split"}})}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    split_timer::Told told;
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      const Frame& f = c.frames[i];
      EXPECT_EQ(split_timer::commands(told, f.clock, f.shown), f.told);
      EXPECT_EQ(told.splits, split_timer::splitsOf(f.clock)) << "the timer follows the clock";
    }
  }
}

TEST(SplitTimer, TheGameTimeIsTheTimersToATickAndTheGamesToAHundredth) {
  const struct {
    long passes;
    const char* text;
  } cases[] = {
      {0, "0:00:00.0000000"},
      {1, "0:00:00.0166667"},
      {2, "0:00:00.0333333"},
      {3, "0:00:00.0500000"},
      {59, "0:00:00.9833333"},
      {60, "0:00:01.0000000"},
      {3599, "0:00:59.9833333"},
      {3600, "0:01:00.0000000"},
      {216000, "1:00:00.0000000"},
      {216001, "1:00:00.0166667"},
      {2160000 + 61, "10:00:01.0166667"},
  };
  for (const auto& c : cases) EXPECT_EQ(gameTime(c.passes), c.text) << c.passes << " passes";
  // The minutes, seconds and hundredths the timer shows (it cuts its ticks
  // to them) are the game's timer's, pass for pass.
  for (long passes = 0; passes < 100000; ++passes) {
    const std::string text = gameTime(passes);
    const std::size_t first = text.find(':');
    const long minutes = std::stol(text.substr(0, first)) * 60 + std::stol(text.substr(first + 1, 2));
    const std::string shown = std::to_string(minutes) + ":" + text.substr(first + 4, 5);
    ASSERT_EQ(shown, overlay::clockText(passes)) << passes << " passes: " << text;
  }
}

// The clock a run keeps pass by pass without the practice mode (as the
// split timer's link keeps it) is the practice mode's, through random play
// that goes into every stage, back to the title and into play again.
TEST(SplitTimer, ARunsClockWithoutThePracticeModeIsThePracticeModes) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<platform::PassInput> inputs = testing_support::randomPlay(seed, 8000);
    testing_support::FakeHost host, practiceHost;
    testing_support::InputList list(inputs), practiceList(inputs);
    testing_support::FixedInput unused;
    MainLoop alone(host, host.drawn, list, testing_support::testImages(), texts::kJapanese);
    MainLoop looped(practiceHost, practiceHost.drawn, unused, testing_support::testImages(),
                    texts::kJapanese);
    Practice practice(looped, practiceHost, practiceList, practiceHost.drawn, PracticeSettings{});
    RunClock clock;
    int runs = 0, splits = 0;
    for (;;) {
      const bool playBefore = alone.mode() == Mode::Play;
      if (!alone.runPass()) break;
      clock.follow(playBefore, alone.mode() == Mode::Play, alone.game() ? &*alone.game() : nullptr,
                   alone.passes());
      ASSERT_TRUE(practice.frame().alive);
      ASSERT_EQ(clock, practice.clock()) << "pass " << alone.passes() - 1;
      runs += clock.playStart == alone.passes();
      splits += clock.splits[1] == alone.passes() - 1 - clock.playStart;
    }
    EXPECT_GT(runs, 1) << "more than one play-through";
    EXPECT_GT(splits, 0) << "stage 2 reached";
  }
}

}  // namespace
