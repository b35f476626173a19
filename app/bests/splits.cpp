/*
 * Compares a run with the personal best and the best segments, in passes. Both progressOf
 * overloads turn their source into the same Progress, a live clock or a finished run, so the code
 * after them treats the two alike. rowOf and bestPossible work from that and stageNow, and report
 * prints a rowOf for each stage. They rely on the ends being filled in order, with no gap before a
 * filled one. Nothing is kept between calls.
 */
#include "app/bests/splits.h"

#include <algorithm>

#include "app/practice/overlay.h"

namespace splits {

namespace {

// The run's time where stage `stage` began: 0 for the first.
std::optional<long> startOf(const Progress& run, int stage) {
  // Has a value only when the stage before is over, so callers dereference it just for a stage
  // that has ended or is being played.
  return stage == 0 ? std::optional<long>(0) : run.ends[static_cast<std::size_t>(stage - 1)];
}

// The sum of the best segments of stages `from` to `to`; none when one has none.
std::optional<long> sumOf(const Segments& best, int from, int to) {
  long sum = 0;
  for (int stage = from; stage <= to; ++stage) {
    if (!best[static_cast<std::size_t>(stage)]) return std::nullopt;
    sum += *best[static_cast<std::size_t>(stage)];
  }
  return sum;
}

std::string passesText(long passes) {
  return overlay::clockText(passes) + " (" + std::to_string(passes) + ")";
}

}  // namespace

Progress progressOf(const RunClock& clock, long shownPass) {
  Progress run;
  if (clock.playStart < 0) return run;
  for (std::size_t stage = 0; stage < 3; ++stage) {
    const long end = stage < 2 ? clock.splits[stage + 1] : clock.total;
    // Stopping at the first stage without an end keeps the filled ends an unbroken prefix, which
    // stageNow counts.
    if (end < 0) break;
    run.ends[stage] = end;
  }
  run.now = clock.at(shownPass);
  return run;
}

Progress progressOf(const player_data::Run& run) {
  // splits[0] is the start of play, not an end, so the ends begin at splits[1].
  return Progress{{run.splits[1], run.splits[2], run.total}, run.total};
}

int stageNow(const Progress& run) {
  int stage = 0;
  while (stage < 3 && run.ends[static_cast<std::size_t>(stage)]) ++stage;
  return stage;
}

std::optional<long> sumOfBest(const Segments& best) {
  return sumOf(best, 0, 2);
}

std::optional<long> bestPossible(const Progress& run, const Segments& best) {
  const int stage = stageNow(run);
  if (stage == 3) return run.ends[2];
  const std::optional<long> current = best[static_cast<std::size_t>(stage)];
  const std::optional<long> after = stage == 2 ? std::optional<long>(0) : sumOf(best, stage + 1, 2);
  if (!current || !after) return std::nullopt;
  const long start = *startOf(run, stage);
  // With start 600, a best segment of 300 and 500 for what follows, the result is 1400 while now
  // is at most 900; at now 1000 the stage has already taken 400, and it becomes 1500.
  return start + std::max(*current, run.now - start) + *after;
}

Row rowOf(const Progress& run, const std::optional<player_data::Run>& best, const Segments& segments,
          int stage) {
  Row row;
  const std::size_t at = static_cast<std::size_t>(stage);
  std::optional<long> bestSplit;
  if (best) bestSplit = at < 2 ? best->splits[at + 1] : best->total;
  const std::optional<long> sumSplit = sumOf(segments, 0, stage);
  row.split = run.ends[at];
  if (row.split) {
    row.segment = *row.split - *startOf(run, stage);
    if (bestSplit) row.vsBest = *row.split - *bestSplit;
    if (sumSplit) row.vsSumOfBest = *row.split - *sumSplit;
    // Equalling the best segment is not gold; it takes at least one pass less.
    row.gold = !segments[at] || *row.segment < *segments[at];
    return row;
  }
  // A stage not yet reached gets an empty row.
  if (stageNow(run) != stage) return row;
  // Being played: said only once it is behind, as a runner's timer does.
  if (bestSplit && run.now > *bestSplit) row.vsBest = run.now - *bestSplit;
  if (sumSplit && run.now > *sumSplit) row.vsSumOfBest = run.now - *sumSplit;
  row.live = row.vsBest || row.vsSumOfBest;
  return row;
}

std::string report(const Progress& run, const player_data::Bests& bests) {
  std::string text;
  for (int stage = 0; stage < 3; ++stage) {
    const Row row = rowOf(run, bests.best, bests.segments, stage);
    text += "stage " + std::to_string(stage + 1) + "  ";
    if (!row.split) {
      text += stageNow(run) == stage ? "unfinished at " + passesText(run.now) + "\n" : "not reached\n";
      continue;
    }
    text += passesText(*row.split);
    if (bests.best)
      text += "  personal best " +
              overlay::clockText(*progressOf(*bests.best).ends[static_cast<std::size_t>(stage)]) + " " +
              overlay::signedClock(*row.vsBest);
    text += "  stage " + overlay::clockText(*row.segment);
    // A row is also gold where the stage had no best segment, but the word is printed only beside
    // one.
    if (const std::optional<long> segment = bests.segments[static_cast<std::size_t>(stage)])
      text += "  best " + overlay::clockText(*segment) + " " + overlay::signedClock(*row.segment - *segment) +
              (row.gold ? " gold" : "");
    text += "\n";
  }
  if (const std::optional<long> sum = sumOfBest(bests.segments))
    text += "sum of best " + passesText(*sum) + "\n";
  if (!bests.best) text += "no personal best of this level to compare with\n";
  return text;
}

}  // namespace splits
