#pragma once
// The few things the shell needs from the desktop besides the game's own operations.

#include <string>

namespace platform {

// The folder that holds the running executable, with a trailing separator;
// empty if it cannot be found.
std::string executableFolder();

// Shows a start-up failure in a message box when a window system is there;
// does nothing otherwise.
void showErrorBox(const std::string& title, const std::string& message);

}  // namespace platform
