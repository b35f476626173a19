#pragma once
// Text in the game's one font, rendered with SDL_ttf's Solid mode (one ink
// colour, no anti-aliasing) and kept as textures: a game draws a handful of
// fixed texts, so each is rendered once.

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/canvas.h"
#include "platform/os/file_bytes.h"
#include "platform/os/font_finder.h"
#include "platform/pure/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace platform {

// Whether text rendered in Solid mode holds any ink (its palette's index 0 is
// the ground): a damaged font opens, and then draws nothing.
bool hasInk(const SDL_Surface* glyphs);

class SdlText {
 public:
  struct Rendered {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
  };

  SdlText() = default;
  ~SdlText();
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  // Starts SDL_ttf with the game's font file, read into memory; false +
  // error ("no usable font: …") when it cannot be read or opened as a font.
  bool start(const FontFile& font, std::string& error);
  void stop();

  // The text as a texture of the renderer, or nullptr when it cannot be made.
  const Rendered* render(SDL_Renderer* renderer, std::string_view text, Colour colour, Font font);
  // Whether the font draws every character of the texts among the calls:
  // false + error when one is missing or shows nothing (a damaged file
  // opens, and then draws nothing).
  bool check(std::span<const DrawCall> calls, std::string& error);
  // Checks and renders the texts among the calls ahead of their first
  // drawing. Needs no renderer, so it may run on another thread while
  // nothing else uses this.
  bool prepare(std::span<const DrawCall> calls, std::string& error);

 private:
  TTF_Font* face(int size, int weightLevel);
  void makeKey(std::string_view text, Colour colour, Font font);
  SDL_Surface* glyphs(Colour colour, Font font);
  void dropTexts();
  std::string unusable(const std::string& why) const;

  FontFile file_;
  FileBytes bytes_;  // the font file, shared by every face opened from it
  bool up_ = false;
  std::map<std::pair<int, int>, TTF_Font*> faces_;  // (size, weight level)
  std::unordered_map<std::string, Rendered> texts_;
  std::unordered_map<std::string, SDL_Surface*> ready_;  // prepared, not yet drawn
  std::string key_;                                      // kept, so that a cached text costs no allocation
};

}  // namespace platform
