/*
 * Picks the display's refresh for a hardware renderer at 59 to 61 Hz and the timer otherwise,
 * including for an unknown rate.
 */
#include "platform/pure/pacing.h"

namespace platform {

Pacing choosePacing(bool hardwareRenderer, int refreshHz) {
  return hardwareRenderer && refreshHz >= 59 && refreshHz <= 61 ? Pacing::Vsync : Pacing::Timer;
}

const char* describe(Pacing pacing) {
  return pacing == Pacing::Vsync ? "the display's refresh" : "a 60 Hz timer";
}

}  // namespace platform
