/*
 * Reads a script in pieces, parses each into ready_ and hands out its passes one by one. open()
 * comes first, as it creates the parser the other calls use; then expectLevel(), check() and
 * next(). next() calls readPiece() whenever the lines in ready_ are used up.
 */
#include "app/scripts/script_stream.h"

#include <cerrno>
#include <cstring>

#include "platform/os/file_kind.h"
#include "platform/os/files.h"
#include "platform/os/process.h"
#include "platform/pure/quote.h"

namespace script {

Stream::~Stream() {
  if (fd_ >= 0) platform::closeFile(fd_);
}

bool Stream::open(const std::string& path, std::string& error) {
  const std::string shown = quote::path(path);
  const platform::FileKind kind = platform::fileKind(path);
  if (kind == platform::FileKind::Folder) {
    error = shown + ": is a folder, not an input script";
    return false;
  }
  // A named pipe is opened at once; its writer is waited for as it is read.
  fd_ = platform::openForReading(path);
  if (fd_ < 0) {
    error = shown + ": cannot open the input script: " + std::strerror(errno);
    return false;
  }
  // A regular file is read at offset_, so check() can go back to the start by setting it to 0.
  seekable_ = platform::fileKindOf(fd_) == platform::FileKind::Regular;
  path_ = path;
  parser_.emplace(path);
  return true;
}

// Loops until a line completes, since a piece may hold only comments or part of a line. At the end
// of input finish() may still yield a last line, so ended_ takes effect on the following call.
bool Stream::readPiece() {
  ready_.clear();
  taken_ = 0;
  while (ready_.empty()) {
    if (ended_) return false;
    const std::int64_t n = seekable_ ? platform::readAt(fd_, piece_.data(), piece_.size(), offset_)
                                     : platform::readSome(fd_, piece_.data(), piece_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ended_ = true;
      // A stop request that called off the wait for more is no fault of the script's.
      if (!platform::calledOff(errno))
        error_ = quote::path(path_) + ": cannot read the input script: " + std::strerror(errno);
      return false;
    }
    offset_ += n;
    const bool fine =
        n == 0 ? parser_->finish(ready_) : parser_->feed({piece_.data(), std::size_t(n)}, ready_);
    if (!fine) {
      ended_ = true;
      // Lines parsed before the bad one in the same piece are dropped with it.
      ready_.clear();
      error_ = parser_->error();
      return false;
    }
    ended_ = n == 0;
  }
  return true;
}

void Stream::expectLevel(const std::string& digest, bool given) {
  // Kept here as well, because check() replaces the parser and must tell the new one.
  level_.emplace(digest, given);
  parser_->expectLevel(digest, given);
}

bool Stream::check(std::string& error) {
  if (!seekable_) return true;
  long passes = 0;
  while (readPiece())
    for (const Line& line : ready_) passes += line.passes;
  error = error_;
  if (error.empty()) passes_ = passes;
  // Played from the start again.
  parser_.emplace(path_);
  // The parser is new because the old one has counted the lines and bytes: a 40 MiB file read
  // twice through it would pass the 64 MiB limit.
  if (level_) parser_->expectLevel(level_->first, level_->second);
  offset_ = 0;
  ended_ = false;
  error_.clear();
  ready_.clear();
  taken_ = used_ = 0;
  return error.empty();
}

bool Stream::next(platform::PassInput& input) {
  while (taken_ >= ready_.size() || used_ >= ready_[taken_].passes) {
    if (taken_ < ready_.size()) {
      // With used_ back at 0 here, the next piece starts on a fresh line.
      ++taken_;
      used_ = 0;
      continue;
    }
    if (!readPiece()) return false;
  }
  input = ready_[taken_].input;
  ++used_;
  return true;
}

// No level is expected, so a script recorded on another level loads too.
bool load(const std::string& path, std::vector<Line>& lines, std::string& error) {
  lines.clear();
  Stream stream;
  if (!stream.open(path, error)) return false;
  while (stream.readPiece()) lines.insert(lines.end(), stream.ready_.begin(), stream.ready_.end());
  error = stream.error();
  return error.empty();
}

}  // namespace script
