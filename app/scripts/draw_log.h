#pragma once
// A canvas that notes every drawing call of a pass and passes it on, for
// traces.

#include <span>

#include "platform/canvas.h"
#include "platform/pure/draw_list.h"

using DrawCall = platform::DrawCall;

class DrawLog final : public platform::Canvas {
 public:
  explicit DrawLog(platform::Canvas& inner) : inner_(inner) {}

  // The calls since the last clear, in order.
  std::span<const DrawCall> calls() const { return noted_.calls(); }
  void clear() { noted_.clear(); }

  void image(int x, int y, int handle, bool transparent) override;
  void box(int x1, int y1, int x2, int y2, platform::Colour colour, bool filled) override;
  void text(int x, int y, std::string_view text, platform::Colour colour, platform::Font font) override;

 private:
  platform::Canvas& inner_;
  platform::DrawList noted_;  // keeps its storage from pass to pass
};
