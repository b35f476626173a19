#pragma once
// The recording of a practice run: the timeline as it stands, so that the
// file always replays straight, without the practice mode, to the game the
// player last saw. Passes are added as they run; when a load or a rewind
// changes the past, the file is cut back to the first pass that changed and
// written on from there. Its header counts the practice that shaped it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/outputs/output_file.h"
#include "app/practice/practice_counts.h"
#include "app/practice/timeline.h"
#include "app/scripts/recorder.h"

namespace script {

class TimelineRecorder {
 public:
  // `file` is open, empty and seekable: a pipe's past cannot be taken back.
  explicit TimelineRecorder(OutputFile& file, RecordedLevel level = {})
      : file_(file), level_(std::move(level)) {}

  bool start();
  // Brings the file to the timeline's first `passes` passes. changedFrom is
  // the first pass whose input changed since the last call, or -1.
  bool sync(const Timeline& timeline, long passes, long changedFrom, const PracticeCounts& counts);

 private:
  struct Run {
    long first = 0;
    long count = 0;
    std::int64_t offset = 0;  // where its line starts
    platform::PassInput input;
  };
  bool cutTo(long passes);

  OutputFile& file_;
  RecordedLevel level_;
  std::vector<Run> runs_;  // as the file holds them
  long written_ = 0;       // passes the file holds
  PracticeCounts counts_;
};

}  // namespace script
