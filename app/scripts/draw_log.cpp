/*
 * Each drawing call goes first to the list that calls() reads and clear() empties, then with the
 * same arguments to the wrapped canvas, so noting changes nothing drawn.
 */
#include "app/scripts/draw_log.h"

void DrawLog::image(int x, int y, int handle, bool transparent) {
  noted_.image(x, y, handle, transparent);
  inner_.image(x, y, handle, transparent);
}

void DrawLog::box(int x1, int y1, int x2, int y2, platform::Colour colour, bool filled) {
  noted_.box(x1, y1, x2, y2, colour, filled);
  inner_.box(x1, y1, x2, y2, colour, filled);
}

void DrawLog::text(int x, int y, std::string_view text, platform::Colour colour, platform::Font font) {
  noted_.text(x, y, text, colour, font);
  inner_.text(x, y, text, colour, font);
}
