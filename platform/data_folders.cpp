#include "platform/data_folders.h"

#include <algorithm>
#include <filesystem>

#include "platform/desktop.h"

// The build defines, from the install layout, NUPUREO_DATA_FROM_BIN (the data
// folder relative to the binary's folder) and NUPUREO_DATA_DIR (the same
// folder as configured, absolute).

namespace platform {

std::vector<std::string> dataFolders() {
  namespace fs = std::filesystem;
  std::vector<fs::path> candidates;
  if (const std::string exe = executableFolder(); !exe.empty()) {
    candidates.push_back(fs::path(exe));
    candidates.push_back(fs::path(exe) / NUPUREO_DATA_FROM_BIN);
  }
  candidates.push_back(fs::path(NUPUREO_DATA_DIR));
  std::vector<std::string> folders;
  for (const fs::path& candidate : candidates) {
    // Without the trailing separator, so "folder/画像" reads as one path.
    std::string folder = candidate.lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  return folders;
}

}  // namespace platform
