#include "platform/sdl_platform.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/font_finder.h"
#include "platform/frame_pacer.h"

namespace platform {

namespace {

constexpr const char* kCaption = "ヌプレオ";
constexpr int kDefaultFontSize = 16;
constexpr int kDefaultFontThickness = 6;
// Rendered strings are kept; a game draws a handful of fixed texts, so this
// only guards against something drawing ever-changing strings.
constexpr std::size_t kTextCacheLimit = 1024;
// How often an inactive window looks at its state again while it waits.
constexpr int kInactivePollMs = 250;

struct ScanKey {
  SDL_Scancode scancode;
  std::uint8_t bit;
};
// Physical keys, so that the layout does not move them.
constexpr ScanKey kScanKeys[] = {
    {SDL_SCANCODE_RETURN, kBitEnter},  {SDL_SCANCODE_KP_ENTER, kBitEnter},
    {SDL_SCANCODE_ESCAPE, kBitEscape}, {SDL_SCANCODE_SPACE, kBitSpace},
    {SDL_SCANCODE_W, kBitW},           {SDL_SCANCODE_A, kBitA},
    {SDL_SCANCODE_D, kBitD},           {SDL_SCANCODE_Q, kBitQ},
};

// The real keyboard and mouse, read at the moment of the call.
class LiveInput final : public InputSource {
 public:
  void attach(SDL_Window* window) { window_ = window; }

  bool next(PassInput& input) override {
    input = PassInput{};
    if (window_ == nullptr) return true;
    const Uint8* held = SDL_GetKeyboardState(nullptr);
    for (const ScanKey& k : kScanKeys)
      if (held[k.scancode] != 0) input.keys |= k.bit;
    // The global state keeps following the pointer outside the window.
    int globalX = 0, globalY = 0, windowX = 0, windowY = 0;
    const Uint32 buttons = SDL_GetGlobalMouseState(&globalX, &globalY);
    SDL_GetWindowPosition(window_, &windowX, &windowY);
    input.mouseX = globalX - windowX;
    input.mouseY = globalY - windowY;
    if ((buttons & SDL_BUTTON_LMASK) != 0) input.buttons |= 1;
    if ((buttons & SDL_BUTTON_RMASK) != 0) input.buttons |= 2;
    if ((buttons & SDL_BUTTON_MMASK) != 0) input.buttons |= 4;
    return true;
  }

 private:
  SDL_Window* window_ = nullptr;
};

struct Image {
  SDL_Texture* keyed = nullptr;   // black is see-through
  SDL_Texture* opaque = nullptr;  // every pixel drawn
  int width = 0;
  int height = 0;
};

struct Text {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
};

// Thickness 0-9 on the old 100-900 weight scale, folded into what a single
// regular face can show: regular, bold, and bold widened by a pixel.
int weightLevel(int thickness) {
  if (thickness >= 8) return 2;
  if (thickness >= 5) return 1;
  return 0;
}

// Font lookup walks every installed font, so it is done once per process.
const FontFile& gameFont(std::string& error) {
  static std::optional<FontFile> found;
  static std::string lookupError;
  if (!found) found = findGameFont(lookupError);
  if (found->path.empty()) error = lookupError;
  return *found;
}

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

}  // namespace

struct SdlPlatform::Impl {
  Kind kind;
  InputSource* input;
  bool started = false;
  bool ended = false;  // window closed or input exhausted
  bool rasterising = true;
  bool videoUp = false;
  bool ttfUp = false;
  std::string imageRoot;
  std::string error;
  std::string rendererName;

  SDL_Window* window = nullptr;
  SDL_Surface* target = nullptr;  // headless back buffer
  SDL_Renderer* renderer = nullptr;
  FramePacer pacer;
  LiveInput live;
  PassInput sample;

  std::vector<Image> images;
  std::unordered_map<std::string, int> imageByPath;

  FontFile font;
  int fontSize = kDefaultFontSize;
  int fontThickness = kDefaultFontThickness;
  std::map<std::pair<int, int>, TTF_Font*> fonts;  // (size, weight level)
  std::unordered_map<std::string, Text> texts;
  std::string textKey;

