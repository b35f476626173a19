#include "app/title.h"

#include "platform/platform.h"

// The first title pass draws the three lines in the font the kit starts with
// (thickness 6); every later pass in the thickness this one leaves (2).
void drawTitle() {
  platform::Platform& p = platform::current();
  p.drawText(120, 200, "目的:緑ブロックを足場にしつつ、赤ブロックに乗り継いで行く", p.colour(255, 255, 255),
             0);
  p.drawText(100, 250, "　　 全3面,クリアしたらこの画面にもどります。", p.colour(255, 255, 255), 0);
  p.drawText(240, 360, "Enterを押したらスタート", p.colour(255, 255, 255), 0);
  p.setFontSize(64);
  p.setFontThickness(8);
  p.drawText(100, 50, "ヌプレオ", p.colour(255, 255, 255), 0);
  p.setFontSize(16);
  p.setFontThickness(2);
}
