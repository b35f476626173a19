#pragma once
// One frame of play: the game's whole step, given that pass's input, drawing
// on the canvas as it goes.

#include "game/texts.h"
#include "platform/canvas.h"
#include "platform/input.h"

struct Game;

namespace play {

// Runs one tick; true when play has ended (the player's finished flag as it
// stood after the player's own move). The help lines are drawn in the words
// of `words`, the original's unless told otherwise.
bool tick(Game& game, const platform::PassInput& input, platform::Canvas& canvas,
          const texts::Table& words = texts::kJapanese);

// The help texts of stage 1, in the font the title leaves.
void drawHelp(const Game& game, platform::Canvas& canvas, const texts::Table& words = texts::kJapanese);

}  // namespace play
