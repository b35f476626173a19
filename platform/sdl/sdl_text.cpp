#include "platform/sdl/sdl_text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>

#include "platform/pure/quote.h"

namespace platform {

namespace {

constexpr int kDefaultFontSize = 16;
constexpr int kDefaultThickness = 6;
// Only guards against something drawing ever-changing strings.
constexpr std::size_t kTextCacheLimit = 1024;
// Far more than any Japanese face (IPAGothic is 6 MB, a CJK collection some 30).
constexpr std::size_t kMaxFontBytes = 256u << 20;

// The code point at text[i], advancing i; 0xFFFD for bytes that are not UTF-8.
std::uint32_t nextCodePoint(std::string_view text, std::size_t& i) {
  const auto byte = static_cast<unsigned char>(text[i++]);
  if (byte < 0x80) return byte;
  const int more = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : -1;
  if (more < 0 || i + more > text.size()) return 0xFFFD;
  std::uint32_t code = byte & (0x3F >> more);
  for (int k = 0; k < more; ++k) code = code << 6 | (static_cast<unsigned char>(text[i++]) & 0x3F);
  return code;
}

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

bool hasInk(const SDL_Surface* glyphs) {
  for (int y = 0; y < glyphs->h; ++y) {
    const auto* row =
        static_cast<const Uint8*>(glyphs->pixels) + static_cast<std::ptrdiff_t>(y) * glyphs->pitch;
    for (int x = 0; x < glyphs->w; ++x)
      if (row[x] != 0) return true;
  }
  return false;
}

SdlText::~SdlText() {
  stop();
}

std::string SdlText::unusable(const std::string& why) const {
  std::string text = "no usable font: " + quote::path(file_.path);
  if (!file_.family.empty()) text += " (" + file_.family + ")";
  text += " " + why;
  if (!file_.remedy.empty()) text += "; " + file_.remedy;
  return text;
}

bool SdlText::start(const FontFile& font, std::string& error) {
  if (up_) return true;
  file_ = font;
  std::string why;
  if (!readFileBytes(font.path, kMaxFontBytes, bytes_, why)) {
    error = unusable(why);
    return false;
  }
  if (TTF_Init() != 0) {
    error = std::string("SDL_ttf could not start: ") + TTF_GetError();
    return false;
  }
  up_ = true;
  if (face(kDefaultFontSize, weightLevel(kDefaultThickness)) == nullptr) {
    error = unusable(std::string("cannot be opened as a font: ") + TTF_GetError());
    stop();
    return false;
  }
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
  bytes_ = FileBytes();
  if (up_) TTF_Quit();
  up_ = false;
}

TTF_Font* SdlText::face(int size, int level) {
  auto [it, fresh] = faces_.try_emplace({size, level}, nullptr);
  if (fresh) {
    // From the copy in memory: FreeType reads it in many small pieces.
    it->second = TTF_OpenFontIndexRW(SDL_RWFromConstMem(bytes_.data.get(), static_cast<int>(bytes_.size)), 1,
                                     size, file_.index);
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

bool SdlText::check(std::span<const DrawCall> calls, std::string& error) {
  if (!up_) return false;
  // Every size and weight draws from the same outlines: the face start()
  // opened tells for all, and no other need be opened for it.
  TTF_Font* f = face(kDefaultFontSize, weightLevel(kDefaultThickness));
  if (f == nullptr) return false;
  for (const DrawCall& call : calls) {
    if (call.kind != DrawCall::Kind::Text) continue;
    for (std::size_t i = 0; i < call.text.size();) {
      const std::size_t from = i;
      const std::uint32_t code = nextCodePoint(call.text, i);
      if (code == ' ' || code == 0x3000) continue;  // blanks, with nothing to draw
      const std::string character = quote::quoted(call.text.substr(from, i - from));
      if (TTF_GlyphIsProvided32(f, code) == 0) {
        error = unusable("has no " + character + ", which the game draws");
        return false;
      }
      // A damaged glyph has no outline, and nothing of it shows.
      SDL_Surface* glyph = TTF_RenderGlyph32_Solid(f, code, SDL_Color{255, 255, 255, 255});
      const bool shows = glyph != nullptr && hasInk(glyph);
      SDL_FreeSurface(glyph);
      if (!shows) {
        error = unusable("cannot draw " + character + " (the file is damaged?)");
        return false;
      }
    }
  }
  return true;
}

bool SdlText::prepare(std::span<const DrawCall> calls, std::string& error) {
  if (!check(calls, error)) return false;
  for (const DrawCall& call : calls) {
    if (call.kind != DrawCall::Kind::Text) continue;
    makeKey(call.text, call.colour, call.font);
    if (ready_.contains(key_)) continue;
    SDL_Surface* made = glyphs(call.colour, call.font);
    if (made == nullptr) {
      error = unusable(std::string("cannot draw the game's texts: ") + TTF_GetError());
      return false;
    }
    ready_.emplace(key_, made);
  }
  return true;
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
