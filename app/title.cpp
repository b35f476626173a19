#include "app/title.h"

namespace {
constexpr platform::Colour kWhite = platform::makeColour(255, 255, 255);
}

// The first title pass draws the three lines in the font the game starts with
// (thickness 6); every later pass in the thickness this one leaves (2).
void drawTitle(platform::Canvas& canvas, platform::Font& font) {
  canvas.text(120, 200, "目的:緑ブロックを足場にしつつ、赤ブロックに乗り継いで行く", kWhite, font);
  canvas.text(100, 250, "　　 全3面,クリアしたらこの画面にもどります。", kWhite, font);
  canvas.text(240, 360, "Enterを押したらスタート", kWhite, font);
  font = {64, 8};
  canvas.text(100, 50, "ヌプレオ", kWhite, font);
  font = {16, 2};
}
