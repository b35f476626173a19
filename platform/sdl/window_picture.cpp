#include "platform/sdl/window_picture.h"

#include <SDL.h>

#include <utility>

namespace platform {

void WindowPicture::clear() {
  frame_.clear();
  overlay_.clear();
  rendered_ = false;
}

bool WindowPicture::changed() const {
  return repaint_ || !frame_.sameAs(shown_) || !overlay_.sameAs(shownOverlay_);
}

void WindowPicture::render(SdlScreen& screen, Canvas& canvas, bool withOverlay) {
  if (rendered_ && renderedOverlay_ == withOverlay) return;
  beginPicture(screen);
  SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);
  SDL_RenderClear(screen.renderer);
  frame_.drawOn(canvas);
  if (withOverlay) overlay_.drawOn(canvas);
  rendered_ = true;
  renderedOverlay_ = withOverlay;
}

void WindowPicture::show(SdlScreen& screen) {
  showPicture(screen);
  // What is on the screen is kept to compare the next pass's calls with;
  // the lists swapped keep their room, and the next pass clears them.
  std::swap(shown_, frame_);
  std::swap(shownOverlay_, overlay_);
  rendered_ = false;
  repaint_ = false;
}

}  // namespace platform
