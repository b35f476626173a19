#pragma once
// What the frame loop asks of the platform besides drawing: show the frame,
// handle the window's events, start the next picture.

#include "platform/actions.h"
#include "platform/canvas.h"

namespace platform {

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
  // The editor's keys pressed, and the mouse, since the last look; nothing
  // where the editor is off or the host has no window.
  virtual EditorInput takeEditorInput() { return {}; }
};

}  // namespace platform
