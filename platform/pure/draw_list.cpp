/*
 * Notes drawing calls in order and replays them on another canvas, or compares them with another
 * list's. Each drawing method takes a slot from next() and fills in the fields its kind uses.
 * Slots outlive clear(), so count_, not the vector's size, says which calls belong to the present
 * pass.
 */
#include "platform/pure/draw_list.h"

#include <algorithm>

namespace platform {

bool DrawList::sameAs(const DrawList& other) const {
  // Both ends are given for both lists, so lists of different lengths are unequal and neither is
  // read past its end.
  return std::equal(calls().begin(), calls().end(), other.calls().begin(), other.calls().end());
}

void DrawList::drawOn(Canvas& target) const {
  for (const DrawCall& call : calls()) {
    switch (call.kind) {
      case DrawCall::Kind::Image:
        if (call.faint)
          target.faintImage(call.x1, call.y1, call.image);
        else
          target.image(call.x1, call.y1, call.image, call.flag);
        break;
      case DrawCall::Kind::Box:
        target.box(call.x1, call.y1, call.x2, call.y2, call.colour, call.flag);
        break;
      case DrawCall::Kind::Text:
        target.text(call.x1, call.y1, call.text, call.colour, call.font);
        break;
    }
  }
}

// A fresh call in the slot of an earlier pass where there is one, keeping
// the storage of its text.
DrawCall& DrawList::next(DrawCall::Kind kind) {
  if (count_ == calls_.size()) calls_.emplace_back();
  DrawCall& call = calls_[count_++];
  // Taken out before the reset below, which would otherwise replace the string and lose its
  // storage.
  std::string text = std::move(call.text);
  text.clear();
  // Clears what an earlier pass left, such as faint, which would otherwise change the drawing and
  // make equal passes compare unequal.
  call = DrawCall{};
  call.kind = kind;
  call.text = std::move(text);
  return call;
}

void DrawList::image(int x, int y, int handle, bool transparent) {
  DrawCall& call = next(DrawCall::Kind::Image);
  call.x1 = x;
  call.y1 = y;
  call.image = handle;
  call.flag = transparent;
}

void DrawList::faintImage(int x, int y, int handle) {
  image(x, y, handle, true);
  // image() has already counted its call, so that call is the last one.
  calls_[count_ - 1].faint = true;
}

void DrawList::box(int x1, int y1, int x2, int y2, Colour colour, bool filled) {
  DrawCall& call = next(DrawCall::Kind::Box);
  call.x1 = x1;
  call.y1 = y1;
  call.x2 = x2;
  call.y2 = y2;
  call.flag = filled;
  call.colour = colour;
}

void DrawList::text(int x, int y, std::string_view text, Colour colour, Font font) {
  DrawCall& call = next(DrawCall::Kind::Text);
  call.x1 = x;
  call.y1 = y;
  call.colour = colour;
  call.font = font;
  call.text.assign(text);
}

}  // namespace platform
