#pragma once
// What paces the window's passes. The game counts every speed in passes of a
// 60 Hz display, so the display's refresh may pace it only when it refreshes
// at about 60 Hz and a real GPU presents (software presenting cannot wait for
// the refresh); everywhere else the game keeps its own 60 Hz timeline.

namespace platform {

enum class Pacing { Vsync, Timer };

// refreshHz: the display's rate, 0 when unknown.
Pacing choosePacing(bool hardwareRenderer, int refreshHz);

const char* describe(Pacing pacing);

}  // namespace platform
