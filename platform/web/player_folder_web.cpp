// In the web page the player's files are in /data, which the page keeps in
// the browser's IndexedDB (web/page.js): read from there before the game
// starts, written back when the game asks, and read again as another tab
// of the game writes there.
#include "platform/os/player_folder.h"
#include "platform/web/web_page.h"

namespace platform {

std::string playerDataFolder() {
  return "/data";
}

std::string whyNoPlayerDataFolder() {
  return "the page has no /data";
}

void keepPlayerData() {
  web_page::persistData();
}

std::string whyPlayerDataNotKept() {
  return web_page::whyDataNotKept();
}

long playerDataChanges() {
  return web_page::dataChanges();
}

}  // namespace platform
