#pragma once
// Where the picture goes: the game window with the renderer that suits the
// machine, or an off-screen surface for headless runs.

#include <string>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Renderer;
union SDL_Event;

namespace platform {

struct SdlScreen {
  SDL_Window* window = nullptr;   // the game window, or none when headless
  SDL_Surface* target = nullptr;  // the headless back buffer
  SDL_Renderer* renderer = nullptr;
  std::string rendererName;
  bool videoUp = false;
};

// Starts SDL's video on a driver that shows windows to a person; false +
// SDL's reasons when there is none (no display).
bool startVisibleVideo(std::string& why);

// Opens the 640x480 game window and its renderer; false + a message that
// names the cause and the way out.
bool openWindow(SdlScreen& screen, std::string& error);
// A software renderer on an off-screen 640x480 surface.
bool openOffscreen(SdlScreen& screen, std::string& error);
void closeScreen(SdlScreen& screen);

// Has the keyboard focus and is not minimised.
bool windowActive(SDL_Window* window);
// The event asks to close the program or this window.
bool isClose(const SDL_Event& event, SDL_Window* window);

}  // namespace platform
