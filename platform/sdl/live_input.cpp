/*
 * Gathers window events into latches and a last pointer place, which a game pass then reads as one
 * snapshot. Events go through handle as they arrive; next takes the latches and turns the pointer
 * into picture coordinates. attach comes first and starts over, so nothing held in an earlier
 * window carries into a new one.
 */
#include "platform/sdl/live_input.h"

#include <SDL.h>

namespace platform {

namespace {

struct ScanKey {
  SDL_Scancode scancode;
  KeyBit bit;
};
// Physical keys, so that the layout does not move them.
constexpr ScanKey kScanKeys[] = {
    {SDL_SCANCODE_RETURN, kBitEnter},  {SDL_SCANCODE_KP_ENTER, kBitEnter},
    {SDL_SCANCODE_ESCAPE, kBitEscape}, {SDL_SCANCODE_SPACE, kBitSpace},
    {SDL_SCANCODE_W, kBitW},           {SDL_SCANCODE_A, kBitA},
    {SDL_SCANCODE_D, kBitD},           {SDL_SCANCODE_Q, kBitQ},
};

// A key outside the table gives 0, and a down or up with no bits leaves the latch as it was.
std::uint8_t keyBit(SDL_Scancode scancode) {
  for (const ScanKey& k : kScanKeys)
    if (k.scancode == scancode) return k.bit;
  return 0;
}

std::uint8_t buttonBit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

void LiveInput::attach(SDL_Window* window) {
  window_ = window;
  keys_ = TapLatch{};
  buttons_ = TapLatch{};
  pointerSeen_ = false;
}

void LiveInput::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      keys_.down(keyBit(event.key.keysym.scancode));
      break;
    case SDL_KEYUP:
      keys_.up(keyBit(event.key.keysym.scancode));
      break;
    case SDL_MOUSEMOTION:
      pointer_ = {event.motion.x, event.motion.y};
      pointerSeen_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      // A click carries its own place, so it counts where it happened even with no motion event
      // before it.
      pointer_ = {event.button.x, event.button.y};
      pointerSeen_ = true;
      buttons_.down(buttonBit(event.button.button));
      break;
    case SDL_MOUSEBUTTONUP:
      pointer_ = {event.button.x, event.button.y};
      buttons_.up(buttonBit(event.button.button));
      break;
    case SDL_WINDOWEVENT:
      // A key let go in another window sends no event here.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) keys_.release();
      break;
    default:
      break;
  }
}

bool LiveInput::next(PassInput& input) {
  input = PassInput{};
  if (window_ == nullptr) return true;
  // Taking clears the taps, so one call belongs to one pass: a key pressed and let go since the
  // last call shows here once and is gone in the next.
  input.keys = keys_.take();
  input.buttons = buttons_.take();
  int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
  SDL_GetWindowSize(window_, &width, &height);
  SDL_GetWindowSizeInPixels(window_, &pixelWidth, &pixelHeight);
  const Point at = toPicture(fitPicture(pixelWidth, pixelHeight), pointerInWindow(), width, height,
                             pixelWidth, pixelHeight);
  input.mouseX = at.x;
  input.mouseY = at.y;
  return true;
}

Point LiveInput::pointerInWindow() const {
  // Over the window, or held by it while a button is down.
  if (pointerSeen_ && SDL_GetMouseFocus() == window_) return pointer_;
  int globalX = 0, globalY = 0, windowX = 0, windowY = 0;
  SDL_GetGlobalMouseState(&globalX, &globalY);
  SDL_GetWindowPosition(window_, &windowX, &windowY);
  // Can be negative: with the window at 100,50 and the pointer at 90,60 this is -10,10.
  return {globalX - windowX, globalY - windowY};
}

}  // namespace platform
