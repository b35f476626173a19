#include "platform/sdl_host.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <iostream>

#include "platform/draw_list.h"
#include "platform/font_finder.h"
#include "platform/frame_pacer.h"
#include "platform/live_input.h"
#include "platform/screenshot_path.h"
#include "platform/sdl_canvas.h"

namespace platform {

namespace {

// How often an inactive window looks at its events and state while it waits.
constexpr int kInactivePollMs = 20;

// Font lookup walks every installed font, so it is done once per process.
const FontFile& gameFont(std::string& error) {
  static std::optional<FontFile> found;
  static std::string lookupError;
  if (!found) found = findGameFont(lookupError);
  if (found->path.empty()) error = lookupError;
  return *found;
}

}  // namespace

struct SdlHost::Impl {
  Kind kind;
  WindowShape shape;
  bool started = false;
  bool screenshotWanted = false;
  bool closed = false;
  bool inPage = false;
  std::string imageRoot;
  std::string error;
  SdlScreen screen;
  SdlCanvas canvas;
  FramePacer pacer;
  LiveInput live;
  // The window draws a pass's calls only when they differ from those on the
  // screen, or the screen needs them again: a still picture costs nothing.
  DrawList frame;         // this pass's calls
  DrawList shown;         // the calls of the picture on the screen
  bool rendered = false;  // the render target holds frame's picture
  bool repaint = true;    // the window must be drawn again, even if frame is unchanged
  long framesShown = 0;

  Impl(Kind k, WindowShape s) : kind(k), shape(s) {}
  bool pumpWindow();
  bool handle(const SDL_Event& event);
  void renderFrame();
  void presentWindow();
  // The picture being drawn or shown, 640x480.
  std::vector<std::uint32_t> readPixels();
  bool savePicture(const std::string& pngPath, std::string& error);
  void saveScreenshotKey();
};

// Draws this pass's calls on the render target, once.
void SdlHost::Impl::renderFrame() {
  if (rendered) return;
  beginPicture(screen);
  SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);
  SDL_RenderClear(screen.renderer);
  frame.drawOn(canvas);
  rendered = true;
}

// Shows the last pass's picture if it changed, and waits for the next pass.
void SdlHost::Impl::presentWindow() {
  const bool changed = repaint || !frame.sameAs(shown);
  if (changed || screenshotWanted) renderFrame();
  if (screenshotWanted) saveScreenshotKey();
  if (!changed) {
    if (!inPage) pacer.waitLoosely();
    return;
  }
  showPicture(screen);
  ++framesShown;
  std::swap(shown, frame);
  rendered = false;
  repaint = false;
  if (inPage) return;  // the page's frames pace it
  // The display's refresh paced this present; a skipped one waits a period from it.
  if (screen.pacing == Pacing::Vsync)
    pacer.restart();
  else
    pacer.wait();
}

std::vector<std::uint32_t> SdlHost::Impl::readPixels() {
  if (!started) return {};
  if (kind == Kind::Window) renderFrame();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
  if (SDL_RenderReadPixels(screen.renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(),
                           kScreenWidth * 4) != 0)
    return {};
  for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

bool SdlHost::Impl::savePicture(const std::string& pngPath, std::string& error) {
  std::vector<std::uint32_t> pixels = readPixels();
  if (pixels.empty()) {
    error = started ? std::string("cannot read the back buffer: ") + SDL_GetError()
                    : std::string("the game has not started");
    return false;
  }
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kScreenWidth, kScreenHeight, 32,
                                                         kScreenWidth * 4, SDL_PIXELFORMAT_RGB888);
  if (shot == nullptr) {
    error = SDL_GetError();
    return false;
  }
  const bool ok = IMG_SavePNG(shot, pngPath.c_str()) == 0;
  SDL_FreeSurface(shot);
  if (!ok) error = "cannot write " + pngPath + ": " + IMG_GetError();
  return ok;
}

// The screenshot key's picture: the one about to be shown, unscaled.
void SdlHost::Impl::saveScreenshotKey() {
  screenshotWanted = false;
  const std::string path = freshScreenshotPath();
  std::string failure;
  if (savePicture(path, failure))
    std::cerr << "nupureo: screenshot saved to " << path << "\n";
  else
    std::cerr << "nupureo: cannot save the screenshot: " << failure << "\n";
}

// One event of the window; false when it closes the window. The window's own
// keys are taken here and never reach the game.
bool SdlHost::Impl::handle(const SDL_Event& event) {
  if (isClose(event, screen.window)) return false;
  if (event.type == SDL_WINDOWEVENT) {
    const Uint8 what = event.window.event;
    if (what == SDL_WINDOWEVENT_EXPOSED || what == SDL_WINDOWEVENT_SHOWN ||
        what == SDL_WINDOWEVENT_RESTORED || what == SDL_WINDOWEVENT_SIZE_CHANGED ||
        what == SDL_WINDOWEVENT_MAXIMIZED)
      repaint = true;
  }
  switch (windowKey(event)) {
    case WindowKey::Fullscreen:
      toggleFullscreen(screen);
      repaint = true;
      return true;
    case WindowKey::Screenshot:
      screenshotWanted = true;
      return true;
    case WindowKey::None:
      live.handle(event);
      return true;
  }
  return true;
}

