/*
 * Keeps a file equal to the first passes of a timeline that may change behind it. start() writes
 * the header first; each sync() then cuts back what changed, adds the missing passes and updates
 * the header's counts. runs_ mirrors the file's lines.
 */
#include "app/scripts/timeline_recorder.h"

#include "app/scripts/recorder.h"

namespace script {

bool TimelineRecorder::start() {
  return file_.append(recordingStart(level_));
}

// With runs of 100 and 50 passes, cutTo(60) removes the second line and rewrites the first with a
// count of 60.
bool TimelineRecorder::cutTo(long passes) {
  while (!runs_.empty() && runs_.back().first >= passes) {
    if (!file_.truncateAt(runs_.back().offset)) return false;
    runs_.pop_back();
  }
  if (!runs_.empty() && runs_.back().first + runs_.back().count > passes) {
    Run& last = runs_.back();
    last.count = passes - last.first;
    if (!file_.rewrite(last.offset, runLine(last.count, last.input)) ||
        !file_.truncateAt(last.offset + static_cast<std::int64_t>(runLine(last.count, last.input).size())))
      return false;
  }
  written_ = passes;
  return true;
}

bool TimelineRecorder::sync(const Timeline& timeline, long passes, long changedFrom,
                            const PracticeCounts& counts) {
  if (file_.failed()) return false;
  // With 200 passes written, passes 150 and changedFrom 120, the file is cut to 120 and passes 120
  // to 149 are written again.
  const long keep = changedFrom >= 0 ? std::min(changedFrom, passes) : passes;
  if (keep < written_ && !cutTo(keep)) return false;
  for (long pass = written_; pass < passes; ++pass) {
    const platform::PassInput& input = timeline[pass];
    // A full run starts a new line, as the parser refuses a count above kMaxPasses.
    if (!runs_.empty() && runs_.back().input == input && runs_.back().count < kMaxPasses) {
      Run& last = runs_.back();
      ++last.count;
      if (!file_.rewrite(last.offset, runLine(last.count, last.input))) return false;
    } else {
      runs_.push_back({pass, 1, file_.end(), input});
      if (!file_.append(runLine(1, input))) return false;
    }
  }
  written_ = passes;
  if (counts != counts_) {
    counts_ = counts;
    if (!file_.rewrite(0, headerLine(counts, level_.digest))) return false;
  }
  return true;
}

}  // namespace script
