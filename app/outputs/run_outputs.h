#pragma once
// The files a run writes (trace, record, screenshots, a clip), from their
// creation after the start-up checks to the exit code they call for.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line/options.h"
#include "app/outputs/clip_file.h"
#include "app/outputs/output_file.h"
#include "platform/pure/exit_codes.h"
#include "platform/sdl/sdl_host.h"

class RunOutputs {
 public:
  explicit RunOutputs(const Options& options) : options_(options), taken_(options.screenshots.size()) {}

  // Opens and locks the trace and the record, then (both held) empties them.
  // Call once every start-up check has passed. Returns -1 to go on, else the
  // exit code (2: cannot open or locked by another program; 3: cannot write),
  // with the message on standard error. `recordingPasses`: how many passes
  // the replay holds, when that is known (for the clip's progress).
  int open(long recordingPasses = -1);

  OutputFile* record() { return options_.record.empty() ? nullptr : &record_; }
  bool tracing() const { return !options_.trace.empty(); }
  // false when the line could not be written: the run stops. Headless, the
  // lines are written 64 KiB at a time (finish() writes the rest); in a
  // window each is written at once, for whoever follows the trace live.
  bool trace(std::string_view line);
  bool screenshotDue(long pass) const;
  // Saves the screenshots asked for at the end of `pass`; false on a failure.
  bool takeScreenshots(long pass, platform::SdlHost& host);
  // Whether the clip shows the picture at the end of `pass`.
  bool clipDue(long pass) const { return clip_ && clip_->due(pass); }
  // Takes that picture into the clip, with what is drawn over the game or
  // without; false on a failure.
  bool takeClip(long pass, platform::SdlHost& host, bool withOverlay);

  // Closes everything after `passes` passes, the clip written whole (not
  // when a signal stopped the run), and says what went wrong: a failed write
  // (3) comes first, then a stop signal (128+signal), then a screenshot or a
  // clip the run never reached (3).
  int finish(long passes, int signal);

 private:
  void report(const OutputFile& file);

  const Options& options_;
  OutputFile trace_, record_;
  std::vector<bool> taken_;  // by index in options_.screenshots
  std::optional<ClipFile> clip_;
  bool failed_ = false;
  std::vector<const OutputFile*> reported_;  // each failed file is named once
};
