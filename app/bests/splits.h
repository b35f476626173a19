#pragma once
// What runners read beside their splits: each stage's split against the
// personal best's and against the sum of the best segments up to it, gold
// for a stage faster than its best segment, the sum of best, and the best
// time the run in progress can still reach. All in passes (1/60 s).
//
// A stage is a segment here: stage 1 ends on the pass stage 2 begins,
// stage 2 on the pass stage 3 begins, stage 3 at the goal. Its split is
// the run's time there.

#include <array>
#include <optional>
#include <string>

#include "app/bests/player_data.h"
#include "app/practice/run_clock.h"

namespace splits {

// The best segment of each stage, none for a stage that has none.
using Segments = std::array<std::optional<long>, 3>;

// Where a run stands: its split at the end of each stage (none while the
// stage is not over; a stage ends only after the one before it) and its
// time now.
struct Progress {
  std::array<std::optional<long>, 3> ends;
  long now = 0;
};

// The clock's run as it stands at the picture of pass `shownPass`.
Progress progressOf(const RunClock& clock, long shownPass);
// A finished run: every stage over, the time its total.
Progress progressOf(const player_data::Run& run);

// The stage (0 to 2) being played; 3 once the goal is reached.
int stageNow(const Progress& run);

// The sum of the best segments; none while a stage has none.
std::optional<long> sumOfBest(const Segments& best);

// The best time the run can still reach: its split where the stage being
// played began, that stage at its best segment (or at its time so far, when
// that is longer already) and the stages after it at theirs; the total once
// the goal is reached; none while a stage still to play has no best segment.
std::optional<long> bestPossible(const Progress& run, const Segments& best);

// One stage's line beside the splits.
struct Row {
  std::optional<long> split;        // the run's time at the stage's end
  std::optional<long> segment;      // the stage's own time
  std::optional<long> vsBest;       // split less the personal best's split there
  std::optional<long> vsSumOfBest;  // split less the best segments' sum up to there
  bool gold = false;                // the stage beat its best segment (or had none)
  // The stage is being played and is behind already: the differences are
  // the time now less the comparisons', growing until the stage ends.
  bool live = false;
  bool operator==(const Row&) const = default;
};

// Stage `stage` (0 to 2) of the run against the personal best and the best segments.
Row rowOf(const Progress& run, const std::optional<player_data::Run>& best, const Segments& segments,
          int stage);

// The splits of a run as --verify prints them: a line a stage with its
// split (or where the run stopped, or that it never got there), and against
// the personal best's split and the best segment when there are; then the
// sum of best, or that there is no personal best.
std::string report(const Progress& run, const player_data::Bests& bests);

}  // namespace splits
