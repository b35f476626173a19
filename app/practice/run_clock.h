#pragma once
// The speedrun clock of a run in the practice mode and its overlays, and
// the words the practice line shows for a speed.

#include <array>
#include <string>

#include "game/fields.h"
#include "game/game.h"

// The speedrun clock, counted in passes: 0 on the pass play starts.
struct RunClock {
  long playStart = -1;                    // the number of the first pass of play; -1 on the title
  std::array<long, 3> splits{0, -1, -1};  // from playStart to the pass each stage began on
  long total = -1;                        // to the pass the goal was reached on
  bool practised = false;                 // a practice tool shaped the run: never a personal best

  bool operator==(const RunClock&) const = default;

  static constexpr auto fields() {
    using namespace record;
    return std::tuple(field("playStart", &RunClock::playStart), field("splits", &RunClock::splits),
                      field("total", &RunClock::total), field("practised", &RunClock::practised));
  }
  // The stage being played (1 to 3), 0 on the title.
  int stage() const;
  // What each pass of the loop does to the clock, `position` being the
  // passes run once it ran. Play began on it: a new run, from the pass after.
  void begin(long position);
  // The title before the goal (Escape, a fall): no run.
  void leftPlay();
  // A pass of play: a split for each stage it began, the total when it
  // reached the goal (true then, once).
  void stagesBegun(const Game& game, long position);
  bool goalReached(const Game& game, long position);
  // All of that for a pass that began in play or not and ended in play or
  // not, with `game` (nullptr for none) after it: for a run that nothing
  // takes back (the practice mode takes the steps itself).
  void follow(bool playBefore, bool play, const Game* game, long position);
  // The time shown with the picture of pass `pass`: passes since play
  // started (0 on the title's last pass, the total once the goal is reached).
  long at(long pass) const;
};
static_assert(record::listsEachMemberOnce<RunClock>());

// The stage a game is on: the pattern of its special blocks.
int stageOf(const Game& game);

// A speed as the practice line shows it: "50 %", "12.5 %".
std::string speedText(int framesPerPass);
