#pragma once
// What a split timer (LiveSplit, through its command server) is told of the
// runs, derived from the run's clock: the timer started on the pass play
// starts, a split on the pass each stage begins and on the goal's, its game
// time set to the passes of the picture shown, and a reset when a
// play-through ends unfinished or the next one starts. The game time is
// held (pausegametime) and only ever set, so the timer shows the game's own
// time, also in slow motion, paused, stepped or rewound. The link to the
// timer (platform/os/split_server.h) sends the commands; the desktop and
// the page tell the same.

#include <string>
#include <vector>

#include "app/practice/run_clock.h"

namespace split_timer {

// What the timer at the other end has been told, on one connection.
struct Told {
  bool anything = false;     // false: nothing yet, and the timer may be in any state
  long playStart = -1;       // the play-through it times (RunClock::playStart), -1 for none
  std::vector<long> splits;  // the game times of its splits, in passes
  long gameTime = -1;        // the game time it shows, -1 until set
};

// The game times of the splits a run's clock has: stage 2 begun, stage 3
// begun, the goal; as many as it reached.
std::vector<long> splitsOf(const RunClock& clock);

// The commands that bring the timer from what it was told to the clock as
// the picture of pass `shownPass` shows it, in order; `told` follows.
std::vector<std::string> commands(Told& told, const RunClock& clock, long shownPass);

// Whether the moment a command reaches the timer counts: the timer's real
// time is taken then (a start, a split, a reset). A game time set says its
// own time, and may come a frame later.
bool atOnce(const std::string& command);

// A game time of `passes` passes as the timer reads one, H:MM:SS.fffffff:
// to the nearest of its 100 ns ticks, so that its hundredths are the game's.
std::string gameTime(long passes);

}  // namespace split_timer
