#pragma once
// A run's attempts, as the window plays them: each run that ends (at the
// goal, or reset: back to the title, another run loaded or begun, the window
// closed) is kept in the level's history with the date the shell's clock
// gives; and what the timer shows of them: with --comparisons the splits
// against the personal best and the sum of best, gold stages, the best
// possible time and the attempt; in stage practice (--practice --stage N)
// the stage timed alone against its own best. In stage practice the
// attempts kept are the stage's; otherwise whole runs'.

#include <functional>
#include <optional>
#include <string>

#include "app/bests/history.h"
#include "app/bests/player_data.h"
#include "app/practice/practice.h"
#include "app/practice/run_clock.h"
#include "platform/canvas.h"

class Attempts {
 public:
  struct Settings {
    std::string folder;        // the level's bests folder
    bool keep = false;         // runs played here, not a recording watched: they are kept
    bool comparisons = false;  // --comparisons
  };
  Attempts(const Settings& settings, std::function<void(const std::string&)> warn,
           std::function<std::string()> now = player_data::dateNow);

  // After each frame of the practice mode: the whole run that reached the
  // goal in it (taken from the practice mode), and the personal bests as
  // they stand (none without a store). Takes the stage the practice mode
  // timed alone, when it ended.
  void afterFrame(Practice& practice, const std::optional<RunClock>& finished,
                  const player_data::Bests* bests);
  // The run is over (the window closed, the input ran out): an attempt
  // being played ends as a reset.
  void end();

  // Draws the runners' timer or the stage alone's over the game, when one
  // is wanted: the lines it took; 0 when the plain timer is to be drawn.
  // `newBest`: the run that just finished is the new personal best.
  int draw(platform::Canvas& canvas, const Practice& practice, const player_data::Bests* bests,
           bool newBest) const;

  // What the level's history holds, none when it is not kept.
  const player_data::History* history() const { return store_ ? &store_->history() : nullptr; }

 private:
  // The attempt being played, as last seen.
  struct Open {
    long playStart = -1;  // which run it is, with its stage's start
    long start = 0;       // where the span timed began, in the run's time
    player_data::Attempt attempt;
  };
  // The span timed: the whole run, or the stage alone.
  struct Span {
    bool begun = false;    // on this run
    bool running = false;  // begun and not over
    long start = 0;        // in the run's time
    long time = 0;         // so far, or in all once over
  };
  Span spanOf(const RunClock& clock, int alone, long shownPass) const;
  void keep(const player_data::Attempt& attempt);

  Settings settings_;
  std::function<std::string()> now_;
  std::optional<player_data::HistoryStore> store_;
  std::optional<Open> open_;
  player_data::Bests against_;  // the bests when the attempt began: what it is compared with
  std::optional<Practice::StageRun> lastStage_;
  bool newStageBest_ = false;  // the last stage timed alone was the stage's new best
};
