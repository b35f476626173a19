#include "app/recorder.h"

#include "app/script.h"

namespace script {

std::FILE* Recorder::open(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = path + ": cannot write the recording";
    return nullptr;
  }
  std::fputs("# nupureo input script v1: passes keys mouse-x mouse-y buttons\n", file);
  std::fflush(file);
  return file;
}

Recorder::~Recorder() {
  if (file_ != nullptr) std::fclose(file_);
}

bool Recorder::next(platform::PassInput& input) {
  if (!source_.next(input)) return false;
  if (runPasses_ > 0 && input == run_ && runPasses_ < kMaxPasses) {
    ++runPasses_;
  } else {
    runOffset_ = std::ftell(file_);
    run_ = input;
    runPasses_ = 1;
  }
  writeRun();
  return true;
}

// The current run's line is rewritten in place as it grows, at a fixed width,
// and flushed every pass: a recording cut off at any moment still holds every
// pass that ran.
void Recorder::writeRun() {
  std::fseek(file_, runOffset_, SEEK_SET);
  std::fprintf(file_, "%7ld %s %d %d %d\n", runPasses_, keysField(run_.keys).c_str(), run_.mouseX,
               run_.mouseY, run_.buttons);
  std::fflush(file_);
}

}  // namespace script