  Impl(Kind k, InputSource* in) : kind(k), input(in) {}

  bool drawing() const { return started && rasterising; }
  bool validImage(int handle) const {
    return handle >= 0 && static_cast<std::size_t>(handle) < images.size();
  }

  int start();
  bool openWindow();
  void pickWindowRenderer();
  bool openSurface();
  void shutdown();
  void dropTexts();
  bool windowActive() const;
  bool isClose(const SDL_Event& event) const;
  bool pumpWindow();
  TTF_Font* currentFont();
  const Text* renderText(const char* text, Colour colour);
};

int SdlPlatform::Impl::start() {
  if (started) return 0;
  error.clear();
  ended = false;
  sample = PassInput{};

  font = gameFont(error);
  if (font.path.empty()) return -1;
  if (TTF_Init() != 0) {
    error = std::string("SDL_ttf could not start: ") + TTF_GetError();
    return -1;
  }
  ttfUp = true;

  if (!(kind == Kind::Window ? openWindow() : openSurface())) {
    shutdown();
    return -1;
  }
  fontSize = kDefaultFontSize;
  fontThickness = kDefaultFontThickness;
  pacer = FramePacer();
  started = true;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  return 0;
}

bool SdlPlatform::Impl::openWindow() {
  // The software renderer must write straight to the window, not through
  // another (possibly software-emulated GL) renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open the game window: no display could be opened (") + SDL_GetError() +
            "). Check that DISPLAY names a running X server, or use the --headless option to run "
            "without a window.";
    return false;
  }
  videoUp = true;
  // SDL falls back to drivers that draw nowhere a person can see; a game
  // window needs a real one.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
    error =
        "cannot open the game window: no display could be opened (only SDL's \"" + driver +
        "\" video driver is available). Check that DISPLAY names a running X server, or use the --headless "
        "option to run without a window.";
    return false;
  }
  // Hidden until the renderer is chosen: trying GL may make SDL replace the window.
  window = SDL_CreateWindow(kCaption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth,
                            kScreenHeight, SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    error = std::string("cannot create the game window: ") + SDL_GetError();
    return false;
  }
  pickWindowRenderer();
  if (renderer == nullptr) {
    error = std::string("cannot create a renderer for the game window: ") + SDL_GetError();
    return false;
  }
  SDL_ShowWindow(window);
  // A new window should be the active one; without a window manager nobody
  // else would give it the keyboard.
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
  live.attach(window);
  return true;
}

void SdlPlatform::Impl::pickWindowRenderer() {
  // Pacing is ours, not the display's.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // Without a GPU device any GL is a software rasteriser: skip probing it,
  // which would load it (tens of megabytes) only to throw it away.
  if (!gpuDevicePresent()) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    rendererName = "software (no GPU device)";
    return;
  }
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (renderer != nullptr) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    rendererName = info.name;
    if (rendererName == "opengl" || rendererName == "opengles2") {
      const std::string gl = glRendererString(renderer);
      if (isSoftwareGl(gl)) {
        // Emulated GL costs far more than SDL's own software blitter.
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
      } else if (!gl.empty()) {
        rendererName += " (" + gl + ")";
      }
    }
  }
  if (renderer == nullptr) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    rendererName = "software";
  }
}

bool SdlPlatform::Impl::openSurface() {
  target = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_RGB888);
  if (target == nullptr) {
    error = std::string("cannot create the off-screen back buffer: ") + SDL_GetError();
    return false;
  }
  renderer = SDL_CreateSoftwareRenderer(target);
  if (renderer == nullptr) {
    error = std::string("cannot create the off-screen renderer: ") + SDL_GetError();
    return false;
  }
  rendererName = "software";
  return true;
}

void SdlPlatform::Impl::dropTexts() {
  for (auto& [key, text] : texts) SDL_DestroyTexture(text.texture);
  texts.clear();
}

