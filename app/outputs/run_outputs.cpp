#include "app/outputs/run_outputs.h"

#include <iostream>

#include "platform/os/process.h"
#include "platform/pure/quote.h"

namespace {
// Some twenty lines of play with draws: a write per 64 KiB costs next to
// nothing, and a run that fails to write stops soon after it starts.
constexpr std::size_t kHeldTraceBytes = 64 << 10;
}  // namespace

void RunOutputs::report(const OutputFile& file) {
  // A wait called off by a stop request: the signal's exit code says it.
  if (file.stopped()) return;
  failed_ = true;
  for (const OutputFile* done : reported_)
    if (done == &file) return;
  reported_.push_back(&file);
  std::cerr << "nupureo: " << file.error() << "\n";
}

int RunOutputs::open(long recordingPasses) {
  if (!options_.clip.empty())
    clip_.emplace(ClipFile::Shape{options_.clip, options_.clipFrom, options_.clipTo, options_.scale},
                  recordingPasses);
  // Every lock is held before anything is emptied: a second nupureo writing
  // the same file is refused and the first keeps its data.
  for (auto [path, file] : {std::pair{&options_.trace, &trace_}, std::pair{&options_.record, &record_}}) {
    if (path->empty()) continue;
    if (!file->open(*path)) {
      const bool stopped = file->stopped();
      if (!stopped) std::cerr << "nupureo: " << file->error() << "\n";
      trace_.discard();
      record_.discard();
      return stopped ? exit_codes::stoppedBy(platform::stopRequest()) : exit_codes::kUsage;
    }
  }
  for (OutputFile* file : {&trace_, &record_}) {
    if (file->isOpen() && !file->truncate()) {
      report(*file);
      return exit_codes::kOutputFailed;
    }
  }
  if (options_.headless) trace_.holdUpTo(kHeldTraceBytes);
  return -1;
}

bool RunOutputs::trace(std::string_view line) {
  if (trace_.append(line)) return true;
  report(trace_);
  return false;
}

bool RunOutputs::screenshotDue(long pass) const {
  for (const auto& shot : options_.screenshots)
    if (shot.first == pass) return true;
  return false;
}

bool RunOutputs::takeScreenshots(long pass, platform::SdlHost& host) {
  for (std::size_t i = 0; i < options_.screenshots.size(); ++i) {
    const auto& [at, path] = options_.screenshots[i];
    if (at != pass) continue;
    std::string error;
    if (!host.saveScreenshot(path, error)) {
      // No message when a stop request called it off: the exit code says it.
      if (!error.empty()) {
        std::cerr << "nupureo: " << error << "\n";
        failed_ = true;
      }
      return false;
    }
    taken_[i] = true;
  }
  return true;
}

bool RunOutputs::takeClip(long pass, platform::SdlHost& host, bool withOverlay) {
  if (clip_->take(pass, host.readPixels(withOverlay))) return true;
  std::cerr << "nupureo: " << clip_->error() << "\n";
  failed_ = true;
  return false;
}

int RunOutputs::finish(long passes, int signal) {
  for (OutputFile* file : {&trace_, &record_})
    if (file->isOpen() && !file->close()) report(*file);
  if (trace_.failed()) report(trace_);
  if (record_.failed()) report(record_);
  if (failed_) return exit_codes::kOutputFailed;
  bool missed = false;
  if (clip_ && signal != 0) {
    std::cerr << "nupureo: " << quote::path(options_.clip) << ": not written: the run was stopped\n";
  } else if (clip_ && !clip_->finish(passes)) {
    // No message when a stop request called the writing off: the exit code says it.
    if (!clip_->error().empty()) std::cerr << "nupureo: " << clip_->error() << "\n";
    missed = true;
  }
  for (std::size_t i = 0; i < options_.screenshots.size(); ++i) {
    if (taken_[i]) continue;
    const auto& [at, path] = options_.screenshots[i];
    std::cerr << "nupureo: " << quote::path(path) << ": not written: ";
    if (at < passes)
      std::cerr << "the run was stopped while it was being saved\n";
    else
      std::cerr << "the run ended after " << passes << " passes, before pass " << at << "\n";
    missed = true;
  }
  if (signal != 0) return exit_codes::stoppedBy(signal);
  return missed ? exit_codes::kOutputFailed : exit_codes::kDone;
}
