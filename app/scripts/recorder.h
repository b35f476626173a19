#pragma once
// Records the input of every pass as an input script while passing it on.

#include <cstdint>
#include <string>
#include <utility>

#include "app/outputs/output_file.h"
#include "app/practice/practice_counts.h"
#include "app/scripts/script.h"
#include "platform/input.h"

namespace script {

// The input script format the recorders write; a reader takes this one and
// those before it (format 1, which had no header, or only a comment).
constexpr int kFormat = kReadableFormat;

// A recording's first line: the format, the game's version, the level it
// was made on when that is not the original (`level`, its digest), and how
// much each practice tool shaped the timeline (each counted at a fixed
// width, so that the line can be written again in place as they grow).
std::string headerLine(const PracticeCounts& counts, const std::string& level = "");

// The level a recording is made on, when it is not the original: its digest
// in the header, and its title on the line after, for a person to read.
struct RecordedLevel {
  std::string digest;
  std::string title;
};
// The header and that line, as a recording begins.
std::string recordingStart(const RecordedLevel& level);

// A line for `passes` passes of `input`, its count at a fixed width, so that
// the line keeps its length as the count grows.
std::string runLine(long passes, const platform::PassInput& input);

class Recorder : public platform::InputSource {
 public:
  // Takes the input from `source` and writes it to `file`, open and empty.
  // In a regular file the current run's line is rewritten in place every
  // pass, so a recording cut off at any moment holds every pass that ran; a
  // pipe or a device cannot be rewritten, so there each run of equal passes
  // is written once it ends, and the last one by finish().
  Recorder(platform::InputSource& source, OutputFile& file, RecordedLevel level = {})
      : source_(source), file_(file), level_(std::move(level)) {}

  // Writes the header line; false when it could not be written.
  bool start();
  // false at the end of the source, or when the recording could not be
  // written (file().failed()): then the pass does not run.
  bool next(platform::PassInput& input) override;
  // Writes the run still pending (pipes); false when it could not be written.
  bool finish();

 private:
  platform::InputSource& source_;
  OutputFile& file_;
  RecordedLevel level_;
  platform::PassInput run_;
  long runPasses_ = 0;
  std::int64_t runOffset_ = 0;  // where the current run's line starts in the file
  bool runWritten_ = false;
};

}  // namespace script
