/*
 * Hands each input on while writing it down, equal inputs in a row sharing one line with a count.
 * Call start first for the header, next once a pass, and finish at the end. A seekable file has
 * the current run's line brought up to date on each pass; a pipe gets a line only when its run is
 * over, the last one from finish.
 */
#include "app/recorder.h"

#include <cstdio>

#include "app/script.h"

namespace script {

std::string headerLine(long loads, long rewinds) {
  char line[160];
  std::snprintf(line, sizeof line,
                "# nupureo input script, format %d; nupureo %s; loads %7ld; rewinds %7ld; "
                "passes keys mouse-x mouse-y buttons\n",
                kFormat, NUPUREO_VERSION, loads, rewinds);
  return line;
}

std::string runLine(long passes, const platform::PassInput& input) {
  char count[32];
  // Padding to seven columns keeps the line's length as the count goes from 9 to 10, so it can be
  // rewritten in place.
  std::snprintf(count, sizeof count, "%7ld ", passes);
  return count + keysField(input.keys) + " " + std::to_string(input.mouseX) + " " +
         std::to_string(input.mouseY) + " " + std::to_string(input.buttons) + "\n";
}

bool Recorder::start() {
  return file_.append(headerLine(0, 0));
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
    // Cleared so that a second finish does not write the run again.
    runPasses_ = 0;
    return written;
  }
  return true;
}

}  // namespace script
