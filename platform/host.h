#pragma once
// What the frame loop asks of the platform besides drawing: show the frame,
// handle the window's events, start the next picture.

#include <cstdint>
#include <vector>

#include "platform/canvas.h"

namespace platform {

// The practice mode's keys, as the window hands them over: what each press
// asks for, and which are held. None of them is a game key or a window key,
// and none reaches the game's input.
enum class PracticeAction : std::uint8_t {
  Save1,
  Save2,
  Save3,
  Save4,
  Load1,
  Load2,
  Load3,
  Load4,
  UndoLoad,
  Rewind,
  Pause,
  Advance,
  Slower,
  Faster,
  Restart,
  NextStage,
  Count
};

struct PracticeInput {
  std::vector<PracticeAction> pressed;  // since the last look, in order; a held key does not repeat
  std::uint32_t held = 0;               // a bit per action

  bool isHeld(PracticeAction action) const { return (held >> static_cast<int>(action) & 1) != 0; }
};

class Host {
 public:
  virtual ~Host() = default;
  // Shows the back buffer and waits until the next frame is due; false once
  // the host has ended (the window was closed).
  virtual bool present() = 0;
  // Handles the window's pending events; false once the window is closed.
  virtual bool pumpEvents() = 0;
  // Clears the back buffer to black.
  virtual void clear() = 0;
  // Where the game draws the frame.
  virtual Canvas& canvas() = 0;
  // The practice keys pressed since the last look and those held now; none
  // where the practice mode is off or the host has no keys.
  virtual PracticeInput takePracticeInput() { return {}; }
};

}  // namespace platform
