/*
 * Tries each data folder in turn until one yields a picture SDL_image can decode.
 */
#include "platform/sdl/window_icon.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "platform/os/data_folders.h"
#include "platform/os/file_kind.h"
#include "platform/os/files.h"

namespace platform {

void setWindowIcon(SDL_Window* window) {
  for (const std::string& folder : dataFolders()) {
    const std::string path = utf8String(utf8Path(folder) / kWindowIconFile);
    if (fileKind(path) != FileKind::Regular) continue;
    SDL_Surface* icon = IMG_Load(path.c_str());
    // An unreadable picture does not end the search; a later folder may still serve.
    if (icon == nullptr) continue;
    SDL_SetWindowIcon(window, icon);
    // SDL keeps its own copy of the icon.
    SDL_FreeSurface(icon);
    return;
  }
}

}  // namespace platform
