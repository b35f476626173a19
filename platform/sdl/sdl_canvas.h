#pragma once
// The game's canvas on an SDL renderer: bitmaps loaded once as textures,
// boxes, and text through SdlText.

#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/sdl/sdl_text.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class SdlCanvas final : public Canvas {
 public:
  SdlCanvas() = default;
  ~SdlCanvas() override;
  SdlCanvas(const SdlCanvas&) = delete;
  SdlCanvas& operator=(const SdlCanvas&) = delete;

  // Draws with this renderer from now on; nullptr detaches (and frees the images).
  void attach(SDL_Renderer* renderer);
  SdlText& text() { return text_; }
  // When off, drawing calls do nothing (a headless run that needs no pixels).
  void setRasterising(bool on) { rasterising_ = on; }
  bool rasterising() const { return rasterising_; }

  // Loads a BMP with pure black as its transparent colour; nothing when the
  // file is missing or not a readable BMP, with the reason in *reason. Only a
  // regular file with plausible headers (platform/os/bitmap_check.h) reaches SDL.
  std::optional<Bitmap> load(const std::string& path, std::string* reason = nullptr);

  void image(int x, int y, int handle, bool transparent) override;
  void box(int x1, int y1, int x2, int y2, Colour colour, bool filled) override;
  void text(int x, int y, std::string_view text, Colour colour, Font font) override;
  void faintImage(int x, int y, int handle) override;

 private:
  struct Image {
    SDL_Texture* keyed = nullptr;   // black is see-through
    SDL_Texture* opaque = nullptr;  // every pixel drawn
    int width = 0;
    int height = 0;
  };
  std::optional<Bitmap> decode(const std::string& path, std::string& reason);
  void freeImages();
  bool drawing() const { return renderer_ != nullptr && rasterising_; }

  SDL_Renderer* renderer_ = nullptr;
  bool rasterising_ = true;
  std::vector<Image> images_;
  SdlText text_;
};

}  // namespace platform
