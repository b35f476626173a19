#pragma once
// A run without practice tools that reached the goal, as the personal bests
// keep it: its splits, and its recording, which replays straight (with
// --replay) from the title to that goal and feeds the ghost its play.

#include <string>
#include <vector>

#include "app/player_data.h"
#include "app/practice.h"
#include "app/timeline.h"
#include "platform/input.h"

namespace best_run {

// The run's splits and total, as the store takes them.
player_data::Run splitsOf(const RunClock& run);

// The input script of the timeline's passes up to the run's goal, with the
// recorder's header, equal passes in one line.
std::string recordingOf(const RunClock& run, const Timeline& timeline);

// The inputs of the recording's play, from its first pass of play to the
// goal (the last total + 1 passes): what a ghost is fed. None when the
// recording does not parse or is shorter than that.
std::vector<platform::PassInput> playOf(const std::string& recording, long total);

}  // namespace best_run
