/*
 * Turns the mode bits of a path or an open descriptor into a FileKind, and a FileKind into words
 * for a message. Both lookups end in kindOfMode, so a check before opening and one after it follow
 * the same rule.
 */
#include "platform/os/file_kind.h"

#include <sys/stat.h>

#include "platform/os/files.h"

namespace platform {

namespace {

FileKind kindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Folder;
  if (S_ISFIFO(mode)) return FileKind::NamedPipe;
  if (S_ISCHR(mode)) return FileKind::CharacterDevice;
  if (S_ISBLK(mode)) return FileKind::BlockDevice;
#if defined(S_ISSOCK)  // Windows has no sockets in the file system
  if (S_ISSOCK(mode)) return FileKind::Socket;
#endif
  return FileKind::Other;
}

}  // namespace

#if defined(_WIN32)
// Windows' narrow stat would read the path in the ANSI code page.
FileKind fileKind(const std::string& path) {
  struct _stat64 st {};
  if (path.empty() || ::_wstat64(utf8Path(path).c_str(), &st) != 0) return FileKind::Missing;
  return kindOfMode(st.st_mode);
}

FileKind fileKindOf(int descriptor) {
  struct _stat64 st {};
  if (::_fstat64(descriptor, &st) != 0) return FileKind::Missing;
  return kindOfMode(st.st_mode);
}
#else
FileKind fileKind(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link counts as its target and a dangling one as Missing. A failed
  // stat leaves its reason in errno, which openBitmap reads; an empty path returns before the call
  // and leaves errno untouched.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return FileKind::Missing;
  return kindOfMode(st.st_mode);
}

FileKind fileKindOf(int descriptor) {
  struct stat st {};
  if (::fstat(descriptor, &st) != 0) return FileKind::Missing;
  return kindOfMode(st.st_mode);
}
#endif

const char* describe(FileKind kind) {
  switch (kind) {
    case FileKind::Missing:
      return "nothing";
    case FileKind::Regular:
      return "a file";
    case FileKind::Folder:
      return "a folder";
    case FileKind::NamedPipe:
      return "a named pipe (FIFO)";
    case FileKind::CharacterDevice:
      return "a character device";
    case FileKind::BlockDevice:
      return "a block device";
    case FileKind::Socket:
      return "a socket";
    case FileKind::Other:
      // There is no default label, so a compiler that checks switches over enums can point out a
      // new kind that has no words yet.
      break;
  }
  return "something other than a file";
}

}  // namespace platform
