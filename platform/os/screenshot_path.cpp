/*
 * Picks a folder for screenshots and builds a file name in it from a local time. The overload
 * without arguments reads the clock, converts it to local time and passes it with picturesFolder()
 * to the other one, which probes the disk for an unused name. No file is created here: the result
 * is a name that was free when checked.
 */
#include "platform/os/screenshot_path.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#endif

#include <cstdlib>
#include <filesystem>

#include "platform/os/files.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

bool isFolder(const fs::path& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

}  // namespace

#if defined(_WIN32)
std::string picturesFolder() {
  wchar_t* folder = nullptr;
  std::string found;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &folder)) && isFolder(folder))
    found = utf8String(fs::path(folder));
  // Runs on failure too: folder is then null, which CoTaskMemFree accepts.
  CoTaskMemFree(folder);
  return found;
}
#else
std::string picturesFolder() {
  const char* pictures = std::getenv("XDG_PICTURES_DIR");
  if (pictures != nullptr && isFolder(pictures)) return pictures;
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != 0 && isFolder(fs::path(home) / "Pictures"))
    return (fs::path(home) / "Pictures").string();
  return {};
}
#endif

std::string freshScreenshotPath(const std::string& folder, const std::tm& when) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
  const std::string base = std::string("nupureo-") + stamp;
  std::error_code ec;
  fs::path path = utf8Path(folder) / (base + ".png");
  // symlink_status looks at the link itself, so a dangling link counts as a taken name. Numbering
  // starts at 2 because the first candidate carries no number.
  for (int n = 2; fs::exists(fs::symlink_status(path, ec)); ++n)
    path = utf8Path(folder) / (base + "-" + std::to_string(n) + ".png");
  return utf8String(path);
}

std::string freshScreenshotPath() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return freshScreenshotPath(picturesFolder(), local);
}

}  // namespace platform
