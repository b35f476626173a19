#include <filesystem>

#include "platform/os/files.h"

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
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return path;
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
