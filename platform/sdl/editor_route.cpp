#include "platform/sdl/editor_route.h"

#include "platform/sdl/window_events.h"

namespace platform {

void EditorRoute::setOn(bool on) {
  if (on != on_) {
    input_ = EditorInput{};
    // Held already, as the keyboard's state has them; key events say from now on.
    const SDL_Keymod mod = SDL_GetModState();
    input_.shift = on && (mod & KMOD_SHIFT) != 0;
    input_.ctrl = on && (mod & KMOD_CTRL) != 0;
  }
  on_ = on;
}

void EditorRoute::button(const SDL_MouseButtonEvent& event, bool down) {
  MouseButton* b = event.button == SDL_BUTTON_LEFT    ? &input_.left
                   : event.button == SDL_BUTTON_RIGHT ? &input_.right
                                                      : nullptr;
  if (b == nullptr) return;
  // A release whose press the editor never saw (it came before the editor
  // was on) is none of its business.
  if (!down && !b->held) return;
  b->held = down;
  (down ? b->wentDown : b->wentUp) = true;
}

bool EditorRoute::take(const SDL_Event& event) {
  if (!on_) return false;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The modifiers as the key's event gives them, the modifier keys' own too.
      input_.shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
      input_.ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
      if (event.type == SDL_KEYUP || windowKey(event) != WindowKey::None) return false;
      if (const std::optional<EditorAction> action = keys_.actionOf(event.key))
        input_.pressed.push_back(*action);
      return true;
    case SDL_MOUSEBUTTONDOWN:
      button(event.button, true);
      return true;
    case SDL_MOUSEBUTTONUP:
      button(event.button, false);
      return false;
    case SDL_MOUSEWHEEL:
      input_.wheel += event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      return true;
    default:
      if (lostFocus(event)) {
        // A button let go in another window sends no event here.
        for (MouseButton* b : {&input_.left, &input_.right})
          if (b->held) b->held = false, b->wentUp = true;
        input_.shift = input_.ctrl = false;
      }
      return false;
  }
}

EditorInput EditorRoute::take() {
  EditorInput taken = input_;
  input_.pressed.clear();
  input_.wheel = 0;
  for (MouseButton* b : {&input_.left, &input_.right}) b->wentDown = b->wentUp = false;
  return taken;
}

}  // namespace platform
