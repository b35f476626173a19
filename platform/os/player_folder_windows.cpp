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

#include <cstdlib>
#include <filesystem>

#include "platform/os/files.h"
#include "platform/os/player_folder.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// The roaming AppData folder (C:\Users\NAME\AppData\Roaming), as Windows
// names it, else as the APPDATA variable does; wide, for a user name
// outside the ANSI code page.
fs::path roamingAppData() {
  wchar_t* known = nullptr;
  fs::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known)) && known != nullptr)
    folder = known;
  CoTaskMemFree(known);
  if (folder.empty() || !folder.is_absolute()) {
    const wchar_t* variable = _wgetenv(L"APPDATA");
    folder = variable != nullptr ? fs::path(variable) : fs::path();
  }
  return folder.is_absolute() ? folder : fs::path();
}

}  // namespace

std::string playerDataFolder() {
  const fs::path appData = roamingAppData();
  if (appData.empty()) return {};
  return utf8String((appData / L"nupureo").lexically_normal());
}

std::string whyNoPlayerDataFolder() {
  return "Windows names no roaming AppData folder and APPDATA is not set";
}

void keepPlayerData() {}

std::string whyPlayerDataNotKept() {
  return {};
}

long playerDataChanges() {
  return 0;
}

}  // namespace platform
