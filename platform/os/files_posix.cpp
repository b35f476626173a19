/*
 * Implements the file operations as thin wrappers over POSIX calls, which leave the reason for a
 * failure in errno. Descriptors are plain ints that the caller must close, and closing one also
 * matters for the lock taken on it.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/files.h"

namespace platform {

int openForWriting(const std::string& path, bool onlyNew) {
  // O_EXCL makes an existing path fail with EEXIST instead of being opened. The mode 0666 is cut
  // down by the umask: 022 gives 0644.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | (onlyNew ? O_EXCL : 0) | O_CLOEXEC | O_NOCTTY, 0666);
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
  return ::write(fd, data, size);
}

bool truncateFile(int fd, std::int64_t size) {
  return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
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
