#pragma once
// One file the run writes (a trace, a recording, a screenshot), written with
// every write checked, whole lines at a time.

#include <cstdint>
#include <string>
#include <string_view>

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens `path` ("-": standard output) for writing WITHOUT changing it and,
  // when it is a regular file, takes an exclusive lock on it. false,
  // with error(), when it cannot be opened or another program holds the lock.
  bool open(const std::string& path);
  // Empties a regular file; call it once every output is open and locked.
  bool truncate();

  // From now on appended lines are held until about `bytes` have gathered
  // and then written in one go: a line per write costs more than making the
  // line, when nobody follows the file live. flush() and close() write the
  // rest; so does the destructor, when an exception ends the run.
  void holdUpTo(std::size_t bytes) {
    holdLimit_ = bytes;
    held_.reserve(bytes);
  }

  // Writes `text` (whole lines) at the end, or holds it. On a failure a
  // regular file is cut back to its last whole line.
  bool append(std::string_view text);
  // Writes the lines held; false when that fails (see append).
  bool flush();
  // Overwrites bytes that were already written (regular files only).
  bool rewrite(std::int64_t offset, std::string_view text);
  // Cuts a regular file back to its first `offset` bytes; the next write lands there.
  bool truncateAt(std::int64_t offset);
  // Writes what is held and closes the file, checking both. Standard output
  // stays open.
  bool close();
  // Closes the file unchecked, drops what is held and removes the file if
  // open() created it.
  void discard();

  // A regular file, which can be rewritten in place; not a pipe or a device.
  bool seekable() const { return regular_; }
  bool isOpen() const { return fd_ >= 0; }
  bool failed() const { return failed_; }
  // It failed because a stop request called off a wait (for a reader, for
  // room in a pipe): no fault of the file's.
  bool stopped() const { return stopped_; }
  // Where the next write lands (lines still held not counted).
  std::int64_t end() const { return end_; }
  // "NAME: what went wrong", NAME being the path, quoted (see
  // platform/pure/quote.h), or "standard output".
  const std::string& error() const { return error_; }

 private:
  bool fail(int error);
  bool write(std::string_view text);

  std::string name_;
  std::string shown_;  // name_ as messages show it
  int fd_ = -1;
  bool ownFd_ = false;
  bool created_ = false;
  bool regular_ = false;
  bool failed_ = false;
  bool stopped_ = false;
  std::int64_t end_ = 0;
  std::string error_;
  std::size_t holdLimit_ = 0;  // 0: every line written at once
  std::string held_;
};
