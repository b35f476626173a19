#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/os/files.h"
#include "platform/os/process.h"

namespace platform {

namespace {

// How often a named pipe that nobody reads yet is tried again.
constexpr int kReaderPollMs = 20;

bool isNamedPipe(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

}  // namespace

int openForWriting(const std::string& path, bool onlyNew) {
  // Without O_NONBLOCK a named pipe would hold the open until a reader came,
  // deaf to stop requests; with it the open fails (ENXIO) and is tried again.
  const int flags = O_WRONLY | O_CREAT | (onlyNew ? O_EXCL : 0) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  for (;;) {
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd >= 0) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    if (errno == EINTR) continue;
    if (errno != ENXIO || !isNamedPipe(path)) return -1;
    if (!sleepUnlessStopped(kReaderPollMs)) {
      errno = ECANCELED;
      return -1;
    }
  }
}

int openForReading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // Blocking from here on: a regular file's reads should wait, not fail.
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::int64_t readAt(int fd, void* data, std::size_t size, std::int64_t offset) {
  return ::pread(fd, data, size, static_cast<off_t>(offset));
}

std::int64_t writeAt(int fd, const void* data, std::size_t size, std::int64_t offset) {
  return ::pwrite(fd, data, size, static_cast<off_t>(offset));
}

std::int64_t writeSome(int fd, const void* data, std::size_t size) {
  if (!waitToWrite(fd)) return -1;
  // Once a stop was asked for, no write may wait: a pipe that polls
  // writable takes PIPE_BUF bytes at once.
  return ::write(fd, data, stopRequest() != 0 && size > PIPE_BUF ? PIPE_BUF : size);
}

std::int64_t readSome(int fd, void* data, std::size_t size) {
  for (;;) {
    if (!waitToRead(fd)) return -1;
    const std::int64_t n = ::read(fd, data, size);
    // A pipe opened without waiting for a writer says "nothing yet": wait again.
    if (n >= 0 || (errno != EAGAIN && errno != EINTR)) return n;
  }
}

bool truncateFile(int fd, std::int64_t size) {
  return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

bool syncFile(int fd) {
  return ::fsync(fd) == 0;
}

bool renameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool renameUnlessTaken(const std::string& from, const std::string& to) {
#if defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // A file system that cannot rename so says EINVAL; the look below does instead.
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // Not at once: only good where no other program makes `to` meanwhile (a lock is held).
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

std::int64_t fileSizeOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  return st.st_size;
}

bool closeFile(int fd) {
  return ::close(fd) == 0;
}

bool removeFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

Lock lockExclusively(int fd) {
  // The lock belongs to this opening of the file, so a second open of the same file is refused
  // even within one process.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Lock::Taken;
  return errno == EWOULDBLOCK ? Lock::HeldElsewhere : Lock::Failed;
}

int writeRefusal(const std::string& file) {
  return ::access(file.c_str(), W_OK) == 0 ? 0 : errno;
}

int createRefusal(const std::string& folder) {
  // Adding an entry to a folder takes both write and search permission.
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

namespace {

FileIdentity identityOf(const struct stat& st) {
  // An inode number is unique only within its device, so both are kept.
  return {true, S_ISCHR(st.st_mode), static_cast<std::uint64_t>(st.st_dev),
          static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

FileIdentity fileIdentity(const std::string& path) {
  struct stat st {};
  // The default has exists false, so sameFile never matches two missing paths with each other.
  if (::stat(path.c_str(), &st) != 0) return {};
  return identityOf(st);
}

FileIdentity standardOutputIdentity() {
  struct stat st {};
  if (::fstat(STDOUT_FILENO, &st) != 0) return {};
  return identityOf(st);
}

}  // namespace platform
