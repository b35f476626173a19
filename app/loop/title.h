#pragma once

#include "game/texts.h"
#include "platform/canvas.h"

// Draws the title screen in the words of `words`. The three lines are drawn in
// the font as it stands (size 16, thickness 6 before the first title pass);
// the font is left at size 16, thickness 2.
void drawTitle(platform::Canvas& canvas, platform::Font& font, const texts::Table& words);
