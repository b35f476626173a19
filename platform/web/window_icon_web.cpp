// A page has no window icon (the browser's tab shows the page's own), so the
// web build leaves out the image loader the desktop's icon needs.
#include "platform/sdl/window_icon.h"

namespace platform {

void setWindowIcon(SDL_Window*) {}

}  // namespace platform
