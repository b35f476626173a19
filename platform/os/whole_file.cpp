#include "platform/os/whole_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/os/file_kind.h"
#include "platform/os/files.h"
#include "platform/os/process.h"
#include "platform/pure/quote.h"

namespace platform {

namespace {

// The names a file is written under before it is renamed into place.
constexpr int kTemporaryNames = 100;
std::string temporaryName(const std::string& target, int attempt) {
  return target + ".nupureo-" + std::to_string(attempt) + ".tmp";
}

// Writes all of `bytes` at the descriptor's offset; 0, or the errno.
int writeAll(int fd, std::string_view bytes, bool seekable) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::int64_t n =
        seekable ? writeAt(fd, bytes.data() + done, bytes.size() - done, static_cast<std::int64_t>(done))
                 : writeSome(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

bool failed(const std::string& path, int code, std::string& error) {
  error = calledOff(code) ? std::string() : quote::path(path) + ": " + std::strerror(code);
  return false;
}

// A pipe or a device cannot be replaced; it takes the bytes as they come.
bool writeInPlace(const std::string& path, const std::string& target, std::string_view bytes,
                  std::string& error) {
  const int fd = openForWriting(target, false);
  if (fd < 0) return failed(path, errno, error);
  const int code = writeAll(fd, bytes, false);
  if (!closeFile(fd) && code == 0) return failed(path, errno, error);
  return code == 0 || failed(path, code, error);
}

}  // namespace

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
  namespace fs = std::filesystem;
  error.clear();
  // The file a link names is the one replaced; the link stays.
  const std::string target = followLinks(path);
  const FileKind kind = fileKind(target);
  if (kind != FileKind::Missing && kind != FileKind::Regular) {
    if (kind == FileKind::NamedPipe || kind == FileKind::CharacterDevice)
      return writeInPlace(path, target, bytes, error);
    error = quote::path(path) + ": is " + describe(kind) +
            ", which takes no file; give a file, a named pipe or a device";
    return false;
  }
  // A leftover of a run that was killed, or another nupureo's, is not touched.
  std::string temporary;
  int fd = -1;
  for (int attempt = 1; fd < 0 && attempt <= kTemporaryNames; ++attempt) {
    temporary = temporaryName(target, attempt);
    fd = openForWriting(temporary, true);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int code = errno;
    const fs::path folder = utf8Path(target).parent_path();
    error = quote::path(path) + ": cannot create a file beside it in " +
            quote::path(folder.empty() ? "." : utf8String(folder)) + ": " + std::strerror(code);
    return false;
  }
  int code = writeAll(fd, bytes, true);
  if (code == 0 && !syncFile(fd)) code = errno;
  if (!closeFile(fd) && code == 0) code = errno;
  // An existing file keeps who may read and write it.
  std::error_code ec;
  if (code == 0 && kind == FileKind::Regular)
    fs::permissions(utf8Path(temporary), fs::status(utf8Path(target), ec).permissions(), ec);
  if (code == 0 && !renameFile(temporary, target)) code = errno;
  if (code != 0) {
    removeFile(temporary);
    return failed(path, code, error);
  }
  return true;
}

void removeLeftovers(const std::string& path) {
  const std::string target = followLinks(path);
  for (int attempt = 1; attempt <= kTemporaryNames; ++attempt) removeFile(temporaryName(target, attempt));
}

}  // namespace platform
