#pragma once
// A start-up failure shown in a small window of the game's own process, in
// the game's font: it goes away with the process, however that ends.

#include <functional>
#include <string>
#include <vector>

#include "platform/os/font_finder.h"

namespace platform {

// Shows the lines in a window titled `title`, sized to them (within the
// usable desktop area), with an OK button; returns once the person closes it
// (OK, Enter, Escape or the window's close button) or `stop` says so. Needs
// SDL's video started. false, having shown nothing, when the font cannot be
// opened or draws nothing of the message (damaged), or the window cannot be made.
bool showErrorWindow(const std::string& title, const std::vector<std::string>& lines, const FontFile& font,
                     const std::function<bool()>& stop);

}  // namespace platform
