/*
 * Gives the tests real files to load and simple ways to look at the frame that comes out. A test
 * makes a TempDir, writes bitmaps into it, and reads the resulting pixels, stored row by row at
 * the screen's width. The functions are inline so that several test files can include them.
 */
#pragma once
// What the SDL platform tests share: scoped environment variables, a
// scratch folder, bitmaps written on the spot, and pixel counting.

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "tests/support/scoped.h"

namespace platform_tests {

namespace fs = std::filesystem;
using platform::Colour;

constexpr Colour kBlack = 0x000000;
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kRed = 0xFF0000;
constexpr Colour kBlue = 0x0000FF;
// One step above black in each channel, so lit() counts it although it looks black.
constexpr Colour kNearBlack = 0x010101;

using testing_support::ScopedEnv;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "nupureo-platform-XXXXXX").string();
    // mkdtemp creates the folder and writes its unique name over the X's, so it needs a buffer it
    // may change.
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    // Passing an error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ignored);
  }
  // A copy would remove the folder while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Writes a 24-bit BMP whose pixels come from `pixel(x, y)`.
inline void writeBmp(const fs::path& file, int width, int height,
                     const std::function<Colour(int, int)>& pixel) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_BGR24);
  // The ASSERT macros return from the function on failure, which is why it must return void.
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Colour c = pixel(x, y);
      // Rows may be padded, so each starts a pitch after the last, not width * 3 bytes.
      auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 3;
      // BGR24 keeps blue in the first byte.
      p[0] = static_cast<Uint8>(platform::blueOf(c));
      p[1] = static_cast<Uint8>(platform::greenOf(c));
      p[2] = static_cast<Uint8>(platform::redOf(c));
    }
  ASSERT_EQ(SDL_SaveBMP(s, file.string().c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(s);
}

inline std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y) {
  // Keep x below the screen's width: a larger one would read from the next row.
  return pixels.at(static_cast<std::size_t>(y) * platform::kScreenWidth + static_cast<std::size_t>(x));
}

// Pixels that are not black.
inline int lit(const std::vector<std::uint32_t>& pixels) {
  return static_cast<int>(
      std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p != 0; }));
}

}  // namespace platform_tests
