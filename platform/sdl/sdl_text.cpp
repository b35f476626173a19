#include "platform/sdl/sdl_text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <climits>
#include <cstdint>

namespace platform {

namespace {

constexpr int kDefaultFontSize = 16;
// Only guards against something drawing ever-changing strings.
constexpr std::size_t kTextCacheLimit = 1024;

// Thickness 0-9 on the old 100-900 weight scale, folded into what a single
// regular face can show: regular, bold, and bold widened by a pixel.
int weightLevel(int thickness) {
  if (thickness >= 8) return 2;
  if (thickness >= 5) return 1;
  return 0;
}

// Heavier than bold: every stroke widened by one more pixel. Takes the
// surface and returns the widened one (or the same one if that fails).
SDL_Surface* widened(SDL_Surface* glyphs) {
  SDL_Surface* wide = SDL_CreateRGBSurfaceWithFormat(0, glyphs->w + 1, glyphs->h, 8, SDL_PIXELFORMAT_INDEX8);
  if (wide == nullptr) return glyphs;
  SDL_SetSurfacePalette(wide, glyphs->format->palette);
  SDL_FillRect(wide, nullptr, 0);
  SDL_SetColorKey(wide, SDL_TRUE, 0);
  SDL_Rect at{0, 0, glyphs->w, glyphs->h};
  SDL_BlitSurface(glyphs, nullptr, wide, &at);
  at = SDL_Rect{1, 0, glyphs->w, glyphs->h};
  SDL_BlitSurface(glyphs, nullptr, wide, &at);
  SDL_FreeSurface(glyphs);
  return wide;
}

}  // namespace

SdlText::~SdlText() {
  stop();
}

bool SdlText::start(const FontFile& font, std::string& error) {
  if (up_) return true;
  if (TTF_Init() != 0) {
    error = std::string("SDL_ttf could not start: ") + TTF_GetError();
    return false;
  }
  file_ = font;
  bytes_ = MappedFile(font.path);
  up_ = true;
  return true;
}

void SdlText::dropTexts() {
  for (auto& [key, text] : texts_) SDL_DestroyTexture(text.texture);
  texts_.clear();
}

void SdlText::stop() {
  dropTexts();
  for (auto& [key, surface] : ready_) SDL_FreeSurface(surface);
  ready_.clear();
  for (auto& [key, f] : faces_) TTF_CloseFont(f);
  faces_.clear();
  bytes_ = MappedFile();
  if (up_) TTF_Quit();
  up_ = false;
}

TTF_Font* SdlText::face(int size, int level) {
  auto [it, fresh] = faces_.try_emplace({size, level}, nullptr);
  if (fresh) {
    // From memory when the file is mapped; SDL's memory streams end at 2 GiB.
    const bool inMemory = !bytes_.empty() && bytes_.size() <= static_cast<std::size_t>(INT_MAX);
    it->second = inMemory
                     ? TTF_OpenFontIndexRW(SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size())),
                                           1, size, file_.index)
                     : TTF_OpenFontIndex(file_.path.c_str(), size, file_.index);
    if (it->second != nullptr) {
      TTF_SetFontHinting(it->second, TTF_HINTING_MONO);
      TTF_SetFontStyle(it->second, level > 0 ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    }
  }
  return it->second;
}

// The cache key: the text, a terminating zero, then size, weight and colour.
void SdlText::makeKey(std::string_view text, Colour colour, Font font) {
  const int size = font.size > 0 ? font.size : kDefaultFontSize;
  key_.assign(text);
  key_ += '\0';
  for (const std::uint32_t part :
       {static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(weightLevel(font.thickness)), colour})
    key_.append(reinterpret_cast<const char*>(&part), sizeof part);
}

// The text in its ink on a see-through surface, for the key just made.
SDL_Surface* SdlText::glyphs(Colour colour, Font font) {
  const int size = font.size > 0 ? font.size : kDefaultFontSize;
  const int level = weightLevel(font.thickness);
  TTF_Font* f = face(size, level);
  if (f == nullptr) return nullptr;
  const SDL_Color ink{static_cast<Uint8>(redOf(colour)), static_cast<Uint8>(greenOf(colour)),
                      static_cast<Uint8>(blueOf(colour)), 255};
  // The key starts with the text and a terminating zero.
  SDL_Surface* made = TTF_RenderUTF8_Solid(f, key_.c_str(), ink);
  if (made != nullptr && level == 2) made = widened(made);
  return made;
}

void SdlText::prepare(std::span<const DrawCall> calls) {
  if (!up_) return;
  for (const DrawCall& call : calls) {
    if (call.kind != DrawCall::Kind::Text) continue;
    makeKey(call.text, call.colour, call.font);
    if (ready_.contains(key_)) continue;
    if (SDL_Surface* made = glyphs(call.colour, call.font)) ready_.emplace(key_, made);
  }
}

const SdlText::Rendered* SdlText::render(SDL_Renderer* renderer, std::string_view text, Colour colour,
                                         Font font) {
  if (!up_) return nullptr;
  makeKey(text, colour, font);
  if (auto it = texts_.find(key_); it != texts_.end()) return &it->second;

  SDL_Surface* made = nullptr;
  if (auto it = ready_.find(key_); it != ready_.end()) {
    made = it->second;
    ready_.erase(it);
  } else {
    made = glyphs(colour, font);
  }
  if (made == nullptr) return nullptr;
  Rendered shown{SDL_CreateTextureFromSurface(renderer, made), made->w, made->h};
  SDL_FreeSurface(made);
  if (shown.texture == nullptr) return nullptr;
  if (texts_.size() >= kTextCacheLimit) dropTexts();
  return &texts_.emplace(key_, shown).first->second;
}

}  // namespace platform
