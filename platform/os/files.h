#pragma once
// The file operations the program needs beyond <cstdio> and std::filesystem,
// on UTF-8 paths, with one meaning on POSIX systems and on Windows. Failures
// return -1 (or false) and leave the reason in errno.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// A path from UTF-8 text. std::filesystem reads a narrow string in the ANSI
// code page on Windows; on POSIX systems this is the same bytes.
inline std::filesystem::path utf8Path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// Windows separates folders with backslashes, which messages then show as they are.
#if defined(_WIN32)
inline constexpr bool kBackslashSeparates = true;
#else
inline constexpr bool kBackslashSeparates = false;
#endif

// The path as UTF-8 text.
inline std::string utf8String(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Opens for writing without truncating, creating the file (only a new one
// when `onlyNew`); binary, not inherited by child processes, never becoming a
// controlling terminal. A named pipe is waited on until it has a reader or a
// stop request comes (-1 with ECANCELED). A descriptor, or -1.
int openForWriting(const std::string& path, bool onlyNew);
// Opens an existing file for reading, binary, not inherited; a named pipe
// does not make it wait for a writer. A descriptor, or -1.
int openForReading(const std::string& path);
// Reads or writes at `offset` without moving the descriptor's own offset,
// as pread and pwrite do. The bytes done, or -1.
std::int64_t readAt(int fd, void* data, std::size_t size, std::int64_t offset);
std::int64_t writeAt(int fd, const void* data, std::size_t size, std::int64_t offset);
// Writes or reads at the descriptor's offset (pipes, terminals), waiting
// until a stop request calls the wait off (-1 with ECANCELED: see
// waitToRead() and waitToWrite()). The bytes done, or -1.
std::int64_t writeSome(int fd, const void* data, std::size_t size);
std::int64_t readSome(int fd, void* data, std::size_t size);
bool truncateFile(int fd, std::int64_t size);
// Flushes what was written to the disk.
bool syncFile(int fd);
// Puts `from` in the place of `to`, replacing it at once: a reader sees the
// old file or the new one, never a part of either.
bool renameFile(const std::string& from, const std::string& to);
// Puts `from` (a file or a folder) at `to` only while nothing is there: an
// existing `to` is never replaced (false with EEXIST).
bool renameUnlessTaken(const std::string& from, const std::string& to);
// The size of an open regular file, or -1.
std::int64_t fileSizeOf(int fd);
bool closeFile(int fd);
bool removeFile(const std::string& path);

// An exclusive lock on an open regular file, released when it is closed;
// other programs that ask for it are refused, not made to wait.
enum class Lock { Taken, HeldElsewhere, Failed };
Lock lockExclusively(int fd);

// Whether an existing file may be written, or a new file created in an
// existing folder: 0, or the errno that says why not.
int writeRefusal(const std::string& file);
int createRefusal(const std::string& folder);

// The path with its last component's symbolic links followed, as opening
// it would follow them, also where the last one points at nothing yet; the
// path as it is when it is no link (or the links go round in a circle).
std::string followLinks(const std::string& path);

// Makes the folder `path` and every missing folder above it. false when it
// cannot be, with `reason`: a symbolic link on the way that points at
// nothing, named with where it points and what to do; something else in a
// folder's place, named with what it is; else the system's reason.
bool makeFolders(const std::string& path, std::string& reason);

// The standard stream (0, 1 or 2) that a path such as /dev/stdout,
// /dev/fd/1 or /proc/self/fd/1 names, through its links; -1 for any other.
int standardStreamNamed(const std::string& path);

// Which file a path names, so that two paths (links, "..", another spelling)
// can be found to be one file.
struct FileIdentity {
  bool exists = false;
  // A device such as /dev/null, which any number may share, or a file that
  // cannot be told apart: never the same as another.
  bool shareable = false;
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
};
FileIdentity fileIdentity(const std::string& path);
FileIdentity standardOutputIdentity();
inline bool sameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.exists && b.exists && !a.shareable && !b.shareable && a.volume == b.volume && a.index == b.index;
}

}  // namespace platform
