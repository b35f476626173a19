#pragma once
// --verify's answer: whether a recording, replayed, is a clean clear of a
// level (to its goal, on that level, with no practice tool), in a line a
// player reads, and the [verified] table that says so in a level's file.

#include <optional>
#include <string>

#include "app/practice/practice_counts.h"
#include "game/level_data.h"

namespace verdict {

// What the replay found.
struct Replayed {
  std::string recording;  // its file, as named
  std::optional<std::string>
      recordedLevel;          // the digest its header names, "" the original's; none: no header
  PracticeCounts used;        // as its header counts
  std::optional<long> total;  // the passes of its first run to reach the goal
  long passes = 0;            // played in all
  std::string splits;         // its splits as lines, against the personal best (splits::report)
};

struct Verdict {
  bool clean = false;
  std::string text;  // the lines to print: the verdict, the splits, and what a level's file may say
};

// `ownLevel`: the level is not the original (only then is [verified] offered).
Verdict judge(const Replayed& replayed, const Level& level, bool ownLevel);

}  // namespace verdict
