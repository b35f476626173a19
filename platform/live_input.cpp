/*
 * Builds a pass's input from SDL's current state: keys go through a table of scancodes, while
 * pointer and buttons come from the global mouse state.
 */
#include "platform/live_input.h"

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

}  // namespace

bool LiveInput::next(PassInput& input) {
  input = PassInput{};
  if (window_ == nullptr) return true;
  const Uint8* held = SDL_GetKeyboardState(nullptr);
  for (const ScanKey& k : kScanKeys)
    if (held[k.scancode] != 0) input.keys |= k.bit;
  // The global state keeps following the pointer outside the window.
  int globalX = 0, globalY = 0, windowX = 0, windowY = 0;
  const Uint32 buttons = SDL_GetGlobalMouseState(&globalX, &globalY);
  SDL_GetWindowPosition(window_, &windowX, &windowY);
  // Desktop coordinates become window ones, and may be negative or past the window's edge: a
  // pointer at 500 with the window at 600 gives -100.
  input.mouseX = globalX - windowX;
  input.mouseY = globalY - windowY;
  if ((buttons & SDL_BUTTON_LMASK) != 0) input.buttons |= 1;
  // SDL's mask has middle before right, PassInput right before middle, so the bits cannot be
  // copied across unchanged.
  if ((buttons & SDL_BUTTON_RMASK) != 0) input.buttons |= 2;
  if ((buttons & SDL_BUTTON_MMASK) != 0) input.buttons |= 4;
  return true;
}

}  // namespace platform
