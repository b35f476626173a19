#pragma once
// The display going away under a running game: the X server shut down, the
// connection killed (xkill, xdotool windowkill), the window destroyed by
// another client. Xlib would end the program with exit 1, which means "could
// not start"; instead the game's own handler runs, and the process ends with
// exit_codes::kDisplayLost.

#include <functional>

namespace platform {

// Watches the window system's connection from now on (X11 only; elsewhere
// SDL reports such a loss as a close). `finish` runs once, when the display
// is lost, and must not draw or touch the window system; then the process ends.
void watchDisplay(std::function<void()> finish);
// Stops calling `finish` (the run is over and ends on its own).
void unwatchDisplay();

}  // namespace platform
