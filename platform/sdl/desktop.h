#pragma once
// The few things the shell needs from the desktop besides the game's own operations.

#include <functional>
#include <string>

namespace platform {

// The folder that holds the running executable, with a trailing separator;
// empty if it cannot be found.
std::string executableFolder();

// Shows a start-up failure in a message box when a window system is there,
// until the person closes it or `stop` says so; does nothing otherwise.
void showErrorBox(const std::string& title, const std::string& message, const std::function<bool()>& stop);

}  // namespace platform
