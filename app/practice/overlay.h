#pragma once
// What the window draws over the game: the speedrun timer with its splits,
// the inputs, and what the practice mode is doing. Drawn on the host's
// overlay, never on the game's picture, so traces and --screenshot stay the
// game's.

#include <array>
#include <optional>
#include <string>

#include "app/bests/splits.h"
#include "app/practice/run_clock.h"
#include "platform/canvas.h"
#include "platform/input.h"

namespace overlay {

// A time of `passes` passes (60 a second) as m:ss.cc.
std::string clockText(long passes);
// A difference of passes, signed: "+0:01.25", "-0:00.50".
std::string signedClock(long passes);

// The personal bests to show beside the splits: the best run's split at the
// start of stages 2 and 3 and its total.
struct Comparison {
  std::array<std::optional<long>, 3> splits;  // [0] unused: every run starts at 0
  std::optional<long> total;
};

// Top right: the time of the shown pass and the pass count, then a line a
// stage with its split, and the best's beside it.
// `newBest`: the run that just finished is the new personal best.
void drawTimer(platform::Canvas& canvas, const RunClock& clock, long shownPass, const Comparison& best,
               bool newBest = false);

// The timer as runners read it (--comparisons), in place of drawTimer's
// splits: beside each stage's split the differences from the personal
// best's and from the sum of the best segments up to it (gold: faster than
// the stage's best segment), then the personal best, the sum of best, the
// best possible time and the attempt.
struct SplitsView {
  std::array<splits::Row, 3> rows;
  std::optional<long> best, sumOfBest, bestPossible;
  std::string attempts;  // "attempt 12 (3 finished)"; "" when none are kept
};
// Returns how many lines it took.
int drawSplits(platform::Canvas& canvas, const RunClock& clock, long shownPass, const SplitsView& view,
               bool newBest);

// Stage practice's timer: the stage timed alone against its own best and
// against its best segment in whole runs.
struct StageView {
  int stage = 1;
  std::optional<long> time;  // none before the stage began on this play
  bool ended = false;
  bool practised = false;          // a practice tool shaped it
  std::optional<long> best;        // of the stage timed alone
  std::optional<long> bestInRuns;  // the stage's best segment in whole runs
  std::string attempts;            // "attempt 4 of stage 2"; "" when none are kept
  bool newBest = false;            // it ended as the stage's new best
};
// Returns how many lines it took.
int drawStageAlone(platform::Canvas& canvas, const StageView& view);

// Bottom left: the keys and buttons held (lit), the cursor's place, the pass.
void drawInput(platform::Canvas& canvas, const platform::PassInput& input, long pass);

// Top right, under the timer (on its line `line`): the level played, when it
// is not the original.
void drawLevel(platform::Canvas& canvas, const std::string& title, int line = 5);

// Top left: the practice mode's line, when it has one.
void drawStatus(platform::Canvas& canvas, const std::string& status);

}  // namespace overlay
