// What runners read beside their splits, over a table of runs and bests:
// the sum of best, the best possible time, gold stages and the differences
// from the personal best and the sum of best, with no personal best and
// with a stage that has no best segment among them.

#include "app/bests/splits.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace splits {
// Failures show rows as numbers.
void PrintTo(const Row& row, std::ostream* out) {
  // An absent value prints as "-", so a failure tells it from a real 0, which the last case of the
  // table has as both a split and a segment.
  const auto shown = [](const std::optional<long>& n) { return n ? std::to_string(*n) : std::string("-"); };
  *out << "split " << shown(row.split) << ", segment " << shown(row.segment) << ", vs best "
       << shown(row.vsBest) << ", vs sum " << shown(row.vsSumOfBest) << (row.gold ? ", gold" : "")
       << (row.live ? ", live" : "");
}
}  // namespace splits

namespace {

using splits::Progress;
using splits::Row;
using splits::Segments;

constexpr std::nullopt_t kNone = std::nullopt;

// A personal best of 300, 400 and 280 passes a stage, and best segments of
// 290, 390 and 270 (faster than the best's own, from other runs): 950 in all.
const player_data::Run kBest{{0, 300, 700}, 980};
// Lengths of single stages, while kBest holds times from the start of the run. Added up they give
// 290, 680 and 950, the marks that vsSumOfBest is measured from.
const Segments kSegments{290, 390, 270};

struct Case {
  const char* what;
  Progress run;
  std::optional<player_data::Run> best;
  Segments segments;
  // Absent as soon as one segment is absent; a segment of 0 counts as present, so {3, 0, 0} sums
  // to 3.
  std::optional<long> sumOfBest;
  // Finished stages count as run, and the stage in progress counts as the larger of its best
  // segment and the time already spent in it. At 750 with stage 1 ended at 310, stage 2 has taken
  // 440 against 390, so the result is 310 + 440 + 270. Only the stages still to be finished need a
  // best segment.
  std::optional<long> bestPossible;
  // Filled by position: split, segment, vsBest, vsSumOfBest, gold, live. A running stage has no
  // split or segment, and each difference appears only once the clock is past that mark: at 690
  // stage 2 is 10 over 680 but still under the 700 of the personal best. With neither difference
  // the row stays empty and not live.
  std::vector<Row> rows;  // stage 1 to 3
};

TEST(Splits, SumOfBestBestPossibleGoldAndTheDifferencesOverATable) {
  const Case cases[] = {
      {"no personal best: every stage done is gold, nothing to compare",
       {{310, 700, kNone}, 800},
       kNone,
       {},
       kNone,
       kNone,
       {{310, 310, kNone, kNone, true, false}, {700, 390, kNone, kNone, true, false}, {}}},
      {"on the title: the best possible is the sum of best",
       {{}, 0},
       kBest,
       kSegments,
       950,
       950,
       {{}, {}, {}}},
      {"stage 2 ahead of both: nothing said of it yet",
       {{310, kNone, kNone}, 500},
       kBest,
       kSegments,
       950,
       310 + 390 + 270,
       {{310, 310, 10, 20, false, false}, {}, {}}},
      {"stage 2 behind both: the differences grow with it",
       {{310, kNone, kNone}, 750},
       kBest,
       kSegments,
       950,
       310 + 440 + 270,
       {{310, 310, 10, 20, false, false}, {kNone, kNone, 50, 70, false, true}, {}}},
      {"behind the sum of best only",
       {{310, kNone, kNone}, 690},
       kBest,
       kSegments,
       950,
       310 + 390 + 270,
       {{310, 310, 10, 20, false, false}, {kNone, kNone, kNone, 10, false, true}, {}}},
      {"finished: gold where faster than the best segment, not where equal",
       {{280, 660, 930}, 930},
       kBest,
       kSegments,
       950,
       930,
       {{280, 280, -20, -10, true, false},
        {660, 380, -40, -20, true, false},
        {930, 270, -50, -20, false, false}}},
      {"a stage without a best segment: no sum, gold there, and the sums up to it only",
       {{280, kNone, kNone}, 300},
       kNone,
       {290, kNone, 270},
       kNone,
       kNone,
       {{280, 280, kNone, -10, true, false}, {}, {}}},
      {"a stage without a best segment is behind: the best possible of the last stage still stands",
       {{280, 700, kNone}, 1000},
       kNone,
       {290, kNone, 270},
       kNone,
       700 + 300,
       {{280, 280, kNone, -10, true, false}, {700, 420, kNone, kNone, true, false}, {}}},
      {"stages opened in one pass: a stage of no passes",
       {{0, 0, 5}, 5},
       kNone,
       {3, 0, 0},
       3,
       5,
       {{0, 0, kNone, -3, true, false}, {0, 0, kNone, -3, false, false}, {5, 5, kNone, 2, false, false}}},
  };
  for (const Case& c : cases) {
    // Names the case in each failure below, since the expectations don't stop the loop.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(splits::sumOfBest(c.segments), c.sumOfBest);
    EXPECT_EQ(splits::bestPossible(c.run, c.segments), c.bestPossible);
    for (int stage = 0; stage < 3; ++stage)
      EXPECT_EQ(splits::rowOf(c.run, c.best, c.segments, stage), c.rows[static_cast<std::size_t>(stage)])
          << "stage " << stage + 1;
  }
}

TEST(Splits, AClockIsTheProgressOfItsRunAtThePassShown) {
  RunClock clock;
  EXPECT_EQ(splits::stageNow(splits::progressOf(clock, 100)), 0) << "the title";
  clock.playStart = 10;
  // The clock holds the pass at which each stage began, with -1 for one not reached, so the start
  // of stage 2 becomes the end of stage 1.
  clock.splits = {0, 300, -1};
  const Progress inStage2 = splits::progressOf(clock, 510);
  // The extra parentheses keep the commas of the template arguments and braces from splitting the
  // macro's arguments.
  EXPECT_EQ(inStage2.ends, (std::array<std::optional<long>, 3>{300, kNone, kNone}));
  // Counted from playStart: 510 - 10.
  EXPECT_EQ(inStage2.now, 500);
  EXPECT_EQ(splits::stageNow(inStage2), 1);
  clock.splits[2] = 700;
  clock.total = 980;
  const Progress done = splits::progressOf(clock, 5000);
  EXPECT_EQ(done.ends, (std::array<std::optional<long>, 3>{300, 700, 980}));
  EXPECT_EQ(done.now, 980) << "the total, once the goal is reached";
  // Stages count from 0, so 3 is one past the last and means finished.
  EXPECT_EQ(splits::stageNow(done), 3);
  // A kept run must convert to the same progress as the clock that ran it, with its total as both
  // the last end and now.
  const Progress kept = splits::progressOf(kBest);
  EXPECT_EQ(kept.ends, done.ends);
  EXPECT_EQ(kept.now, done.now);
}

TEST(Splits, TheReportSaysEachStageAgainstTheBestsOrThatThereAreNone) {
  const Progress run{{280, 660, 930}, 930};
  // Times are passes at 60 a second, cut and not rounded: 280 / 60 shows as 4.66. Differences are
  // taken in passes before that, so 280 against 300 gives -0:00.33, though the printed times are
  // 0.34 apart.
  EXPECT_EQ(
      splits::report(run, player_data::Bests{kBest, kSegments}),
      "stage 1  0:04.66 (280)  personal best 0:05.00 -0:00.33  stage 0:04.66  best 0:04.83 -0:00.16 gold\n"
      "stage 2  0:11.00 (660)  personal best 0:11.66 -0:00.66  stage 0:06.33  best 0:06.50 -0:00.16 gold\n"
      "stage 3  0:15.50 (930)  personal best 0:16.33 -0:00.83  stage 0:04.50  best 0:04.50 +0:00.00\n"
      "sum of best 0:15.83 (950)\n");
  // With no bests the comparisons drop out, and so does the word gold, though rowOf marks such a
  // stage gold. The unfinished stage shows the time of the whole run, 400, not the 120 spent in
  // it.
  EXPECT_EQ(
      splits::report({{280, kNone, kNone}, 400}, {}),
      "stage 1  0:04.66 (280)  stage 0:04.66\nstage 2  unfinished at 0:06.66 (400)\nstage 3  not reached\n"
      "no personal best of this level to compare with\n");
}

}  // namespace
