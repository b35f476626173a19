#pragma once
// How much each practice tool shaped a timeline: what a recording's header
// says of it. Its list of fields drives the header's words, so a tool
// counted here is named there.

#include <array>

struct PracticeCounts {
  long loads = 0;         // slot loads, undone loads, stage restarts
  long rewinds = 0;       // rewinds begun
  long pauses = 0;        // pauses taken (a frame advance pauses too)
  long steps = 0;         // passes run by frame advance
  long slowed = 0;        // passes run in slow motion
  long stageSelects = 0;  // G, and --stage
  bool operator==(const PracticeCounts&) const = default;
};

struct PracticeCountField {
  const char* word;  // as the header names it
  long PracticeCounts::*count;
};

// In the order the header gives them.
inline constexpr std::array<PracticeCountField, 6> kPracticeCountFields{{
    {"loads", &PracticeCounts::loads},
    {"rewinds", &PracticeCounts::rewinds},
    {"pauses", &PracticeCounts::pauses},
    {"steps", &PracticeCounts::steps},
    {"slowed", &PracticeCounts::slowed},
    {"stage-selects", &PracticeCounts::stageSelects},
}};
