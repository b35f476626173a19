/*
 * Builds a free PNG path for a screenshot: the pictures folder found through the environment, then
 * a name stamped with the local time. With no such folder the path is a bare file name, which
 * means the current directory.
 */
#include "platform/screenshot_path.h"

#include <cstdlib>
#include <filesystem>

namespace platform {

namespace {

namespace fs = std::filesystem;

bool isFolder(const fs::path& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

}  // namespace

std::string picturesFolder() {
  const char* pictures = std::getenv("XDG_PICTURES_DIR");
  if (pictures != nullptr && isFolder(pictures)) return pictures;
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != 0 && isFolder(fs::path(home) / "Pictures"))
    return (fs::path(home) / "Pictures").string();
  return {};
}

std::string freshScreenshotPath(const std::string& folder, const std::tm& when) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
  const std::string base = std::string("nupureo-") + stamp;
  std::error_code ec;
  fs::path path = fs::path(folder) / (base + ".png");
  // A dangling symlink counts as taken, since the link itself is looked at. A second shot within
  // the same second gets -2; a lookup error ends the search.
  for (int n = 2; fs::exists(fs::symlink_status(path, ec)); ++n)
    path = fs::path(folder) / (base + "-" + std::to_string(n) + ".png");
  return path.string();
}

std::string freshScreenshotPath() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return freshScreenshotPath(picturesFolder(), local);
}

}  // namespace platform
