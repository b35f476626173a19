/*
 * Decodes BMP files into textures and draws them, boxes and cached text on one SDL renderer. A
 * loaded bitmap's handle is its index in images_, which the two image calls use to find its
 * textures. Handles go stale when attach() gets a different renderer, because the list is then
 * emptied. Loading needs an attached renderer, and drawing also needs rasterising on; without them
 * the drawing calls return quietly.
 */
#include "platform/sdl/sdl_canvas.h"

#include <SDL.h>

#include <algorithm>

#include "platform/os/bitmap_check.h"

namespace platform {

SdlCanvas::~SdlCanvas() {
  freeImages();
}

// Textures belong to the renderer that made them, so call this with nullptr before destroying that
// renderer. Attaching the same one again keeps the images and their handles.
void SdlCanvas::attach(SDL_Renderer* renderer) {
  if (renderer != renderer_) freeImages();
  renderer_ = renderer;
}

void SdlCanvas::freeImages() {
  for (Image& image : images_) {
    SDL_DestroyTexture(image.keyed);
    SDL_DestroyTexture(image.opaque);
  }
  images_.clear();
}

std::optional<Bitmap> SdlCanvas::load(const std::string& path, std::string* reason) {
  std::string why;
  std::optional<Bitmap> bitmap = decode(path, why);
  if (!bitmap && reason != nullptr) *reason = why;
  return bitmap;
}

std::optional<Bitmap> SdlCanvas::decode(const std::string& path, std::string& reason) {
  if (renderer_ == nullptr) {
    reason = "there is nothing to draw on yet";
    return std::nullopt;
  }
  std::FILE* file = openBitmap(path, reason);
  if (file == nullptr) return std::nullopt;
  // SDL_TRUE passes ownership of the file to the stream; only if no stream is made must it be
  // closed here.
  SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
  if (stream == nullptr) {
    std::fclose(file);
    reason = std::string("it cannot be read: ") + SDL_GetError();
    return std::nullopt;
  }
  // The 1 makes SDL close the stream, and the file with it, even when decoding fails.
  SDL_Surface* loaded = SDL_LoadBMP_RW(stream, 1);
  if (loaded == nullptr) {
    reason = std::string("SDL cannot decode it: ") + SDL_GetError();
    return std::nullopt;
  }
  SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  if (pixels == nullptr) {
    reason = std::string("its pixels cannot be converted: ") + SDL_GetError();
    return std::nullopt;
  }

  Image image{nullptr, nullptr, pixels->w, pixels->h};
  image.opaque = SDL_CreateTextureFromSurface(renderer_, pixels);
  // Set only after the opaque texture is made, so that black turns see-through in the second
  // texture alone.
  SDL_SetColorKey(pixels, SDL_TRUE, SDL_MapRGB(pixels->format, 0, 0, 0));
  image.keyed = SDL_CreateTextureFromSurface(renderer_, pixels);
  SDL_FreeSurface(pixels);
  // One of the two may exist, so both are released; the reason is copied first, as later SDL calls
  // can replace the error text.
  if (image.opaque == nullptr || image.keyed == nullptr) {
    reason = std::string("it cannot be made a texture: ") + SDL_GetError();
    SDL_DestroyTexture(image.opaque);
    SDL_DestroyTexture(image.keyed);
    return std::nullopt;
  }
  SDL_SetTextureBlendMode(image.opaque, SDL_BLENDMODE_NONE);
  images_.push_back(image);
  return Bitmap{static_cast<int>(images_.size()) - 1, image.width, image.height};
}

void SdlCanvas::image(int x, int y, int handle, bool transparent) {
  if (!drawing() || handle < 0 || static_cast<std::size_t>(handle) >= images_.size()) return;
  const Image& image = images_[static_cast<std::size_t>(handle)];
  const SDL_Rect at{x, y, image.width, image.height};
  SDL_RenderCopy(renderer_, transparent ? image.keyed : image.opaque, nullptr, &at);
}

void SdlCanvas::faintImage(int x, int y, int handle) {
  if (!drawing() || handle < 0 || static_cast<std::size_t>(handle) >= images_.size()) return;
  const Image& image = images_[static_cast<std::size_t>(handle)];
  const SDL_Rect at{x, y, image.width, image.height};
  constexpr Uint8 kFaint = 64;  // a quarter
  // The alpha stays with the texture, which image() also draws, hence the reset to 255 after the
  // copy.
  SDL_SetTextureAlphaMod(image.keyed, kFaint);
  SDL_RenderCopy(renderer_, image.keyed, nullptr, &at);
  SDL_SetTextureAlphaMod(image.keyed, 255);
}

void SdlCanvas::box(int x1, int y1, int x2, int y2, Colour colour, bool filled) {
  if (!drawing() || x2 <= x1 || y2 <= y1) return;
  SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(redOf(colour)), static_cast<Uint8>(greenOf(colour)),
                         static_cast<Uint8>(blueOf(colour)), 255);
  // A filled box is clipped to the screen first so that huge boxes cannot
  // overflow the width and height; an outline's edges must stay where they
  // are, so it is clipped just off-screen.
  const int margin = filled ? 0 : 1;
  // On a 640-wide screen, x from -50 to 700 becomes 0 to 640 filled, but -1 to 641 outlined, whose
  // side edges land on the unseen columns -1 and 640.
  const int left = std::max(x1, -margin), top = std::max(y1, -margin);
  const int right = std::min(x2, kScreenWidth + margin), bottom = std::min(y2, kScreenHeight + margin);
  if (right <= left || bottom <= top) return;
  const SDL_Rect rect{left, top, right - left, bottom - top};
  if (filled)
    SDL_RenderFillRect(renderer_, &rect);
  else
    SDL_RenderDrawRect(renderer_, &rect);
}

void SdlCanvas::text(int x, int y, std::string_view text, Colour colour, Font font) {
  if (!drawing() || text.empty()) return;
  // The result points into the text cache, which a later render() may empty, so it is used at once
  // and not kept.
  const SdlText::Rendered* rendered = text_.render(renderer_, text, colour, font);
  if (rendered == nullptr) return;
  const SDL_Rect at{x, y, rendered->width, rendered->height};
  SDL_RenderCopy(renderer_, rendered->texture, nullptr, &at);
}

}  // namespace platform
