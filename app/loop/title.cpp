#include "app/loop/title.h"

namespace {
constexpr platform::Colour kWhite = platform::makeColour(255, 255, 255);
}

// The first title pass draws the three lines in the font the game starts with
// (thickness 6); every later pass in the thickness this one leaves (2).
void drawTitle(platform::Canvas& canvas, platform::Font& font, const texts::Table& words) {
  canvas.text(120, 200, words.aim, kWhite, font);
  canvas.text(100, 250, words.stages, kWhite, font);
  canvas.text(240, 360, words.start, kWhite, font);
  font = {64, 8};
  canvas.text(100, 50, words.name, kWhite, font);
  font = {16, 2};
}
