#include "app/outputs/output_file.h"

#include <cerrno>
#include <cstring>

#include "platform/os/file_kind.h"
#include "platform/os/files.h"
#include "platform/os/process.h"
#include "platform/pure/quote.h"

namespace {

constexpr int kStandardOutput = 1;

}  // namespace

OutputFile::~OutputFile() {
  (void)flush();
  if (ownFd_ && fd_ >= 0) platform::closeFile(fd_);
}

bool OutputFile::fail(int error) {
  failed_ = true;
  // A call that waited (a pipe nobody reads) and was called off by a stop
  // request: the run ends for the signal, not for this file.
  stopped_ = platform::calledOff(error);
  error_ = shown_ + ": " + std::strerror(error);
  return false;
}

bool OutputFile::open(const std::string& path) {
  // /dev/stdout of a program started with standard output closed would
  // open the placeholder that stands in for it, a file that takes writes:
  // it is standard output, and fails as "-" does.
  const int stream = path == "-" ? kStandardOutput : platform::standardStreamNamed(path);
  const bool asStream = path == "-" || platform::standardStreamWasClosed(stream);
  static constexpr const char* kStreamNames[] = {"standard input", "standard output", "standard error"};
  name_ = asStream ? kStreamNames[stream] : path;
  shown_ = asStream ? name_ : quote::path(path);
  if (asStream) {
    fd_ = stream;
  } else {
    // No O_TRUNC: nothing changes until the lock is held and truncate() runs.
    fd_ = platform::openForWriting(path, true);
    created_ = fd_ >= 0;
    if (fd_ < 0 && errno == EEXIST) fd_ = platform::openForWriting(path, false);
    if (fd_ < 0) return fail(errno);
    ownFd_ = true;
  }
  // Standard output is written as a stream, whatever it is.
  regular_ = ownFd_ && platform::fileKindOf(fd_) == platform::FileKind::Regular;
  // Only regular files are locked: two programs may well share /dev/null.
  if (!regular_) return true;
  switch (platform::lockExclusively(fd_)) {
    case platform::Lock::Taken:
      break;
    case platform::Lock::HeldElsewhere:
      failed_ = true;
      error_ = shown_ + ": another program (another nupureo?) is writing this file; not touching it";
      return false;
    case platform::Lock::Failed:
      return fail(errno);
  }
  return true;
}

bool OutputFile::truncate() {
  if (!regular_) return true;
  if (!platform::truncateFile(fd_, 0)) return fail(errno);
  end_ = 0;
  return true;
}

bool OutputFile::append(std::string_view text) {
  if (failed_ || fd_ < 0) return false;
  if (holdLimit_ == 0) return write(text);
  held_.append(text);
  return held_.size() < holdLimit_ || flush();
}

bool OutputFile::flush() {
  if (held_.empty()) return !failed_;
  const bool written = !failed_ && fd_ >= 0 && write(held_);
  held_.clear();  // keeps its capacity for the next lines
  return written;
}

bool OutputFile::write(std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const std::int64_t n = regular_ ? platform::writeAt(fd_, text.data() + done, text.size() - done,
                                                        end_ + static_cast<std::int64_t>(done))
                                    : platform::writeSome(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      // Keep the whole lines that made it and cut off the part of one that
      // did, when the file allows it.
      const std::size_t lastNewline = text.substr(0, done).rfind('\n');
      const std::size_t whole = lastNewline == std::string_view::npos ? 0 : lastNewline + 1;
      if (done > whole && regular_)
        (void)platform::truncateFile(fd_, end_ + static_cast<std::int64_t>(whole));
      end_ += static_cast<std::int64_t>(whole);
      return fail(error);
    }
    done += static_cast<std::size_t>(n);
  }
  end_ += static_cast<std::int64_t>(text.size());
  return true;
}

bool OutputFile::rewrite(std::int64_t offset, std::string_view text) {
  if (!flush() || fd_ < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const std::int64_t n = platform::writeAt(fd_, text.data() + done, text.size() - done,
                                             offset + static_cast<std::int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  if (offset + static_cast<std::int64_t>(text.size()) > end_)
    end_ = offset + static_cast<std::int64_t>(text.size());
  return true;
}

bool OutputFile::truncateAt(std::int64_t offset) {
  if (!flush() || fd_ < 0 || !regular_) return false;
  if (!platform::truncateFile(fd_, offset)) return fail(errno);
  end_ = offset;
  return true;
}

void OutputFile::discard() {
  held_.clear();
  if (ownFd_ && fd_ >= 0) platform::closeFile(fd_);
  if (ownFd_ && created_) platform::removeFile(name_);
  fd_ = -1;
  ownFd_ = false;
  created_ = false;
}

bool OutputFile::close() {
  (void)flush();  // a failure is in failed_, reported below
  if (fd_ < 0) return !failed_;
  const int fd = fd_;
  fd_ = -1;
  if (!ownFd_) return !failed_;
  ownFd_ = false;
  if (!platform::closeFile(fd) && !failed_) return fail(errno);
  return !failed_;
}
