// The user's folders for the game, as the XDG base directory rules name
// them: its data (the personal bests) and its settings.
#include <cstdlib>
#include <filesystem>

#include "platform/os/config_folder.h"
#include "platform/os/player_folder.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// The variable's value when it is an absolute path, else "".
std::string absoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !fs::path(value).is_absolute()) return {};
  return value;
}

// nupureo in the folder `variable` names; a relative one is to be ignored,
// as an unset one, and then the folder is `underHome` in the home folder.
std::string gameFolder(const char* variable, const fs::path& underHome) {
  fs::path folder = absoluteVariable(variable);
  if (folder.empty()) {
    const std::string home = absoluteVariable("HOME");
    if (home.empty()) return {};
    folder = fs::path(home) / underHome;
  }
  return (folder / "nupureo").lexically_normal().string();
}

std::string whyNoHome() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == 0) return "HOME is not set";
  if (!fs::path(home).is_absolute()) return "HOME is not an absolute path";
  return "none was given";
}

}  // namespace

std::string playerDataFolder() {
  return gameFolder("XDG_DATA_HOME", fs::path(".local") / "share");
}

std::string whyNoPlayerDataFolder() {
  return whyNoHome();
}

void keepPlayerData() {}

std::string whyPlayerDataNotKept() {
  return {};
}

long playerDataChanges() {
  return 0;
}

std::string configFolder() {
  return gameFolder("XDG_CONFIG_HOME", ".config");
}

std::string whyNoConfigFolder() {
  return whyNoHome();
}

}  // namespace platform
