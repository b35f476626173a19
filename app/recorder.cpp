#include "app/recorder.h"

#include <cstdio>

#include "app/script.h"

namespace script {

bool Recorder::start() {
  return file_.append("# nupureo input script v1: passes keys mouse-x mouse-y buttons\n");
}

// At a fixed width, so that the line keeps its length as its count grows.
std::string Recorder::runLine() const {
  char count[32];
  std::snprintf(count, sizeof count, "%7ld ", runPasses_);
  return count + keysField(run_.keys) + " " + std::to_string(run_.mouseX) + " " +
         std::to_string(run_.mouseY) + " " + std::to_string(run_.buttons) + "\n";
}

bool Recorder::next(platform::PassInput& input) {
  if (file_.failed()) return false;
  if (!source_.next(input)) return false;
  if (runPasses_ > 0 && input == run_ && runPasses_ < kMaxPasses) {
    ++runPasses_;
  } else {
    // A pipe gets the run that just ended.
    if (runPasses_ > 0 && !file_.seekable() && !file_.append(runLine())) return false;
    run_ = input;
    runPasses_ = 1;
    runOffset_ = file_.end();
    runWritten_ = false;
  }
  if (!file_.seekable()) return true;
  // A new line grows the file (and may find the disk full); a rewrite keeps its length.
  const bool written = runWritten_ ? file_.rewrite(runOffset_, runLine()) : file_.append(runLine());
  runWritten_ = runWritten_ || written;
  return written;
}

bool Recorder::finish() {
  if (file_.failed()) return false;
  if (runPasses_ > 0 && !file_.seekable()) {
    const bool written = file_.append(runLine());
    runPasses_ = 0;
    return written;
  }
  return true;
}

}  // namespace script
