#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/canvas.h"
#include "platform/pure/picture_fit.h"
#include "platform/sdl/window_icon.h"

namespace platform {

namespace {

bool isSoftwareGl(const std::string& glRenderer) {
  for (const char* name : {"llvmpipe", "softpipe", "Software"})
    if (glRenderer.find(name) != std::string::npos) return true;
  return false;
}

// Whether the machine has a GPU that GL could run on. Only Linux tells this
// cheaply (DRM device nodes); elsewhere assume it has.
bool gpuDevicePresent() {
#if defined(__linux__)
  std::error_code ec;
  return std::filesystem::exists("/dev/dri", ec);
#else
  return true;
#endif
}

// The GL renderer string of the renderer's context.
std::string glRendererString(SDL_Renderer* renderer) {
  // Drawing anything makes the renderer's context current.
  SDL_RenderClear(renderer);
  SDL_RenderFlush(renderer);
  if (SDL_GL_GetCurrentContext() == nullptr) return {};
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  void* address = SDL_GL_GetProcAddress("glGetString");
  if (address == nullptr) return {};
  GetString getString = nullptr;
  std::memcpy(&getString, &address, sizeof getString);
  const unsigned char* text = getString(kGlRenderer);
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

void pickWindowRenderer(SdlScreen& screen) {
  // No vsync unless setPacing finds that the display may pace the game.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
#if defined(_WIN32)
  // Direct3D draws text and blended edges a few pixels differently from the
  // software renderer that makes the headless picture, so the window would
  // not show the same picture; SDL's software renderer, through GDI, does.
  screen.renderer = SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_SOFTWARE);
  screen.rendererName = "software";
  return;
#endif
  // Without a GPU device any GL is a software rasteriser: skip probing it,
  // which would load it (tens of megabytes) only to throw it away.
  if (!gpuDevicePresent()) {
    screen.renderer = SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_SOFTWARE);
    screen.rendererName = "software (no GPU device)";
    return;
  }
  screen.renderer = SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_ACCELERATED);
  if (screen.renderer != nullptr) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(screen.renderer, &info);
    screen.rendererName = info.name;
    if (screen.rendererName == "opengl" || screen.rendererName == "opengles2") {
      const std::string gl = glRendererString(screen.renderer);
      if (isSoftwareGl(gl)) {
        // Emulated GL costs far more than SDL's own software blitter.
        SDL_DestroyRenderer(screen.renderer);
        screen.renderer = nullptr;
      } else if (!gl.empty()) {
        screen.rendererName += " (" + gl + ")";
      }
    }
  }
  if (screen.renderer == nullptr) {
    screen.renderer = SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_SOFTWARE);
    screen.rendererName = "software";
  }
}

// Whether a Wayland compositor is announced: WAYLAND_DISPLAY, or the socket
// libwayland falls back to.
bool waylandAnnounced() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if (display != nullptr && *display != 0) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == 0) return false;
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(runtime) / "wayland-0", ec);
}

// Starts SDL's video. SDL would try each of its drivers in turn, and its
// Wayland driver, looking for a compositor that is not there, has libwayland
// print "error: XDG_RUNTIME_DIR is invalid or not set in the environment." on
// standard error before the game's own message. So unless the user chose the
// drivers (SDL_VIDEODRIVER) or a compositor is announced, the drivers are
// tried in SDL's order without Wayland, and without the ones that show
// nothing. false + SDL's reasons when none starts.
bool startVideo(std::string& why) {
  const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((chosen != nullptr && *chosen != 0) || waylandAnnounced()) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    why = SDL_GetError();
    return false;
  }
  bool up = false;
  for (int i = 0; i < SDL_GetNumVideoDrivers() && !up; ++i) {
    const std::string driver = SDL_GetVideoDriver(i);
    if (driver == "wayland" || driver == "offscreen" || driver == "dummy" || driver == "evdev") continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
    up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!up) why += (why.empty() ? "" : "; ") + std::string(SDL_GetError());
  }
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (!up && why.empty()) why = "SDL has no video driver for a display";
  return up;
}

// The display's refresh may pace the game only where a GPU presents at about 60 Hz.
void setPacing(SdlScreen& screen) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(screen.renderer, &info);
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(screen.window);
  const int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
  screen.pacing = choosePacing((info.flags & SDL_RENDERER_ACCELERATED) != 0, hz);
  if (screen.pacing == Pacing::Vsync && SDL_RenderSetVSync(screen.renderer, 1) != 0)
    screen.pacing = Pacing::Timer;
}

// The window opens centred on the first display; --scale auto fills as much
// of its usable area (without panels and docks) as a whole scale can.
int scaleFor(const WindowShape& shape) {
  if (shape.scale != WindowShape::kAutoScale) return shape.scale;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return fittingScale(usable.w, usable.h);
}

