/*
 * Follows the run being played and turns it into attempts for the history and figures for the
 * timer. afterFrame() measures the timed span with spanOf() and remembers it in open_ while it
 * runs; when it ends, or another run takes its place, keep() dates the attempt and passes it to
 * the store. draw() shows what afterFrame() left in against_, lastStage_ and newStageBest_, so it
 * belongs after it in a frame. end() has to come last, or an attempt still being played is lost.
 */
#include "app/run/attempts.h"

#include <utility>

#include "app/bests/splits.h"
#include "app/practice/overlay.h"

namespace {

// A whole run's splits as the history keeps them: where each stage began.
std::array<std::optional<long>, 3> splitsOf(const RunClock& clock) {
  std::array<std::optional<long>, 3> splits;
  // A run not begun has no splits at all, not even the first stage's 0; a negative split is a
  // stage not reached and stays empty too.
  if (clock.playStart < 0) return splits;
  splits[0] = 0;
  for (std::size_t stage = 1; stage < 3; ++stage)
    if (clock.splits[stage] >= 0) splits[stage] = clock.splits[stage];
  return splits;
}

}  // namespace

Attempts::Attempts(const Settings& settings, std::function<void(const std::string&)> warn,
                   std::function<std::string()> now)
    : settings_(settings), now_(std::move(now)) {
  // Without a folder there is no store: history() then gives null and keep() does nothing.
  if (!settings_.folder.empty()) store_.emplace(settings_.folder, std::move(warn));
}

// splits[n] is where stage n + 1 began, so stage 2 alone runs from splits[1] to splits[2], and
// stage 3 ends at the total as a whole run does. With splits[1] at 1200, splits[2] still negative
// and the clock at 1500, stage 2 is running with a time of 300.
Attempts::Span Attempts::spanOf(const RunClock& clock, int alone, long shownPass) const {
  Span span;
  if (clock.playStart < 0) return span;
  const std::size_t stage = static_cast<std::size_t>(alone);
  const long start = stage <= 1 ? 0 : clock.splits[stage - 1];
  const long end = stage == 0 || stage == 3 ? clock.total : clock.splits[stage];
  span.begun = start >= 0;
  span.running = span.begun && end < 0;
  span.start = start;
  if (span.begun) span.time = (end >= 0 ? end : clock.at(shownPass)) - start;
  return span;
}

void Attempts::keep(const player_data::Attempt& attempt) {
  if (!settings_.keep || !store_) return;
  player_data::Attempt dated = attempt;
  dated.date = now_();
  const player_data::HistoryStore::Kept kept = store_->keep(dated);
  // Only a stage finished alone may change this: a reset or a whole run leaves the last stage's
  // answer as it was.
  if (attempt.alone > 0 && attempt.finished) newStageBest_ = kept.stageBest;
}

void Attempts::afterFrame(Practice& practice, const std::optional<RunClock>& finished,
                          const player_data::Bests* bests) {
  const RunClock& clock = practice.clock();
  const int alone = practice.timedStage();
  const long shown = practice.position() - 1;
  const Span span = spanOf(clock, alone, shown);
  const std::optional<Practice::StageRun> stage = practice.takeFinishedStage();
  // Another run than the one being played, or it stopped before its end:
  // that attempt was reset where it was last seen.
  const bool other = open_ && (open_->playStart != clock.playStart || open_->start != span.start);
  // An attempt that ended by finishing is not kept as a reset here, since the branches below keep
  // it as finished; doing both would count it twice. If it belongs to another run it is kept as a
  // reset even then.
  const bool ended = alone == 0 ? finished.has_value() : stage.has_value();
  if (open_ && (other || (!span.running && !ended))) keep(std::exchange(open_, std::nullopt)->attempt);

  if (alone == 0 && finished) {
    keep({{}, 0, finished->practised, true, 3, finished->total, splitsOf(*finished)});
    open_.reset();
    return;
  }
  if (alone > 0 && stage) {
    lastStage_ = stage;
    keep({{}, alone, stage->practised, true, alone, stage->passes, {}});
    open_.reset();
    return;
  }
  // After a finish playStart is still set, so against_ stays as it was and the finished run goes
  // on being compared with the bests it set out against.
  if (!span.running) {
    // Between runs: what the next is compared with.
    if (clock.playStart < 0) against_ = bests ? *bests : player_data::Bests{};
    return;
  }
  if (!open_) {
    // A new attempt: compared with the bests as they stand now.
    against_ = bests ? *bests : player_data::Bests{};
    newStageBest_ = false;
    lastStage_.reset();
  }
  // Made anew each frame, because a reset is only noticed once the run is gone: what is kept then
  // is the time, stage and splits of the frame before.
  player_data::Attempt attempt{{},
                               alone,
                               alone > 0 ? practice.stageShaped() : clock.practised,
                               false,
                               alone > 0 ? alone : clock.stage(),
                               span.time,
                               alone > 0 ? std::array<std::optional<long>, 3>{} : splitsOf(clock)};
  open_ = Open{clock.playStart, span.start, std::move(attempt)};
}

void Attempts::end() {
  // The exchange empties open_ first, so a second call keeps nothing.
  if (open_) keep(std::exchange(open_, std::nullopt)->attempt);
}

int Attempts::draw(platform::Canvas& canvas, const Practice& practice, const player_data::Bests* bests,
                   bool newBest) const {
  const RunClock& clock = practice.clock();
  const int alone = practice.timedStage();
  const long shown = practice.position() - 1;
  // A recording watched is nobody's attempt: no count is shown for it.
  const player_data::History* kept = settings_.keep ? history() : nullptr;
  // This attempt's number: those kept, and this one while it is played.
  const long playing = open_ ? 1 : 0;
  if (alone > 0) {
    const std::size_t stage = static_cast<std::size_t>(alone - 1);
    const Span span = spanOf(clock, alone, shown);
    overlay::StageView view;
    view.stage = alone;
    view.ended = span.begun && !span.running;
    if (span.begun) view.time = span.time;
    // Once the stage is over its own record answers, as the practice mode may have moved on since.
    view.practised = view.ended && lastStage_ ? lastStage_->practised : practice.stageShaped();
    // Read from history() and not from `kept`, so a recording watched is still compared with the
    // stage's best.
    if (history()) view.best = history()->stageBests[stage];
    if (kept) {
      view.attempts = "attempt " + std::to_string(kept->stageAttempts[stage] + playing) + " of stage " +
                      std::to_string(alone);
    }
    if (bests) view.bestInRuns = bests->segments[stage];
    view.newBest = view.ended && newStageBest_;
    return overlay::drawStageAlone(canvas, view);
  }
  if (!settings_.comparisons) return 0;
  // Compared with against_ and not with `bests`: a run that just finished has already been offered
  // by the time this draws, and a new best would be compared with itself.
  const splits::Progress progress = splits::progressOf(clock, shown);
  overlay::SplitsView view;
  for (int stage = 0; stage < 3; ++stage)
    view.rows[static_cast<std::size_t>(stage)] =
        splits::rowOf(progress, against_.best, against_.segments, stage);
  if (against_.best) view.best = against_.best->total;
  view.sumOfBest = splits::sumOfBest(against_.segments);
  // Before play begins no stage has cost any time, so the best possible is the sum of best itself.
  view.bestPossible =
      clock.playStart >= 0 ? splits::bestPossible(progress, against_.segments) : view.sumOfBest;
  if (kept)
    view.attempts = "attempt " + std::to_string(kept->attempts + playing) + " (" +
                    std::to_string(kept->finished) + " finished)";
  return overlay::drawSplits(canvas, clock, shown, view, newBest);
}
