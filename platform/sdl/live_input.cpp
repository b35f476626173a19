/*
 * Gathers the window's key, mouse and controller events and hands them out as one PassInput a
 * pass. handle() offers an event to the controllers first, then turns bound keys into latched key
 * and button bits and notes the pointer's place. next() empties the latches of both sources, joins
 * their bits and chooses between the mouse and the stick's cursor. attach() has to give a window
 * first, or next() reports nothing held.
 */
#include "platform/sdl/live_input.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace platform {

namespace {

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

LiveInput::LiveInput() {
  setControls(defaultControls());
}

void LiveInput::setControls(const Controls& controls) {
  pads_.setControls(controls);
  keyBindings_.clear();
  // Physical keys (scancodes), so that the layout does not move them.
  for (std::size_t a = 0; a < kGameActions; ++a) {
    const auto action = static_cast<GameAction>(a);
    // Placing works through the left mouse button's bit, the same one buttonBit() gives, so a key
    // bound to it looks like a click to whoever reads the pass.
    const std::uint8_t button = action == GameAction::Place ? 1 : 0;
    const bool precise = action == GameAction::Precise;
    for (const std::string& name : controls[action].keys) {
      const SDL_Scancode scancode = SDL_GetScancodeFromName(name.c_str());
      // A name SDL does not know is passed over, and the action keeps its other keys.
      if (scancode != SDL_SCANCODE_UNKNOWN)
        keyBindings_.push_back({scancode, keyBitOf(action), button, precise});
    }
  }
}

bool LiveInput::startControllers() {
  return pads_.start();
}

void LiveInput::stopControllers() {
  pads_.stop();
}

void LiveInput::attach(SDL_Window* window) {
  window_ = window;
  // Fresh latches and a forgotten pointer, so that nothing from an earlier window counts in this
  // one.
  keys_ = TapLatch{};
  buttons_ = TapLatch{};
  pointerSeen_ = false;
}

void LiveInput::handle(const SDL_Event& event) {
  if (pads_.handle(event)) return;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The loop goes on after a match, because one key may be bound to several actions and has an
      // entry for each.
      for (const KeyBinding& k : keyBindings_) {
        if (k.scancode != event.key.keysym.scancode) continue;
        if (event.type == SDL_KEYDOWN) {
          keys_.down(k.key);
          buttons_.down(k.button);
        } else {
          keys_.up(k.key);
          buttons_.up(k.button);
        }
        if (k.precise) preciseKey_ = event.type == SDL_KEYDOWN;
      }
      break;
    case SDL_MOUSEMOTION:
      notePointer(event);
      break;
    case SDL_MOUSEBUTTONDOWN:
      notePointer(event);
      buttons_.down(buttonBit(event.button.button));
      break;
    case SDL_MOUSEBUTTONUP:
      notePointer(event);
      buttons_.up(buttonBit(event.button.button));
      break;
    case SDL_WINDOWEVENT:
      // A key let go in another window sends no event here.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        keys_.release();
        preciseKey_ = false;
      }
      break;
    default:
      break;
  }
}

void LiveInput::notePointer(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      pointer_ = {event.motion.x, event.motion.y};
      pointerSeen_ = true;
      mouseMoved_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      pointer_ = {event.button.x, event.button.y};
      pointerSeen_ = true;
      mouseMoved_ = true;
      break;
    // A release updates the place but does not count as a mouse move, so it does not take the
    // cursor from the stick.
    case SDL_MOUSEBUTTONUP:
      pointer_ = {event.button.x, event.button.y};
      break;
    default:
      break;
  }
}

Point LiveInput::pointerInPicture() const {
  if (window_ == nullptr) return {};
  int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
  // Events give window units, while the picture is fitted in pixels; on a high-density display the
  // two sizes differ, so toPicture() gets both.
  SDL_GetWindowSize(window_, &width, &height);
  SDL_GetWindowSizeInPixels(window_, &pixelWidth, &pixelHeight);
  return toPicture(fitPicture(pixelWidth, pixelHeight), pointerInWindow(), width, height, pixelWidth,
                   pixelHeight);
}

bool LiveInput::next(PassInput& input) {
  input = PassInput{};
  if (window_ == nullptr) return true;
  // Both latches are emptied here, so a second call in the same pass would miss the taps.
  input.keys = keys_.take() | pads_.takeKeys();
  input.buttons = buttons_.take() | pads_.takeButtons();
  const Point mouse = pointerInPicture();
  // The mouse takes the cursor back as soon as it moves; the stick moves it
  // on from wherever it is, within the picture.
  if (mouseMoved_) stickDrives_ = false;
  mouseMoved_ = false;
  const PixelStep step = pads_.cursorStep(preciseKey_);
  if (step.dx != 0 || step.dy != 0) {
    if (!stickDrives_) stickAt_ = mouse;
    stickDrives_ = true;
    // At x 637 a step of 5 would give 642 and is held at 639, the last column.
    stickAt_.x = std::clamp(stickAt_.x + step.dx, 0, kScreenWidth - 1);
    stickAt_.y = std::clamp(stickAt_.y + step.dy, 0, kScreenHeight - 1);
  }
  const Point at = stickDrives_ ? stickAt_ : mouse;
  input.mouseX = at.x;
  input.mouseY = at.y;
  return true;
}

Point LiveInput::pointerInWindow() const {
  // Over the window, or held by it while a button is down.
  if (pointerSeen_ && SDL_GetMouseFocus() == window_) return pointer_;
  // Desktop coordinates less the window's corner: a pointer at x 90 with the window at x 100 gives
  // -10, left of the window.
  int globalX = 0, globalY = 0, windowX = 0, windowY = 0;
  SDL_GetGlobalMouseState(&globalX, &globalY);
  SDL_GetWindowPosition(window_, &windowX, &windowY);
  return {globalX - windowX, globalY - windowY};
}

}  // namespace platform