void SdlPlatform::Impl::shutdown() {
  dropTexts();
  for (Image& image : images) {
    SDL_DestroyTexture(image.keyed);
    SDL_DestroyTexture(image.opaque);
  }
  images.clear();
  imageByPath.clear();
  for (auto& [key, f] : fonts) TTF_CloseFont(f);
  fonts.clear();
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  renderer = nullptr;
  if (target != nullptr) SDL_FreeSurface(target);
  target = nullptr;
  if (window != nullptr) SDL_DestroyWindow(window);
  window = nullptr;
  live.attach(nullptr);
  if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoUp = false;
  if (ttfUp) TTF_Quit();
  ttfUp = false;
  started = false;
}

bool SdlPlatform::Impl::windowActive() const {
  const Uint32 flags = SDL_GetWindowFlags(window);
  return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0;
}

bool SdlPlatform::Impl::isClose(const SDL_Event& event) const {
  if (event.type == SDL_QUIT) return true;
  return event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
         event.window.windowID == SDL_GetWindowID(window);
}

// Handles pending events; while the window is inactive, sleeps in the event
// queue until it is active again. false once the window is closed.
bool SdlPlatform::Impl::pumpWindow() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0)
    if (isClose(event)) return false;
  if (windowActive()) return true;
  while (!windowActive()) {
    // Wakes now and then as well, since SDL settles some state changes
    // (a lost focus, for one) a little after their events.
    if (SDL_WaitEventTimeout(&event, kInactivePollMs) == 0) continue;
    if (isClose(event)) return false;
  }
  // The game stood still; its next frame is due one period from now.
  pacer.restart();
  return true;
}

TTF_Font* SdlPlatform::Impl::currentFont() {
  const int size = fontSize > 0 ? fontSize : kDefaultFontSize;
  const int level = weightLevel(fontThickness);
  auto [it, fresh] = fonts.try_emplace({size, level}, nullptr);
  if (fresh) {
    it->second = TTF_OpenFontIndex(font.path.c_str(), size, font.index);
    if (it->second != nullptr) {
      TTF_SetFontHinting(it->second, TTF_HINTING_MONO);
      TTF_SetFontStyle(it->second, level > 0 ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    }
  }
  return it->second;
}

const Text* SdlPlatform::Impl::renderText(const char* text, Colour colour) {
  const int size = fontSize > 0 ? fontSize : kDefaultFontSize;
  const int level = weightLevel(fontThickness);
  // The key is built in a kept buffer: a cached string costs no allocation.
  std::string& key = textKey;
  key.assign(text);
  key += '\0';
  for (const std::uint32_t part :
       {static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(level), colour})
    key.append(reinterpret_cast<const char*>(&part), sizeof part);
  if (auto it = texts.find(key); it != texts.end()) return &it->second;

  TTF_Font* face = currentFont();
  if (face == nullptr) return nullptr;
  const SDL_Color ink{static_cast<Uint8>(redOf(colour)), static_cast<Uint8>(greenOf(colour)),
                      static_cast<Uint8>(blueOf(colour)), 255};
  // Solid rendering: one ink colour on a keyed background, no anti-aliasing.
  SDL_Surface* glyphs = TTF_RenderUTF8_Solid(face, text, ink);
  if (glyphs == nullptr) return nullptr;
  if (level == 2) {
    // Heavier than bold: every stroke widened by one more pixel.
    SDL_Surface* wide =
        SDL_CreateRGBSurfaceWithFormat(0, glyphs->w + 1, glyphs->h, 8, SDL_PIXELFORMAT_INDEX8);
    if (wide != nullptr) {
      SDL_SetSurfacePalette(wide, glyphs->format->palette);
      SDL_FillRect(wide, nullptr, 0);
      SDL_SetColorKey(wide, SDL_TRUE, 0);
      SDL_Rect at{0, 0, glyphs->w, glyphs->h};
      SDL_BlitSurface(glyphs, nullptr, wide, &at);
      at = SDL_Rect{1, 0, glyphs->w, glyphs->h};
      SDL_BlitSurface(glyphs, nullptr, wide, &at);
      SDL_FreeSurface(glyphs);
      glyphs = wide;
    }
  }
  Text made{SDL_CreateTextureFromSurface(renderer, glyphs), glyphs->w, glyphs->h};
  SDL_FreeSurface(glyphs);
  if (made.texture == nullptr) return nullptr;
  if (texts.size() >= kTextCacheLimit) dropTexts();
  return &texts.emplace(key, made).first->second;
}

SdlPlatform::SdlPlatform(Kind kind, InputSource* input) : impl_(std::make_unique<Impl>(kind, input)) {}

SdlPlatform::~SdlPlatform() {
  impl_->shutdown();
}

void SdlPlatform::setImageRoot(std::string folder) {
  impl_->imageRoot = std::move(folder);
}

void SdlPlatform::setRasterising(bool on) {
  if (impl_->kind == Kind::Headless) impl_->rasterising = on;
}

void SdlPlatform::setInput(InputSource* input) {
  impl_->input = input;
}

InputSource& SdlPlatform::liveInput() {
  return impl_->live;
}

std::vector<std::uint32_t> SdlPlatform::readPixels() {
  if (!impl_->started) return {};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
  if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(),
                           kScreenWidth * 4) != 0)
    return {};
  for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

