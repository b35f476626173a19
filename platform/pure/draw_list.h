#pragma once
// A pass's picture as the list of its drawing calls. Two passes that make the
// same calls make the same picture, so the window can tell a still picture
// from a changed one without looking at a pixel.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace platform {

struct DrawCall {
  enum class Kind { Image, Box, Text };
  Kind kind = Kind::Image;
  int x1 = 0, y1 = 0;  // image and text: the top-left corner
  int x2 = 0, y2 = 0;  // box: the far corner
  int image = -1;      // image: its handle
  bool flag = false;   // image: transparent; box: filled
  bool faint = false;  // image: drawn faintly, over the game
  Colour colour = 0;
  Font font;
  std::string text;

  bool operator==(const DrawCall&) const = default;
};

// A canvas that only notes the calls, to draw them later on another.
class DrawList final : public Canvas {
 public:
  std::span<const DrawCall> calls() const { return {calls_.data(), count_}; }
  bool sameAs(const DrawList& other) const;
  // Forgets the calls, keeping their storage for the next pass's.
  void clear() { count_ = 0; }
  void drawOn(Canvas& target) const;

  void image(int x, int y, int handle, bool transparent) override;
  void box(int x1, int y1, int x2, int y2, Colour colour, bool filled) override;
  void text(int x, int y, std::string_view text, Colour colour, Font font) override;
  void faintImage(int x, int y, int handle) override;

 private:
  DrawCall& next(DrawCall::Kind kind);

  std::vector<DrawCall> calls_;  // the first count_ are this pass's
  std::size_t count_ = 0;
};

}  // namespace platform
