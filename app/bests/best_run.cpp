/*
 * Converts a run into what is stored of it, splits and an input script in which equal passes share
 * a line, and converts stored bests into what the timer compares with.
 */
#include "app/bests/best_run.h"

#include <algorithm>

#include "app/scripts/recorder.h"
#include "app/scripts/script.h"

namespace best_run {

player_data::Run splitsOf(const RunClock& run) {
  return {{run.splits[0], run.splits[1], run.splits[2]}, run.total};
}

std::string recordingOf(const RunClock& run, const Timeline& timeline, const script::RecordedLevel& level) {
  std::string recording = script::recordingStart(level);
  const long end = std::min(timeline.size(), run.playStart + run.total + 1);
  for (long pass = 0; pass < end;) {
    // A stretch longer than kMaxPasses is continued on further lines.
    long same = 1;
    while (pass + same < end && same < script::kMaxPasses && timeline[pass + same] == timeline[pass]) ++same;
    recording += script::runLine(same, timeline[pass]);
    pass += same;
  }
  return recording;
}

overlay::Comparison comparisonOf(const player_data::Bests& bests) {
  overlay::Comparison best;
  if (!bests.best) return best;
  // A run that passes runProblem has 0 as its first split.
  best.splits = {0, bests.best->splits[1], bests.best->splits[2]};
  best.total = bests.best->total;
  return best;
}

}  // namespace best_run
