#pragma once
// The operations the game asks of its platform: a window with a back buffer,
// bitmaps, boxes, text in one global default font, keyboard and mouse.
// Results follow the old kit's conventions: 0 on success, -1 on failure.
// game/ and rules/ reach the screen and the input only through this header.

#include <cstdint>

namespace platform {

using Colour = std::uint32_t;  // 0xRRGGBB

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kBackBuffer = -2;  // screen code for "draw to the back buffer"

class Platform {
 public:
  virtual ~Platform() = default;

  virtual int changeWindowMode(int windowed) = 0;
  virtual int startKit() = 0;
  virtual int setDrawScreen(int screen) = 0;
  // Shows the back buffer and waits for the next frame.
  virtual int presentFrame() = 0;
  // Handles window events and samples the input for this pass; -1 once closed.
  virtual int processMessages() = 0;
  virtual int clearScreen() = 0;
  // Fills a 256-entry table, one byte per DirectInput key code: 1 held, 0 up.
  virtual int readAllKeyStates(unsigned char* table) = 0;
  // 1 if the key with this DirectInput code is held, else 0.
  virtual int keyDown(int code) = 0;
  virtual int endKit() = 0;

  // Returns a handle (0 or more), or -1 when the file cannot be loaded.
  // Pure black pixels are the image's transparent pixels.
  virtual int loadImage(const char* path) = 0;
  // Writes nothing and returns -1 for an invalid handle.
  virtual int imageSize(int handle, int* width, int* height) = 0;
  // Unscaled, top-left at (x, y), clipped. transparent 0 draws black too.
  virtual int drawImage(int x, int y, int handle, int transparent) = 0;
  // Fills x1 <= x < x2, y1 <= y < y2.
  virtual int fillBox(int x1, int y1, int x2, int y2, Colour colour, int filled) = 0;
  virtual Colour colour(int red, int green, int blue) = 0;
  // UTF-8 text, top-left at (x, y), in the current default font.
  virtual int drawText(int x, int y, const char* text, Colour colour, Colour edge) = 0;
  virtual int setFontSize(int size) = 0;
  virtual int setFontThickness(int thickness) = 0;

  // Bit 0 left, bit 1 right, bit 2 middle.
  virtual int mouseButtons() = 0;
  // Relative to the client area's top-left corner; may lie outside the screen.
  virtual int mousePosition(int* x, int* y) = 0;
};

// The platform the game draws on and reads input from; set once at start-up
// (tests install their own doubles).
Platform& current();
void install(Platform* platform);

inline Colour makeColour(int red, int green, int blue) {
  return (static_cast<Colour>(red & 0xFF) << 16) | (static_cast<Colour>(green & 0xFF) << 8) |
         static_cast<Colour>(blue & 0xFF);
}
inline int redOf(Colour c) {
  return static_cast<int>((c >> 16) & 0xFF);
}
inline int greenOf(Colour c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
inline int blueOf(Colour c) {
  return static_cast<int>(c & 0xFF);
}

}  // namespace platform
