#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include <filesystem>

#include "platform/os/files.h"
#include "platform/pure/frame_pacer.h"
#include "platform/pure/quote.h"
#include "platform/sdl/editor_route.h"
#include "platform/sdl/live_input.h"
#include "platform/sdl/practice_route.h"
#include "platform/sdl/screen_opening.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/sdl/window_events.h"
#include "platform/sdl/window_picture.h"

namespace platform {

namespace {

constexpr const char* kNotStarted = "the game has not started";

}  // namespace

struct SdlHost::Impl {
  Kind kind;
  WindowShape shape;
  bool started = false;
  bool screenshotWanted = false;  // the screenshot key's: the next picture shown is saved
  bool closed = false;            // by the player, or a stop request: the run ends
  bool inPage = false;
  std::string imageRoot;
  std::string error;  // lastError()
  SdlScreen screen;
  SdlCanvas canvas;
  FramePacer pacer;
  LiveInput live;
  std::vector<DrawCall> firstPicture;  // its texts are rendered while the window opens
  WindowPicture picture;               // the window's, drawn at present time
  PracticeRoute practice;
  EditorRoute editor;
  long framesShown = 0;
  bool overlayDrawn = false;  // headless: the overlay is on the back buffer

  Impl(Kind k, WindowShape s) : kind(k), shape(s) {}
  bool pumpWindow();
  bool handle(const SDL_Event& event);
  void presentWindow();
  // The renderer with the picture being drawn or shown on its target, with
  // what is drawn over it or without, for a screenshot; once started.
  SDL_Renderer* shot(bool withOverlay);
};

// Shows the last pass's picture if it changed, and waits for the next pass.
void SdlHost::Impl::presentWindow() {
  // Before the first pass there is nothing to show: the window's first
  // picture is the first pass's, a black one would only delay it.
  if (framesShown == 0 && picture.empty()) {
    pacer.wait();
    return;
  }
  const bool changed = picture.changed();
  if (changed || screenshotWanted) picture.render(screen, canvas, true);
  if (screenshotWanted) {
    // The picture about to be shown, unscaled, with what is drawn over it.
    screenshotWanted = false;
    saveKeyScreenshot(screen.renderer);
  }
  if (!changed) {
    if (!inPage) pacer.waitLoosely();
    return;
  }
  picture.show(screen);
  ++framesShown;
  if (inPage) return;  // the page's frames pace it
  // The display's refresh paced this present; a skipped one waits a period from it.
  if (screen.pacing == Pacing::Vsync)
    pacer.restart();
  else
    pacer.wait();
}

SDL_Renderer* SdlHost::Impl::shot(bool withOverlay) {
  if (kind == Kind::Window) {
    picture.render(screen, canvas, withOverlay);
  } else if (withOverlay && !overlayDrawn) {
    // Over the game's picture, once: the pass's screenshots were taken before.
    picture.drawOverlay(canvas);
    overlayDrawn = true;
  }
  return screen.renderer;
}

// One event of the window; false when it closes the window. The window's own
// keys are taken here and never reach the game.
bool SdlHost::Impl::handle(const SDL_Event& event) {
  if (isClose(event, screen.window)) return false;
  if (needsRepaint(event)) picture.repaint();
  if (practice.take(event)) return true;
  if (editor.take(event)) {
    live.notePointer(event);
    return true;
  }
  switch (windowKey(event)) {
    case WindowKey::Fullscreen:
      toggleFullscreen(screen);
      picture.repaint();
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

// Handles pending events, and waits while the window is inactive. false once
// the window is closed.
bool SdlHost::Impl::pumpWindow() {
  const Pumped pumped =
      pumpWindowEvents(screen.window, !inPage, [this](const SDL_Event& event) { return handle(event); });
  if (pumped == Pumped::WasWaiting) {
    // The game stood still; its next frame is due one period from now, and
    // the window may have been covered meanwhile.
    pacer.restart();
    picture.repaint();
  }
  return pumped != Pumped::Closed;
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
  const bool opened = p.kind == Kind::Window
                          ? openWindowAndFont(p.screen, p.shape, p.canvas.text(), p.firstPicture, p.error)
                          : openOffscreenAndFont(p.screen, p.canvas.text(), p.firstPicture, p.error);
  if (!opened) {
    end();
    return false;
  }
  p.canvas.attach(p.screen.renderer);
  p.live.attach(p.screen.window);
  // Controllers only where someone plays: a headless run reads no input.
  if (p.kind == Kind::Window) p.live.startControllers();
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
  p.live.stopControllers();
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
  if (impl_->started) {
    std::string unused;
    const FontFile& font = gameFont(unused);
    text += "; font " + font.family + " (" + font.path + ")";
  }
  if (screen.window == nullptr) return text;
  int width = 0, height = 0;
  SDL_GetWindowSize(screen.window, &width, &height);
  text += ", paced by ";
  text += platform::describe(screen.pacing);
  text += "; window " + std::to_string(width) + "x" + std::to_string(height);
  const std::string pad = impl_->live.gamepads().driverName();
  text += pad.empty() ? "; no controller attached" : "; controller " + quote::printable(pad) + " drives";
  return text;
}

void SdlHost::setInPage(bool on) {
  impl_->inPage = on;
}

bool SdlHost::inPage() const {
  return impl_->inPage;
}

void SdlHost::setImageRoot(std::string folder) {
  impl_->imageRoot = std::move(folder);
}

void SdlHost::setCaption(const std::string& caption) {
  impl_->shape.caption = caption;
}

void SdlHost::prepareFirstPicture(std::span<const DrawCall> calls) {
  impl_->firstPicture.assign(calls.begin(), calls.end());
}

std::optional<Bitmap> SdlHost::loadImage(const std::string& path) {
  Impl& p = *impl_;
  if (!p.started) {
    p.error = kNotStarted;
    return std::nullopt;
  }
  std::filesystem::path file = utf8Path(path);
  if (!p.imageRoot.empty() && file.is_relative()) file = utf8Path(p.imageRoot) / file;
  return p.canvas.load(utf8String(file), &p.error);
}

void SdlHost::setRasterising(bool on) {
  if (impl_->kind == Kind::Headless) impl_->canvas.setRasterising(on);
}

InputSource& SdlHost::liveInput() {
  return impl_->live;
}

std::vector<std::uint32_t> SdlHost::readPixels(bool withOverlay) {
  if (!impl_->started) return {};
  return readPicture(impl_->shot(withOverlay));
}

bool SdlHost::saveScreenshot(const std::string& pngPath, std::string& error) {
  if (!impl_->started) {
    error = quote::path(pngPath) + ": " + kNotStarted;
    return false;
  }
  return savePictureAs(impl_->shot(false), pngPath, error);
}

void SdlHost::setControls(const Controls& controls) {
  impl_->live.setControls(controls);
  impl_->practice.setControls(controls);
  impl_->editor.setControls(controls);
}

void SdlHost::setPracticeKeys(bool on) {
  impl_->practice.setOn(on);
}

PracticeInput SdlHost::takePracticeInput() {
  return impl_->practice.take(impl_->live.gamepads());
}

bool SdlHost::cancelClose() {
  Impl& p = *impl_;
  if (!p.started || p.kind != Kind::Window || p.screen.window == nullptr) return false;
  p.closed = false;
  return true;
}

void SdlHost::setEditorKeys(bool on) {
  impl_->editor.setOn(on);
}

EditorInput SdlHost::takeEditorInput() {
  Impl& p = *impl_;
  if (!p.editor.on()) return {};
  EditorInput taken = p.editor.take();
  const Point at = p.live.pointerInPicture();
  taken.mouseX = at.x;
  taken.mouseY = at.y;
  return taken;
}

Canvas& SdlHost::overlay() {
  return impl_->picture.overlay();
}

bool SdlHost::screenshotPng(std::string& png, std::string& error) {
  if (!impl_->started) {
    png.clear();
    error = kNotStarted;
    return false;
  }
  return pictureAsPng(impl_->shot(false), png, error);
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
  if (p.kind == Kind::Headless) {
    p.picture.clear();
    p.overlayDrawn = false;
  }
  if (p.kind == Kind::Headless && !p.canvas.rasterising()) return;
  if (p.kind == Kind::Window) {
    // The window's picture is drawn at present time, from the pass's calls.
    p.picture.clear();
    return;
  }
  SDL_SetRenderDrawColor(p.screen.renderer, 0, 0, 0, 255);
  SDL_RenderClear(p.screen.renderer);
}

Canvas& SdlHost::canvas() {
  if (impl_->kind == Kind::Window) return impl_->picture.game();
  return impl_->canvas;
}

}  // namespace platform
