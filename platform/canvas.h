#pragma once
// What the game draws on: bitmaps, boxes and text on a 640x480 back buffer.
// The simulation sees nothing of the platform but this and platform/input.h.

#include <cstdint>
#include <string_view>

namespace platform {

using Colour = std::uint32_t;  // 0xRRGGBB

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

constexpr Colour makeColour(int red, int green, int blue) {
  return (static_cast<Colour>(red & 0xFF) << 16) | (static_cast<Colour>(green & 0xFF) << 8) |
         static_cast<Colour>(blue & 0xFF);
}
constexpr int redOf(Colour c) {
  return static_cast<int>((c >> 16) & 0xFF);
}
constexpr int greenOf(Colour c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int blueOf(Colour c) {
  return static_cast<int>(c & 0xFF);
}

// A loaded bitmap: the handle to draw it by and its pixel size.
struct Bitmap {
  int handle = -1;
  int width = 0;
  int height = 0;
  bool operator==(const Bitmap&) const = default;
};

// The one default font's size and thickness (0-9, the old 100-900 weights).
struct Font {
  int size = 16;
  int thickness = 6;
  bool operator==(const Font&) const = default;
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  // Unscaled, top-left at (x, y), clipped; transparent: pure black is not drawn.
  virtual void image(int x, int y, int handle, bool transparent) = 0;
  // x1 <= x < x2, y1 <= y < y2; an outline when not filled.
  virtual void box(int x1, int y1, int x2, int y2, Colour colour, bool filled) = 0;
  // UTF-8 text, top-left at (x, y).
  virtual void text(int x, int y, std::string_view text, Colour colour, Font font) = 0;
  // What is drawn over the game, not by it (a ghost): a transparent image at
  // a quarter of its strength. Plainly where a canvas cannot do faint.
  virtual void faintImage(int x, int y, int handle) { image(x, y, handle, true); }
};

}  // namespace platform
