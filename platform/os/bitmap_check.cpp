/*
 * Lets an image through to the decoder in stages: the path's kind, the open descriptor's kind and
 * size, then the headers. A stage that refuses fills in the reason, and the descriptor is closed
 * if it was already open.
 */
#include "platform/os/bitmap_check.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/os/file_kind.h"
#include "platform/os/files.h"
#include "platform/pure/bitmap_header.h"

namespace platform {

std::FILE* openBitmap(const std::string& path, std::string& reason) {
  // Looked at before it is opened: opening a named pipe waits for a writer,
  // and opening a device can have effects of its own.
  const FileKind kind = fileKind(path);
  if (kind == FileKind::Missing) {
    // Saved before the strings below are built, as that could change errno. For an empty path
    // fileKind makes no system call, so errno tells nothing and path.empty() decides.
    const int error = errno;
    reason = error == ENOENT || error == ENOTDIR || path.empty()
                 ? std::string("there is no such file")
                 : std::string("it cannot be looked at (") + std::strerror(error) + ")";
    return nullptr;
  }
  if (kind != FileKind::Regular) {
    reason = std::string("it is ") + describe(kind) + ", not a file";
    return nullptr;
  }
  // Not blocking, and checked again once open, in case it changed meanwhile.
  const int fd = openForReading(path);
  if (fd < 0) {
    reason = std::string("it cannot be opened (") + std::strerror(errno) + ")";
    return nullptr;
  }
  const std::int64_t fileSize = fileSizeOf(fd);
  if (const FileKind opened = fileKindOf(fd); opened != FileKind::Regular || fileSize < 0) {
    reason = std::string("it is ") + describe(opened) + ", not a file";
    closeFile(fd);
    return nullptr;
  }
  char headers[kBitmapHeadersSize];
  std::size_t got = 0;
  // A read may return fewer bytes than asked, so this goes on until the buffer is full or the file
  // ends. After a short file only the got bytes are judged.
  while (got < sizeof headers) {
    const std::int64_t n = readAt(fd, headers + got, sizeof headers - got, static_cast<std::int64_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = std::string("it cannot be read (") + std::strerror(errno) + ")";
      closeFile(fd);
      return nullptr;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  reason = bitmapHeaderProblem(std::string_view(headers, got), static_cast<std::uint64_t>(fileSize));
  if (!reason.empty()) {
    closeFile(fd);
    return nullptr;
  }
  // readAt did not move the descriptor's offset, so the stream begins at byte 0. On success the
  // stream owns fd, and fclose closes both.
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    reason = std::string("it cannot be opened (") + std::strerror(errno) + ")";
    closeFile(fd);
  }
  return file;
}

}  // namespace platform
