#pragma once
// The window's icon: the same picture the desktop menu shows.

struct SDL_Window;

namespace platform {

// The file the build and the installation put beside the game's data.
inline constexpr const char* kWindowIconFile = "nupureo.png";

// Gives the window the icon from the first data folder that holds it; leaves
// the window as it is when none does (the icon is a nicety, never a reason
// not to start).
void setWindowIcon(SDL_Window* window);

}  // namespace platform
