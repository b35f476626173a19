// Windows keeps a program's settings with its other roaming data, in
// %APPDATA%\nupureo beside the personal bests.
#include "platform/os/config_folder.h"
#include "platform/os/player_folder.h"

namespace platform {

std::string configFolder() {
  return playerDataFolder();
}

std::string whyNoConfigFolder() {
  return whyNoPlayerDataFolder();
}

}  // namespace platform
