/*
 * Records the input of a run as a script while passing it on. start() writes the header, next()
 * takes input from the source and joins equal passes into one line, and finish() completes the
 * output. A seekable file has its last line rewritten at each pass, so it is current before next()
 * returns; a pipe gets a line only once its run of equal passes has ended.
 */
#include "app/scripts/recorder.h"

#include <algorithm>
#include <cstdio>

#include "app/run/version.h"
#include "app/scripts/script.h"

namespace script {

std::string headerLine(const PracticeCounts& counts, const std::string& level) {
  std::string line =
      "# nupureo input script, format " + std::to_string(kFormat) + "; nupureo " + build::kVersion + "; ";
  if (!level.empty()) line += "level " + level + "; ";
  for (const PracticeCountField& field : kPracticeCountFields) {
    // At most ten digits, so the line never outgrows the place it is
    // written back into.
    const long long shown = std::min<long long>(counts.*field.count, 9'999'999'999LL);
    char count[64];
    std::snprintf(count, sizeof count, "%s %10lld; ", field.word, shown);
    line += count;
  }
  return line + "passes keys mouse-x mouse-y buttons\n";
}

std::string recordingStart(const RecordedLevel& level) {
  const std::string header = headerLine({}, level.digest);
  return level.digest.empty() ? header : header + "# level: " + level.title + "\n";
}

std::string runLine(long passes, const platform::PassInput& input) {
  char count[32];
  // Padding to seven columns keeps the line's length as the count grows, say from 9 to 10, so that
  // it can be rewritten in place.
  std::snprintf(count, sizeof count, "%7ld ", passes);
  return count + keysField(input.keys) + " " + std::to_string(input.mouseX) + " " +
         std::to_string(input.mouseY) + " " + std::to_string(input.buttons) + "\n";
}

bool Recorder::start() {
  return file_.append(recordingStart(level_));
}

bool Recorder::next(platform::PassInput& input) {
  if (file_.failed()) return false;
  if (!source_.next(input)) return false;
  if (runPasses_ > 0 && input == run_ && runPasses_ < kMaxPasses) {
    ++runPasses_;
  } else {
    // A pipe gets the run that just ended.
    if (runPasses_ > 0 && !file_.seekable() && !file_.append(runLine(runPasses_, run_))) return false;
    run_ = input;
    runPasses_ = 1;
    // Taken before the append below, so it is where the new line will begin.
    runOffset_ = file_.end();
    runWritten_ = false;
  }
  if (!file_.seekable()) return true;
  // A new line grows the file (and may find the disk full); a rewrite keeps its length.
  const bool written = runWritten_ ? file_.rewrite(runOffset_, runLine(runPasses_, run_))
                                   : file_.append(runLine(runPasses_, run_));
  runWritten_ = runWritten_ || written;
  return written;
}

bool Recorder::finish() {
  if (file_.failed()) return false;
  if (runPasses_ > 0 && !file_.seekable()) {
    const bool written = file_.append(runLine(runPasses_, run_));
    // Cleared so that a second call doesn't append the last run again.
    runPasses_ = 0;
    return written;
  }
  return true;
}

}  // namespace script
