#pragma once
// Where the picture goes: the game window with the renderer that suits the
// machine, or an off-screen surface for headless runs.

#include <cstddef>
#include <string>

#include "platform/pure/pacing.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

// How the window opens.
struct WindowShape {
  static constexpr int kAutoScale = 0;
  int scale = 1;  // client area scale x 640x480, or kAutoScale: the largest that fits the desktop
  bool fullscreen = false;
  std::string caption = "ヌプレオ";  // the window's title
};

struct SdlScreen {
  SDL_Window* window = nullptr;   // the game window, or none when headless
  SDL_Surface* target = nullptr;  // the headless back buffer
  SDL_Renderer* renderer = nullptr;
  // The window's 640x480 picture when the window shows it scaled or with
  // borders: drawn once per pass, scaled once to the window. A window that
  // shows it 1:1 is drawn on directly, which saves copying every frame.
  SDL_Texture* picture = nullptr;
  bool direct = false;
  bool noPicture = false;  // the picture texture could not be made: shown unscaled
  std::string rendererName;
  Pacing pacing = Pacing::Timer;
  bool videoUp = false;
};

// Starts SDL's video on a driver that shows windows to a person; false +
// SDL's reasons when there is none (no display).
bool startVisibleVideo(std::string& why);

// Starts the video for the game window; false + a message that names the
// cause and the way out (no display).
bool startWindowVideo(SdlScreen& screen, std::string& error);
// Opens the game window and its renderer once the video has started; false +
// a message that names the cause and the way out.
bool openWindow(SdlScreen& screen, const WindowShape& shape, std::string& error);
// Starts a pass's picture: on the window itself when it is exactly 640x480,
// else on the picture texture.
void beginPicture(SdlScreen& screen);
// Shows the pass's picture in the window, scaled and centred.
void showPicture(SdlScreen& screen);
// Between the window and desktop fullscreen.
void toggleFullscreen(SdlScreen& screen);

// A software renderer on an off-screen 640x480 surface.
bool openOffscreen(SdlScreen& screen, std::string& error);
void closeScreen(SdlScreen& screen);

}  // namespace platform
