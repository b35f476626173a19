/*
 * Follows symbolic links by hand, one hop at a time, to say what blocks a folder and to recognise
 * the program's own standard streams. makeFolders uses followLinks to name a dangling link's
 * target; standardStreamNamed walks the chain itself, because it has to look at each stop.
 */
#include <filesystem>
#include <system_error>

#include "platform/os/file_kind.h"
#include "platform/os/files.h"
#include "platform/pure/quote.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace platform {

std::string followLinks(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path at = utf8Path(path);
  // As many links as the system itself follows before it calls it a loop.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec))) return utf8String(at);
    const fs::path target = fs::read_symlink(at, ec);
    if (ec) return utf8String(at);
    // A relative target counts from the link's own folder: /x/a pointing to b leads to /x/b.
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return path;
}

bool makeFolders(const std::string& path, std::string& reason) {
  namespace fs = std::filesystem;
  const fs::path folder = utf8Path(path);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!ec && fs::is_directory(folder, ec)) return true;
  // The system only says "File exists" or "Not a directory": find what
  // stands in the way, from the top down.
  fs::path at;
  for (const fs::path& part : folder) {
    at /= part;
    std::error_code none;
    const fs::file_status own = fs::symlink_status(at, none);
    // Nothing below the first missing part can stand in the way, so the system's own message has
    // to do.
    if (!fs::exists(own)) break;
    std::error_code followed;
    const fs::file_status status = fs::status(at, followed);
    const std::string shown = quote::path(utf8String(at));
    // The circle is tested first: its followed status does not exist either, so the next test
    // would take it for a missing target.
    if (fs::is_symlink(own) && followed == std::errc::too_many_symbolic_link_levels) {
      reason = shown + " is a symbolic link that leads round in a circle: point it at a folder";
      return false;
    }
    if (fs::is_symlink(own) && !fs::exists(status)) {
      const std::string target = quote::path(followLinks(utf8String(at)));
      reason = shown + " is a symbolic link to " + target + ", which does not exist: make the folder " +
               target + ", or point the link at one that does";
      return false;
    }
    if (!fs::is_directory(status)) {
      reason = shown + " is " + describe(fileKind(utf8String(at))) + ", not a folder";
      return false;
    }
  }
  reason = ec ? ec.message() : std::string("it is not a folder");
  return false;
}

int standardStreamNamed(const std::string& path) {
#if defined(_WIN32)
  (void)path;
  return -1;  // no such names
#else
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path ownFds = fs::path("/proc") / std::to_string(::getpid()) / "fd";
  fs::path at = fs::absolute(utf8Path(path), ec);
  for (int hops = 0; hops < 40 && !ec; ++hops) {
    const std::string name = at.filename().string();
    if (name == "0" || name == "1" || name == "2") {
      // Tested before the link is followed, which would lead on to the file or pipe behind the
      // stream. With /dev/stdout linked to /proc/self/fd/1, the folder resolves to ownFds and the
      // answer is 1; a plain file /tmp/1 gives -1.
      const fs::path folder = fs::weakly_canonical(at.parent_path(), ec);
      if (!ec && folder == ownFds) return name[0] - '0';
    }
    if (!fs::is_symlink(fs::symlink_status(at, ec))) return -1;
    const fs::path target = fs::read_symlink(at, ec);
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return -1;
#endif
}

}  // namespace platform
