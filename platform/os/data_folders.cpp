#include "platform/os/data_folders.h"

#include <algorithm>
#include <filesystem>

#include "platform/os/files.h"
#include "platform/sdl/desktop.h"

// The build defines, from the install layout, NUPUREO_DATA_FROM_BIN (the data
// folder relative to the binary's folder) and NUPUREO_DATA_DIR (the same
// folder as configured, absolute).

namespace platform {

std::vector<std::string> dataFolders() {
  namespace fs = std::filesystem;
  std::vector<fs::path> candidates;
#if defined(_WIN32)
  // Unpacked from the zip, everything is beside the .exe; nothing is installed elsewhere.
  if (const std::string exe = executableFolder(); !exe.empty()) candidates.push_back(utf8Path(exe));
#else
  if (const std::string exe = executableFolder(); !exe.empty()) {
    candidates.push_back(fs::path(exe));
    candidates.push_back(fs::path(exe) / NUPUREO_DATA_FROM_BIN);
  }
  candidates.push_back(fs::path(NUPUREO_DATA_DIR));
#endif
  std::vector<std::string> folders;
  for (const fs::path& candidate : candidates) {
    // Without the trailing separator, so "folder/画像" reads as one path.
    const fs::path normal = candidate.lexically_normal();
    std::string folder = utf8String(normal);
    const std::size_t root = utf8String(normal.root_path()).size();
    while (folder.size() > std::max<std::size_t>(root, 1) &&
           (folder.back() == '/' || (kBackslashSeparates && folder.back() == '\\')))
      folder.pop_back();
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  return folders;
}

}  // namespace platform
