#include <cstdlib>
#include <filesystem>

#include "platform/os/config_folder.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// The variable's value when it is an absolute path, else "".
std::string absoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !fs::path(value).is_absolute()) return {};
  return value;
}

}  // namespace

std::string configFolder() {
  // A relative XDG_CONFIG_HOME is to be ignored, as an unset one.
  fs::path config = absoluteVariable("XDG_CONFIG_HOME");
  if (config.empty()) {
    const std::string home = absoluteVariable("HOME");
    if (home.empty()) return {};
    config = fs::path(home) / ".config";
  }
  return (config / "nupureo").lexically_normal().string();
}

std::string whyNoConfigFolder() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == 0) return "HOME is not set";
  if (!fs::path(home).is_absolute()) return "HOME is not an absolute path";
  return "none was given";
}

}  // namespace platform
