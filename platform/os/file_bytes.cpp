/*
 * Reads a whole regular file into a buffer sized once from the open descriptor, looping over
 * partial reads; a failure leaves an empty FileBytes and a reason.
 */
#include "platform/os/file_bytes.h"

#include <cerrno>
#include <cstring>

#include "platform/os/file_kind.h"
#include "platform/os/files.h"

namespace platform {

bool readFileBytes(const std::string& path, std::size_t maxBytes, FileBytes& bytes, std::string& error) {
  bytes = FileBytes();
  const int fd = openForReading(path);
  if (fd < 0) {
    error = std::string("cannot open it: ") + std::strerror(errno);
    return false;
  }
  // Asked of the descriptor, not the path, so a file swapped in meanwhile changes nothing.
  const std::int64_t size = fileKindOf(fd) == FileKind::Regular ? fileSizeOf(fd) : -1;
  if (size < 0 || static_cast<std::uint64_t>(size) > maxBytes) {
    closeFile(fd);
    error = size < 0 ? "it is not a file" : "it is larger than " + std::to_string(maxBytes >> 20) + " MiB";
    return false;
  }
  bytes.size = static_cast<std::size_t>(size);
  bytes.data.reset(new char[bytes.size]);
  std::size_t done = 0;
  while (done < bytes.size) {
    const std::int64_t n =
        readAt(fd, bytes.data.get() + done, bytes.size - done, static_cast<std::int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // 0 means the file shrank after it was measured; retrying could loop forever.
    if (n <= 0) {
      // Built before closeFile(), which may overwrite errno.
      error = n < 0 ? std::string("cannot read it: ") + std::strerror(errno) : "it was cut short while read";
      closeFile(fd);
      bytes = FileBytes();
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  closeFile(fd);
  return true;
}

}  // namespace platform