bool SdlPlatform::saveScreenshot(const std::string& pngPath, std::string& error) {
  std::vector<std::uint32_t> pixels = readPixels();
  if (pixels.empty()) {
    error = impl_->started ? std::string("cannot read the back buffer: ") + SDL_GetError()
                           : std::string("the kit is not started");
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

const std::string& SdlPlatform::lastError() const {
  return impl_->error;
}

std::string SdlPlatform::rendererName() const {
  return impl_->rendererName;
}

// Only windowed play exists; the flag is accepted as the game always passes it.
int SdlPlatform::changeWindowMode(int) {
  return 0;
}

int SdlPlatform::startKit() {
  return impl_->start();
}

// Drawing always goes to the back buffer; there is no other screen to pick.
int SdlPlatform::setDrawScreen(int screen) {
  return screen == kBackBuffer ? 0 : -1;
}

int SdlPlatform::presentFrame() {
  Impl& p = *impl_;
  if (!p.started || p.ended) return -1;
  if (p.kind == Kind::Window) {
    SDL_RenderPresent(p.renderer);
    p.pacer.wait();
  }
  return 0;
}

int SdlPlatform::processMessages() {
  Impl& p = *impl_;
  if (!p.started || p.ended) return -1;
  if (p.kind == Kind::Window && !p.pumpWindow()) {
    p.ended = true;
    return -1;
  }
  InputSource* source = p.input;
  if (source == nullptr && p.kind == Kind::Window) source = &p.live;
  if (source == nullptr || !source->next(p.sample)) {
    p.ended = true;
    return -1;
  }
  return 0;
}

int SdlPlatform::clearScreen() {
  Impl& p = *impl_;
  if (p.drawing()) {
    SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
    SDL_RenderClear(p.renderer);
  }
  return 0;
}

int SdlPlatform::readAllKeyStates(unsigned char* table) {
  if (table == nullptr) return -1;
  std::memset(table, 0, 256);
  for (const KeyName& k : kKeyNames)
    if ((impl_->sample.keys & k.bit) != 0) table[k.code] = 1;
  return 0;
}

int SdlPlatform::keyDown(int code) {
  return impl_->sample.held(code) ? 1 : 0;
}

int SdlPlatform::endKit() {
  impl_->shutdown();
  return 0;
}

int SdlPlatform::loadImage(const char* path) {
  Impl& p = *impl_;
  if (!p.started || path == nullptr || *path == '\0') return -1;
  std::filesystem::path file(path);
  if (!p.imageRoot.empty() && file.is_relative()) file = std::filesystem::path(p.imageRoot) / file;
  const std::string full = file.string();
  // The game loads its bitmaps anew for every play-through; one copy serves all.
  if (auto it = p.imageByPath.find(full); it != p.imageByPath.end()) return it->second;

  SDL_Surface* loaded = SDL_LoadBMP(full.c_str());
  if (loaded == nullptr) return -1;
  SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  if (pixels == nullptr) return -1;

  Image image{nullptr, nullptr, pixels->w, pixels->h};
  image.opaque = SDL_CreateTextureFromSurface(p.renderer, pixels);
  SDL_SetColorKey(pixels, SDL_TRUE, SDL_MapRGB(pixels->format, 0, 0, 0));
  image.keyed = SDL_CreateTextureFromSurface(p.renderer, pixels);
  SDL_FreeSurface(pixels);
  if (image.opaque == nullptr || image.keyed == nullptr) {
    SDL_DestroyTexture(image.opaque);
    SDL_DestroyTexture(image.keyed);
    return -1;
  }
  SDL_SetTextureBlendMode(image.opaque, SDL_BLENDMODE_NONE);
  const int handle = static_cast<int>(p.images.size());
  p.images.push_back(image);
  p.imageByPath.emplace(full, handle);
  return handle;
}

int SdlPlatform::imageSize(int handle, int* width, int* height) {
  if (!impl_->validImage(handle)) return -1;
  const Image& image = impl_->images[static_cast<std::size_t>(handle)];
  if (width != nullptr) *width = image.width;
  if (height != nullptr) *height = image.height;
  return 0;
}

int SdlPlatform::drawImage(int x, int y, int handle, int transparent) {
  Impl& p = *impl_;
  if (!p.validImage(handle)) return -1;
  if (!p.drawing()) return 0;
  const Image& image = p.images[static_cast<std::size_t>(handle)];
  const SDL_Rect at{x, y, image.width, image.height};
  SDL_RenderCopy(p.renderer, transparent != 0 ? image.keyed : image.opaque, nullptr, &at);
  return 0;
}

int SdlPlatform::fillBox(int x1, int y1, int x2, int y2, Colour colour, int filled) {
  Impl& p = *impl_;
  if (!p.started) return -1;
  if (!p.drawing() || x2 <= x1 || y2 <= y1) return 0;
  SDL_SetRenderDrawColor(p.renderer, static_cast<Uint8>(redOf(colour)), static_cast<Uint8>(greenOf(colour)),
                         static_cast<Uint8>(blueOf(colour)), 255);
  if (filled != 0) {
    // Clip first so that huge boxes cannot overflow the width and height.
    const int left = std::max(x1, 0), top = std::max(y1, 0);
    const int right = std::min(x2, kScreenWidth), bottom = std::min(y2, kScreenHeight);
    if (right <= left || bottom <= top) return 0;
    const SDL_Rect box{left, top, right - left, bottom - top};
    SDL_RenderFillRect(p.renderer, &box);
  } else {
    // An outline's edges must stay where they are, so clip just off-screen.
    const int left = std::max(x1, -1), top = std::max(y1, -1);
    const int right = std::min(x2, kScreenWidth + 1), bottom = std::min(y2, kScreenHeight + 1);
    if (right <= left || bottom <= top) return 0;
    const SDL_Rect box{left, top, right - left, bottom - top};
    SDL_RenderDrawRect(p.renderer, &box);
  }
  return 0;
}

Colour SdlPlatform::colour(int red, int green, int blue) {
  return makeColour(red, green, blue);
}

// The edge colour is ignored: the game's font has no outline.
int SdlPlatform::drawText(int x, int y, const char* text, Colour colour, Colour) {
  Impl& p = *impl_;
  if (!p.started || text == nullptr) return -1;
  if (!p.rasterising || *text == '\0') return 0;
  const Text* rendered = p.renderText(text, colour);
  if (rendered == nullptr) return -1;
  const SDL_Rect at{x, y, rendered->width, rendered->height};
  SDL_RenderCopy(p.renderer, rendered->texture, nullptr, &at);
  return 0;
}

int SdlPlatform::setFontSize(int size) {
  impl_->fontSize = size;
  return 0;
}

int SdlPlatform::setFontThickness(int thickness) {
  impl_->fontThickness = thickness;
  return 0;
}

int SdlPlatform::mouseButtons() {
  return impl_->sample.buttons;
}

int SdlPlatform::mousePosition(int* x, int* y) {
  if (x != nullptr) *x = impl_->sample.mouseX;
  if (y != nullptr) *y = impl_->sample.mouseY;
  return 0;
}

}  // namespace platform
