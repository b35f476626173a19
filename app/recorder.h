#pragma once
// Records the input of every pass as an input script while passing it on.

#include <cstdio>
#include <string>

#include "platform/input.h"

namespace script {

class Recorder : public platform::InputSource {
 public:
  // Takes the input from `source` and writes it to `file`, which it owns.
  Recorder(platform::InputSource& source, std::FILE* file) : source_(source), file_(file) {}
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Opens the file for writing; nullptr + error when it cannot.
  static std::FILE* open(const std::string& path, std::string& error);

  bool next(platform::PassInput& input) override;

 private:
  void writeRun();

  platform::InputSource& source_;
  std::FILE* file_;
  platform::PassInput run_;
  long runPasses_ = 0;
  long runOffset_ = 0;  // where the current run's line starts in the file
};

}  // namespace script
