#pragma once
// Which physical key is which practice action: 1-4 load a slot, Shift+1-4
// save it, Backspace undoes the last load, R rewinds while held, P pauses, N
// steps a pass (held: at the current speed), [ and ] slow down and speed up,
// T restarts the stage, G goes to the next stage.

#include <optional>

#include "platform/host.h"

union SDL_Event;

namespace platform {

// Notes a key event in `input` when it is a practice key; false when it is
// not one (the event is then the game's or the window's).
bool notePracticeKey(const SDL_Event& event, PracticeInput& input);

}  // namespace platform
