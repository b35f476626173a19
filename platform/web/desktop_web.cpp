// In a web page there is no desktop: the page shows a start-up failure
// itself, from the message on standard error.
#include "platform/sdl/desktop.h"

namespace platform {

std::string executableFolder() {
  return "/";
}

void showErrorBox(const std::string&, const std::string&, const std::function<bool()>&) {}

}  // namespace platform
