/*
 * Checks names by asking SDL to look them up, and keeps no state.
 */
#include "platform/sdl/control_names.h"

#include <SDL.h>

namespace platform {

bool isKeyName(const std::string& name) {
  return !name.empty() && SDL_GetScancodeFromName(name.c_str()) != SDL_SCANCODE_UNKNOWN;
}

bool isButtonName(const std::string& name) {
  if (SDL_GameControllerGetButtonFromString(name.c_str()) != SDL_CONTROLLER_BUTTON_INVALID) return true;
  // Signed stick directions and triggers are axes, which SDL's button lookup does not know, so
  // they are compared exactly here.
  for (const char* axis : {"leftx-", "leftx+", "lefty-", "lefty+", "rightx-", "rightx+", "righty-", "righty+",
                           "lefttrigger", "righttrigger"})
    if (name == axis) return true;
  return false;
}

}  // namespace platform
