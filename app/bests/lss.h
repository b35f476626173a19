#pragma once
// A LiveSplit splits file (.lss) of a level's three stages, for a runner to
// open in LiveSplit as a template: the personal best's split at the end of
// each stage and each stage's best segment, in game time (the passes at 60
// a second), and the attempts counted. The split timer's comparisons then
// start from the bests the game keeps.

#include <string>

#include "app/bests/player_data.h"

namespace lss {

// A count of passes as a splits file writes a time: "00:01:23.4500000", the
// days before it past 24 hours ("1.00:00:00.0000000"), rounded to the 100 ns.
std::string timeText(long passes);

// The file's text. `category`: the category's name (the level's, for one of
// one's own); `attempts`: the whole runs begun, as the history counts them.
std::string splitsFile(const player_data::Bests& bests, long attempts, const std::string& category);

// The names of the file's three segments, stage 1 first.
inline constexpr const char* kSegmentNames[3] = {"Stage 1", "Stage 2", "Stage 3"};

}  // namespace lss
