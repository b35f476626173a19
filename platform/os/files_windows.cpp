#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cerrno>

#include "platform/os/files.h"

namespace platform {

namespace {

// Windows' narrow file functions would read a path in the ANSI code page.
std::wstring wide(const std::string& path) {
  return utf8Path(path).wstring();
}

HANDLE handleOf(int fd) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

// Runs `transfer` at `offset` and puts the descriptor's offset back, as
// pread and pwrite leave it: the caller may go on reading from where it was.
template <typename Transfer>
std::int64_t atOffset(int fd, std::int64_t offset, Transfer transfer) {
  const std::int64_t was = ::_lseeki64(fd, 0, SEEK_CUR);
  if (was < 0 || ::_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  const std::int64_t done = transfer();
  const int error = errno;
  ::_lseeki64(fd, was, SEEK_SET);
  errno = error;
  return done;
}

unsigned chunk(std::size_t size) {
  constexpr std::size_t kMost = 1u << 30;
  return static_cast<unsigned>(size < kMost ? size : kMost);
}

}  // namespace

int openForWriting(const std::string& path, bool onlyNew) {
  int fd = -1;
  // Binary: a trace has the same bytes as on other systems, no CR before LF.
  const int flags = _O_WRONLY | _O_CREAT | (onlyNew ? _O_EXCL : 0) | _O_BINARY | _O_NOINHERIT;
  errno = ::_wsopen_s(&fd, wide(path).c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE);
  return errno == 0 ? fd : -1;
}

int openForReading(const std::string& path) {
  // Windows has no named pipes in the file system to wait on.
  return ::_wopen(wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

std::int64_t readAt(int fd, void* data, std::size_t size, std::int64_t offset) {
  return atOffset(fd, offset, [&] { return std::int64_t{::_read(fd, data, chunk(size))}; });
}

std::int64_t writeAt(int fd, const void* data, std::size_t size, std::int64_t offset) {
  return atOffset(fd, offset, [&] { return std::int64_t{::_write(fd, data, chunk(size))}; });
}

std::int64_t writeSome(int fd, const void* data, std::size_t size) {
  return ::_write(fd, data, chunk(size));
}

std::int64_t readSome(int fd, void* data, std::size_t size) {
  return ::_read(fd, data, chunk(size));
}

bool truncateFile(int fd, std::int64_t size) {
  errno = ::_chsize_s(fd, size);
  return errno == 0;
}

bool syncFile(int fd) {
  return ::_commit(fd) == 0;
}

bool renameFile(const std::string& from, const std::string& to) {
  if (::MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  errno = ::GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return false;
}

bool renameUnlessTaken(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING Windows refuses a name that is taken.
  if (::MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH)) return true;
  const DWORD error = ::GetLastError();
  errno = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? EEXIST
          : error == ERROR_ACCESS_DENIED                              ? EACCES
                                                                      : EIO;
  return false;
}

std::int64_t fileSizeOf(int fd) {
  struct _stat64 st {};
  if (::_fstat64(fd, &st) != 0) return -1;
  return st.st_size;
}

bool closeFile(int fd) {
  return ::_close(fd) == 0;
}

bool removeFile(const std::string& path) {
  return ::_wunlink(wide(path).c_str()) == 0;
}

Lock lockExclusively(int fd) {
  // Windows' locks are mandatory: a lock on the contents would stop others
  // reading the file while it is written. One byte far past any real end is
  // locked instead; only a program that asks for the same byte is refused.
  OVERLAPPED where{};
  where.Offset = 0xFFFFFFFE;
  where.OffsetHigh = 0x7FFFFFFF;
  if (::LockFileEx(handleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where))
    return Lock::Taken;
  if (::GetLastError() == ERROR_LOCK_VIOLATION) return Lock::HeldElsewhere;
  errno = EACCES;
  return Lock::Failed;
}

int writeRefusal(const std::string& file) {
  return ::_waccess(wide(file).c_str(), 2) == 0 ? 0 : errno;  // 2: writing
}

int createRefusal(const std::string& folder) {
  // A read-only folder still takes new files on Windows; the attribute means
  // something else there. Only a folder that is gone refuses.
  return ::_waccess(wide(folder).c_str(), 0) == 0 ? 0 : errno;
}

namespace {

// st_ino means nothing on Windows; the volume's serial number and the file's
// index on it do what st_dev and st_ino do elsewhere.
FileIdentity identityOf(HANDLE handle) {
  if (::GetFileType(handle) != FILE_TYPE_DISK) return {true, true, 0, 0};  // console, pipe, NUL
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return {true, true, 0, 0};
  return {true, false, info.dwVolumeSerialNumber,
          (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace

FileIdentity fileIdentity(const std::string& path) {
  const std::wstring name = wide(path);
  // No access asked for: only the file's identity is read. Folders need the flag.
  const HANDLE handle = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // There but not to be opened: never the same as anything.
    if (::GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) return {true, true, 0, 0};
    return {};
  }
  const FileIdentity id = identityOf(handle);
  ::CloseHandle(handle);
  return id;
}

FileIdentity standardOutputIdentity() {
  const HANDLE handle = handleOf(1);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return {};
  return identityOf(handle);
}

}  // namespace platform
