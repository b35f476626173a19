/*
 * Reads the renderer's current picture, encodes it as a PNG in memory and writes that to a file.
 * readPicture() fetches the pixels, pictureAsPng() has SDL_image encode them through a stream
 * whose callbacks append to a string, and savePictureAs() passes the finished bytes to
 * writeWholeFile(). The file is thus not touched until the encoding has succeeded.
 */
#include "platform/sdl/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <iostream>

#include "platform/canvas.h"
#include "platform/os/screenshot_path.h"
#include "platform/os/whole_file.h"
#include "platform/pure/quote.h"

namespace platform {

namespace {

// SDL_image writes a PNG only to an SDL_RWops; this one appends what it is
// given to a string and can say nothing else but where its end is.
std::size_t appendToString(SDL_RWops* stream, const void* data, std::size_t size, std::size_t count) {
  // data1 holds the caller's string, set in pictureAsPng(). SDL counts objects, not bytes: a size
  // of 4 and a count of 3 append 12 bytes and return 3.
  static_cast<std::string*>(stream->hidden.unknown.data1)
      ->append(static_cast<const char*>(data), size * count);
  return count;
}

Sint64 stringSize(SDL_RWops* stream) {
  return static_cast<Sint64>(static_cast<std::string*>(stream->hidden.unknown.data1)->size());
}

// Only where the end is can be asked.
Sint64 stringSeek(SDL_RWops* stream, Sint64 offset, int whence) {
  // Writes only append, so the current position and the end are the same. SDL asks for a position
  // with a seek of 0 from RW_SEEK_CUR.
  if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return stringSize(stream);
  // SDL_SetError returns -1, which is also how a seek reports failure.
  return SDL_SetError("a PNG in memory is written from start to end");
}

std::size_t readNothing(SDL_RWops*, void*, std::size_t, std::size_t) {
  return 0;
}

int freeStream(SDL_RWops* stream) {
  // Frees the stream alone; the string belongs to the caller and outlives it.
  SDL_FreeRW(stream);
  return 0;
}

}  // namespace

std::vector<std::uint32_t> readPicture(SDL_Renderer* renderer) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
  // A row is kScreenWidth pixels of 4 bytes. On failure the empty result is what tells
  // pictureAsPng() to report an error.
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), kScreenWidth * 4) != 0)
    return {};
  // This format leaves the top byte unused, so it is cleared to make equal colours compare equal.
  for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

bool pictureAsPng(SDL_Renderer* renderer, std::string& png, std::string& error) {
  // The stream appends, so old contents would end up in front of the PNG.
  png.clear();
  std::vector<std::uint32_t> pixels = readPicture(renderer);
  if (pixels.empty()) {
    error = std::string("cannot read the back buffer: ") + SDL_GetError();
    return false;
  }
  SDL_RWops* stream = SDL_AllocRW();
  if (stream == nullptr) {
    error = SDL_GetError();
    return false;
  }
  stream->size = stringSize;
  stream->seek = stringSeek;
  stream->read = readNothing;
  stream->write = appendToString;
  stream->close = freeStream;
  stream->hidden.unknown.data1 = &png;
  // The surface borrows the memory of `pixels` without copying it, so the vector has to live until
  // the surface is freed.
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kScreenWidth, kScreenHeight, 32,
                                                         kScreenWidth * 4, SDL_PIXELFORMAT_RGB888);
  if (shot == nullptr) {
    error = SDL_GetError();
    // On this way out SDL_image never gets the stream, so it is closed here.
    SDL_RWclose(stream);
    return false;
  }
  const bool saved = IMG_SavePNG_RW(shot, stream, 1) == 0;  // closes the stream
  SDL_FreeSurface(shot);
  if (!saved) {
    error = std::string("cannot make the PNG: ") + IMG_GetError();
    return false;
  }
  if (png.empty()) {
    error = "the picture could not be made";
    return false;
  }
  return true;
}

bool savePictureAs(SDL_Renderer* renderer, const std::string& path, std::string& error) {
  std::string png;
  if (!pictureAsPng(renderer, png, error)) {
    // The path is added to encoding errors here; a failed write leaves its message to
    // writeWholeFile().
    error = quote::path(path) + ": " + error;
    return false;
  }
  return writeWholeFile(path, png, error);
}

void saveKeyScreenshot(SDL_Renderer* renderer) {
  const std::string path = freshScreenshotPath();
  std::string failure;
  if (savePictureAs(renderer, path, failure))
    std::cerr << "nupureo: screenshot saved to " << quote::path(path) << "\n";
  else if (!failure.empty())  // empty: a stop request called the writing off
    std::cerr << "nupureo: cannot save the screenshot: " << failure << "\n";
}

}  // namespace platform
