#pragma once
// What the window draws over the game: the speedrun timer with its splits,
// the inputs, and what the practice mode is doing. Drawn on the host's
// overlay, never on the game's picture, so traces and --screenshot stay the
// game's.

#include <array>
#include <optional>
#include <string>

#include "app/practice/run_clock.h"
#include "platform/canvas.h"
#include "platform/input.h"

namespace overlay {

// A time of `passes` passes (60 a second) as m:ss.cc.
std::string clockText(long passes);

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

// Bottom left: the keys and buttons held (lit), the cursor's place, the pass.
void drawInput(platform::Canvas& canvas, const platform::PassInput& input, long pass);

// Top right, under the timer: the level played, when it is not the original.
void drawLevel(platform::Canvas& canvas, const std::string& title);

// Top left: the practice mode's line, when it has one.
void drawStatus(platform::Canvas& canvas, const std::string& status);

}  // namespace overlay
