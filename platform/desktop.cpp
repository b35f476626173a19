/*
 * Wraps two SDL calls so that callers handle only std::string: SDL's own path buffer is copied,
 * then freed here.
 */
#include "platform/desktop.h"

#include <SDL.h>

namespace platform {

std::string executableFolder() {
  char* base = SDL_GetBasePath();
  if (base == nullptr) return {};
  std::string folder = base;
  SDL_free(base);
  return folder;
}

void showErrorBox(const std::string& title, const std::string& message) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

}  // namespace platform
