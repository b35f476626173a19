#pragma once
// A run without practice tools that reached the goal, as the personal bests
// keep it: its splits, and its recording, which replays straight (with
// --replay) from the title to that goal and feeds the ghost its play (see
// player_data::Store::play()).

#include <string>

#include "app/bests/player_data.h"
#include "app/practice/overlay.h"
#include "app/practice/run_clock.h"
#include "app/practice/timeline.h"
#include "app/scripts/recorder.h"

namespace best_run {

// The run's splits and total, as the store takes them.
player_data::Run splitsOf(const RunClock& run);

// The input script of the timeline's passes up to the run's goal, with the
// recorder's header, equal passes in one line.
// `level`: the level played, as a recording names it (none: the original).
std::string recordingOf(const RunClock& run, const Timeline& timeline,
                        const script::RecordedLevel& level = {});

// What the timer shows beside its splits: the best run's.
overlay::Comparison comparisonOf(const player_data::Bests& bests);

}  // namespace best_run
