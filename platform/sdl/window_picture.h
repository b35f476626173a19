#pragma once
// The window's picture in two layers: the game's drawing and what is drawn
// over it (the overlay: a timer, the inputs, a ghost). Both are kept as the
// pass's calls and drawn only at present time, and only when either differs
// from the picture on the screen or the screen needs it again: a still
// picture costs nothing. The game's layer alone is what a --screenshot and
// the pixels show.

#include "platform/canvas.h"
#include "platform/pure/draw_list.h"
#include "platform/sdl/sdl_window.h"

namespace platform {

class WindowPicture {
 public:
  Canvas& game() { return frame_; }
  Canvas& overlay() { return overlay_; }
  // Nothing has been drawn this pass.
  bool empty() const { return frame_.calls().empty(); }
  // A new pass: both layers start empty.
  void clear();
  // The window must be drawn again, even if nothing changed: it was
  // uncovered, resized or made fullscreen.
  void repaint() { repaint_ = true; }
  // What the screen shows is out of date.
  bool changed() const;
  // Draws this pass's layers, the overlay only when asked, on the screen's
  // render target through `canvas`; once, however often it is asked.
  void render(SdlScreen& screen, Canvas& canvas, bool withOverlay);
  // Draws this pass's overlay alone through `canvas` (an off-screen
  // picture's, over the game's drawn there).
  void drawOverlay(Canvas& canvas) const { overlay_.drawOn(canvas); }
  // Shows the picture rendered; it is then the one on the screen.
  void show(SdlScreen& screen);

 private:
  DrawList frame_;                   // this pass's calls
  DrawList shown_;                   // the calls of the picture on the screen
  DrawList overlay_, shownOverlay_;  // and what is drawn over them
  bool rendered_ = false;            // the render target holds frame_'s picture (and the overlay)
  bool renderedOverlay_ = false;
  bool repaint_ = true;
};

}  // namespace platform
