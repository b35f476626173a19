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
#include "platform/os/font_finder.h"
#include "platform/os/mapped_file.h"
#include "platform/pure/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace platform {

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

  // Starts SDL_ttf with the game's font file; false + error when it cannot.
  bool start(const FontFile& font, std::string& error);
  void stop();

  // The text as a texture of the renderer, or nullptr when it cannot be made.
  const Rendered* render(SDL_Renderer* renderer, std::string_view text, Colour colour, Font font);
  // Renders the texts among the calls ahead of their first drawing. Needs no
  // renderer, so it may run on another thread while nothing else uses this.
  void prepare(std::span<const DrawCall> calls);

 private:
  TTF_Font* face(int size, int weightLevel);
  void makeKey(std::string_view text, Colour colour, Font font);
  SDL_Surface* glyphs(Colour colour, Font font);
  void dropTexts();

  FontFile file_;
  MappedFile bytes_;  // the font file, shared by every face opened from it
  bool up_ = false;
  std::map<std::pair<int, int>, TTF_Font*> faces_;  // (size, weight level)
  std::unordered_map<std::string, Rendered> texts_;
  std::unordered_map<std::string, SDL_Surface*> ready_;  // prepared, not yet drawn
  std::string key_;                                      // kept, so that a cached text costs no allocation
};

}  // namespace platform