// Handles pending events; while the window is inactive, looks at them now
// and then until it is active again. false once the window is closed.
bool SdlHost::Impl::pumpWindow() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0)
    if (!handle(event)) return false;
  if (inPage || windowActive(screen.window)) return true;
  while (!windowActive(screen.window)) {
    // Polls and sleeps rather than waiting in SDL_WaitEventTimeout: a close
    // that arrives during SDL's wait makes it send itself a wake-up on a
    // second X connection to a window about to be destroyed, and Xlib ends
    // the program on the BadWindow that follows. Polling also sees the state
    // changes SDL settles a little after their events (a lost focus, for one).
    while (SDL_PollEvent(&event) != 0)
      if (!handle(event)) return false;
    SDL_Delay(kInactivePollMs);
  }
  // The game stood still; its next frame is due one period from now, and
  // the window may have been covered meanwhile.
  pacer.restart();
  repaint = true;
  return true;
}

SdlHost::SdlHost(Kind kind, WindowShape shape) : impl_(std::make_unique<Impl>(kind, shape)) {}

SdlHost::~SdlHost() {
  end();
}

bool SdlHost::start() {
  Impl& p = *impl_;
  if (p.started) return true;
  p.error.clear();
  p.closed = false;
  const FontFile& font = gameFont(p.error);
  if (font.path.empty()) return false;
  if (!p.canvas.text().start(font, p.error)) return false;
  const bool opened =
      p.kind == Kind::Window ? openWindow(p.screen, p.shape, p.error) : openOffscreen(p.screen, p.error);
  if (!opened) {
    end();
    return false;
  }
  p.canvas.attach(p.screen.renderer);
  p.live.attach(p.screen.window);
  p.pacer = FramePacer();
  p.started = true;
  clear();
  return true;
}

void SdlHost::end() {
  Impl& p = *impl_;
  if (p.inPage && p.started) return;
  // Textures go before the renderer that owns them.
  p.canvas.text().stop();
  p.canvas.attach(nullptr);
  p.live.attach(nullptr);
  closeScreen(p.screen);
  p.started = false;
}

const std::string& SdlHost::lastError() const {
  return impl_->error;
}

std::string SdlHost::rendererName() const {
  return impl_->screen.rendererName;
}

std::string SdlHost::describe() const {
  const SdlScreen& screen = impl_->screen;
  std::string text = "renderer " + screen.rendererName;
  if (screen.window == nullptr) return text;
  int width = 0, height = 0;
  SDL_GetWindowSize(screen.window, &width, &height);
  text += ", paced by ";
  text += platform::describe(screen.pacing);
  text += "; window " + std::to_string(width) + "x" + std::to_string(height);
  return text;
}

void SdlHost::setInPage(bool on) {
  impl_->inPage = on;
}

void SdlHost::setImageRoot(std::string folder) {
  impl_->imageRoot = std::move(folder);
}

std::optional<Bitmap> SdlHost::loadImage(const std::string& path) {
  Impl& p = *impl_;
  if (!p.started) {
    p.error = "the game has not started";
    return std::nullopt;
  }
  std::filesystem::path file(path);
  if (!p.imageRoot.empty() && file.is_relative()) file = std::filesystem::path(p.imageRoot) / file;
  return p.canvas.load(file.string(), &p.error);
}

void SdlHost::setRasterising(bool on) {
  if (impl_->kind == Kind::Headless) impl_->canvas.setRasterising(on);
}

InputSource& SdlHost::liveInput() {
  return impl_->live;
}

std::vector<std::uint32_t> SdlHost::readPixels() {
  return impl_->readPixels();
}

bool SdlHost::saveScreenshot(const std::string& pngPath, std::string& error) {
  return impl_->savePicture(pngPath, error);
}

long SdlHost::framesShown() const {
  return impl_->framesShown;
}

bool SdlHost::present() {
  Impl& p = *impl_;
  if (!p.started || p.closed) return false;
  if (p.kind == Kind::Window) p.presentWindow();
  return true;
}

bool SdlHost::pumpEvents() {
  Impl& p = *impl_;
  if (!p.started || p.closed) return false;
  if (p.kind == Kind::Window && !p.pumpWindow()) p.closed = true;
  return !p.closed;
}

void SdlHost::clear() {
  Impl& p = *impl_;
  if (!p.started) return;
  // Headless runs that need no pixels skip the clear with the drawing.
  if (p.kind == Kind::Headless && !p.canvas.rasterising()) return;
  if (p.kind == Kind::Window) {
    // The window's picture is drawn at present time, from the pass's calls.
    p.frame.clear();
    p.rendered = false;
    return;
  }
  SDL_SetRenderDrawColor(p.screen.renderer, 0, 0, 0, 255);
  SDL_RenderClear(p.screen.renderer);
}

Canvas& SdlHost::canvas() {
  if (impl_->kind == Kind::Window) return impl_->frame;
  return impl_->canvas;
}

}  // namespace platform
