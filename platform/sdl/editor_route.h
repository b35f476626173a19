#pragma once
// Where the level editor's input comes from: while the editor has it on,
// every key's press but the window's own (F11, F12, Alt+Enter) and every
// mouse button's press and wheel turn are the editor's alone, so that none
// waits in the game's input for the next test play. Releases and the
// pointer's moves go on to the game's input too, so that nothing it held
// stays held. Off, it takes nothing.

#include <SDL.h>

#include "platform/actions.h"
#include "platform/pure/controls.h"
#include "platform/sdl/editor_keys.h"

namespace platform {

class EditorRoute {
 public:
  void setControls(const Controls& controls) { keys_.setControls(controls); }
  // Turned on or off, it starts afresh: nothing pressed, no button held.
  void setOn(bool on);
  bool on() const { return on_; }
  // true: the event is the editor's alone, which neither the game nor the
  // window sees. A lost focus lets go of the buttons and modifiers held.
  bool take(const SDL_Event& event);
  // What came since the last look, but the pointer's place, which the
  // window's input knows (LiveInput::pointerInPicture).
  EditorInput take();

 private:
  void button(const SDL_MouseButtonEvent& event, bool down);
  bool on_ = false;
  EditorKeys keys_;
  EditorInput input_;  // since the last look
};

}  // namespace platform
