#pragma once
// One file the run writes (a trace, a recording, a screenshot), written with
// every write checked, a whole line at a time.

#include <sys/types.h>

#include <string>
#include <string_view>

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens `path` ("-": standard output) for writing WITHOUT changing it and,
  // when it is a regular file, takes an advisory lock (flock) on it. false,
  // with error(), when it cannot be opened or another program holds the lock.
  bool open(const std::string& path);
  // Empties a regular file; call it once every output is open and locked.
  bool truncate();

  // Writes `text` (whole lines) at the end. On a failure a regular file is cut
  // back to where `text` began, so it still ends on a whole line.
  bool append(std::string_view text);
  // Overwrites bytes that were already written (regular files only).
  bool rewrite(off_t offset, std::string_view text);
  // Closes the file, checking that too. Standard output stays open.
  bool close();
  // Closes the file unchecked and removes it if open() created it.
  void discard();

  // A regular file, which can be rewritten in place; not a pipe or a device.
  bool seekable() const { return regular_; }
  bool isOpen() const { return fd_ >= 0; }
  bool failed() const { return failed_; }
  off_t end() const { return end_; }
  // "NAME: what went wrong", NAME being the path or "standard output".
  const std::string& error() const { return error_; }

 private:
  bool fail(int error);

  std::string name_;
  int fd_ = -1;
  bool ownFd_ = false;
  bool created_ = false;
  bool regular_ = false;
  bool failed_ = false;
  off_t end_ = 0;
  std::string error_;
};
