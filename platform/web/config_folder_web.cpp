// The page has no settings file: its address's parameters are its options.
#include "platform/os/config_folder.h"

namespace platform {

std::string configFolder() {
  return {};
}

std::string whyNoConfigFolder() {
  return "the page has no settings file";
}

}  // namespace platform
