/*
 * Keeps a DrawCall for each image, box and text drawn, appended to calls_ in call order, then
 * makes the same call on inner_. Which fields get filled depends on the kind, so a reader of the
 * list must look at kind first.
 */
#include "app/draw_log.h"

void DrawLog::image(int x, int y, int handle, bool transparent) {
  DrawCall& call = calls_.emplace_back();
  call.kind = DrawCall::Kind::Image;
  call.x1 = x;
  call.y1 = y;
  call.image = handle;
  call.flag = transparent;
  inner_.image(x, y, handle, transparent);
}

void DrawLog::box(int x1, int y1, int x2, int y2, platform::Colour colour, bool filled) {
  DrawCall& call = calls_.emplace_back();
  call.kind = DrawCall::Kind::Box;
  call.x1 = x1;
  call.y1 = y1;
  call.x2 = x2;
  call.y2 = y2;
  call.flag = filled;
  call.colour = colour;
  inner_.box(x1, y1, x2, y2, colour, filled);
}

void DrawLog::text(int x, int y, std::string_view text, platform::Colour colour, platform::Font font) {
  DrawCall& call = calls_.emplace_back();
  call.kind = DrawCall::Kind::Text;
  call.x1 = x;
  call.y1 = y;
  call.colour = colour;
  call.font = font;
  call.text = text;
  inner_.text(x, y, text, colour, font);
}