bool makePicture(SdlScreen& screen, std::string& error) {
  // The window's own format, so that showing the picture is a plain copy.
  Uint32 format = SDL_GetWindowPixelFormat(screen.window);
  screen.picture =
      SDL_CreateTexture(screen.renderer, format, SDL_TEXTUREACCESS_TARGET, kScreenWidth, kScreenHeight);
  if (screen.picture == nullptr)
    screen.picture = SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                       kScreenWidth, kScreenHeight);
  if (screen.picture == nullptr || SDL_SetRenderTarget(screen.renderer, screen.picture) != 0 ||
      SDL_SetRenderTarget(screen.renderer, nullptr) != 0) {
    error = std::string("cannot create the game's picture for the window: ") + SDL_GetError();
    if (screen.picture != nullptr) SDL_DestroyTexture(screen.picture);
    screen.picture = nullptr;
    return false;
  }
  SDL_SetTextureBlendMode(screen.picture, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(screen.picture, SDL_ScaleModeNearest);
  return true;
}

std::string noDisplay(const std::string& why) {
  return "cannot open the game window: no display could be opened (" + why +
         "). Check that DISPLAY names a running X server, or use the --headless option to run without a "
         "window.";
}

}  // namespace

bool startVisibleVideo(std::string& why) {
  if (!startVideo(why)) return false;
  // SDL falls back to drivers that draw nowhere a person can see.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    why = "only SDL's \"" + driver + "\" video driver is available";
    return false;
  }
  return true;
}

bool startWindowVideo(SdlScreen& screen, std::string& error) {
  // The software renderer must write straight to the window, not through
  // another (possibly software-emulated GL) renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (std::string why; !startVisibleVideo(why)) {
    error = noDisplay(why);
    return false;
  }
  screen.videoUp = true;
  return true;
}

bool openWindow(SdlScreen& screen, const WindowShape& shape, std::string& error) {
  // Hidden until the renderer is chosen: trying GL may make SDL replace the window.
  const int scale = scaleFor(shape);
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  if (shape.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  screen.window = SDL_CreateWindow(shape.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kScreenWidth * scale, kScreenHeight * scale, flags);
  if (screen.window == nullptr) {
    error = std::string("cannot create the game window: ") + SDL_GetError();
    return false;
  }
  pickWindowRenderer(screen);
  if (screen.renderer == nullptr) {
    error = std::string("cannot create a renderer for the game window: ") + SDL_GetError();
    return false;
  }
  // A window shown 1:1 is drawn on directly: its picture texture is made when
  // first needed (made now, it would delay the first picture by milliseconds).
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(screen.renderer, &width, &height);
  if ((width != kScreenWidth || height != kScreenHeight) && !makePicture(screen, error)) return false;
  setPacing(screen);
  setWindowIcon(screen.window);
  SDL_ShowWindow(screen.window);
  // A new window should be the active one; without a window manager nobody
  // else would give it the keyboard.
  SDL_RaiseWindow(screen.window);
  SDL_SetWindowInputFocus(screen.window);
  return true;
}

bool openOffscreen(SdlScreen& screen, std::string& error) {
  screen.target = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_RGB888);
  if (screen.target == nullptr) {
    error = std::string("cannot create the off-screen back buffer: ") + SDL_GetError();
    return false;
  }
  screen.renderer = SDL_CreateSoftwareRenderer(screen.target);
  if (screen.renderer == nullptr) {
    error = std::string("cannot create the off-screen renderer: ") + SDL_GetError();
    return false;
  }
  screen.rendererName = "software";
  return true;
}

void beginPicture(SdlScreen& screen) {
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(screen.window, &width, &height);
  screen.direct = width == kScreenWidth && height == kScreenHeight;
  if (!screen.direct && screen.picture == nullptr) {
    if (std::string error; !screen.noPicture && !makePicture(screen, error)) {
      std::cerr << "nupureo: " << error << "; the picture is shown unscaled\n";
      screen.noPicture = true;
    }
    screen.direct = screen.picture == nullptr;
  }
  SDL_SetRenderTarget(screen.renderer, screen.direct ? nullptr : screen.picture);
}

void showPicture(SdlScreen& screen) {
  SDL_Renderer* renderer = screen.renderer;
  if (screen.direct) {
    SDL_RenderPresent(renderer);
    return;
  }
  SDL_SetRenderTarget(renderer, nullptr);
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  const PictureFit fit = fitPicture(width, height);
  const SDL_Rect where{fit.x, fit.y, kScreenWidth * fit.scale, kScreenHeight * fit.scale};
  // Black borders, where the picture leaves any.
  if (fit.x > 0 || fit.y > 0 || where.w < width || where.h < height) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  }
  SDL_RenderCopy(renderer, screen.picture, nullptr, &where);
  SDL_RenderPresent(renderer);
  SDL_SetRenderTarget(renderer, screen.picture);  // until the next pass chooses
}

void toggleFullscreen(SdlScreen& screen) {
  const bool full = (SDL_GetWindowFlags(screen.window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(screen.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void closeScreen(SdlScreen& screen) {
  if (screen.picture != nullptr) SDL_DestroyTexture(screen.picture);
  if (screen.renderer != nullptr) SDL_DestroyRenderer(screen.renderer);
  if (screen.target != nullptr) SDL_FreeSurface(screen.target);
  if (screen.window != nullptr) SDL_DestroyWindow(screen.window);
  if (screen.videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  screen = SdlScreen{};
}

}  // namespace platform
