/*
 * Turns SDL controller events into key bits, mouse button bits, practice actions and a cursor
 * step. handle() opens and closes controllers and passes the buttons and axes of the first entry
 * in pads_ on to press() under SDL's names for them, the axes by way of axisAsButtons(). press()
 * keeps heldNames_ and works out from it which bound actions are held; the take calls and
 * cursorStep() then read the outcome. When the driving controller goes, releaseAll() wipes that
 * shared state.
 */
#include "platform/sdl/gamepad_input.h"

#include <algorithm>

namespace platform {

namespace {

constexpr double kAxisFull = 32767.0;
// Between the two values the last state stands: a stick that falls back from 16384 to 15000 is
// still down, and one that rises from rest to 15000 is still up.
constexpr Sint16 kPressAt = 16384;    // half way
constexpr Sint16 kReleaseAt = 13107;  // 40 %

bool bound(const Binding& binding, const std::string& name) {
  return std::find(binding.buttons.begin(), binding.buttons.end(), name) != binding.buttons.end();
}

// An SDL axis runs from -32768 to 32767, so the far negative end comes to slightly less than -1
// and is clamped.
double tilt(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  return std::clamp(SDL_GameControllerGetAxis(pad, axis) / kAxisFull, -1.0, 1.0);
}

}  // namespace

GamepadInput::~GamepadInput() {
  stop();
}

bool GamepadInput::start() {
  if (up_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
  up_ = true;
  // Those attached already are taken now, so that the first picture is
  // played with them; their SDL_CONTROLLERDEVICEADDED comes all the same.
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i)) open(i);
  return true;
}

// The controllers are closed before their subsystem quits. up_ pairs that quit with a start() that
// succeeded, so the destructor's call after an earlier stop() does not quit twice.
void GamepadInput::stop() {
  for (const Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
  pads_.clear();
  releaseAll();
  if (up_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  up_ = false;
}

// A device index shifts as controllers come and go, but the instance id stays. Comparing ids keeps
// the added event of a controller that start() took from putting it in pads_ twice.
void GamepadInput::open(int deviceIndex) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (const Pad& pad : pads_)
    if (pad.id == id) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  pads_.push_back({controller, id});
}

void GamepadInput::close(SDL_JoystickID id) {
  const auto at = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& pad) { return pad.id == id; });
  if (at == pads_.end()) return;
  // The driver's buttons are let go with it; the next in line drives from
  // what it holds from now on.
  if (at == pads_.begin()) releaseAll();
  SDL_GameControllerClose(at->controller);
  pads_.erase(at);
}

// Clearing heldNames_ matters when the driver changes: if the next controller already holds a
// button, its release finds no such name and press() ignores it. Practice presses not yet taken
// are dropped too.
void GamepadInput::releaseAll() {
  keys_.release();
  buttons_.release();
  heldNames_.clear();
  practice_ = {};
  precise_ = false;
  stick_ = StickCursor();
}

void GamepadInput::press(const char* name, bool down) {
  const auto held = std::find(heldNames_.begin(), heldNames_.end(), name);
  if (down == (held != heldNames_.end())) return;  // no change: a stick moving on past half way
  if (down)
    heldNames_.emplace_back(name);
  else
    heldNames_.erase(held);
  // Every action the name is bound to; one still held by another name of
  // its stays held (the d-pad let go while the stick still pushes).
  const auto heldNow = [&](const Binding& binding) {
    return std::any_of(heldNames_.begin(), heldNames_.end(),
                       [&](const std::string& other) { return bound(binding, other); });
  };
  for (std::size_t a = 0; a < kGameActions; ++a) {
    const auto action = static_cast<GameAction>(a);
    if (!bound(controls_[action], name)) continue;
    // Asked after heldNames_ has changed, so this covers the name that has just gone down or up as
    // well as the others bound to the action.
    const bool stillHeld = heldNow(controls_[action]);
    if (action == GameAction::Precise)
      precise_ = stillHeld;
    else if (action == GameAction::Place)
      stillHeld ? buttons_.down(1) : buttons_.up(1);
    else
      stillHeld ? keys_.down(keyBitOf(action)) : keys_.up(keyBitOf(action));
  }
  for (std::size_t a = 0; a < kPracticeActions; ++a) {
    const auto action = static_cast<PracticeAction>(a);
    if (!bound(controls_[action], name)) continue;
    const std::uint32_t bit = 1u << a;
    // A second name of the same action going down counts as another press, although the action was
    // held already.
    if (down) practice_.pressed.push_back(action);
    practice_.held = heldNow(controls_[action]) ? practice_.held | bit : practice_.held & ~bit;
  }
}

PracticeInput GamepadInput::takePractice() {
  PracticeInput taken = practice_;
  // Just the presses are used up; the held bits stay for the next look until press() or
  // releaseAll() changes them.
  practice_.pressed.clear();
  return taken;
}

void GamepadInput::axisAsButtons(SDL_GameControllerAxis axis, Sint16 value) {
  const char* name = SDL_GameControllerGetStringForAxis(axis);
  if (name == nullptr) return;
  const std::string base = name;
  const auto edge = [&](const std::string& button, int signedValue) {
    const bool held = std::find(heldNames_.begin(), heldNames_.end(), button) != heldNames_.end();
    if (!held && signedValue >= kPressAt) press(button.c_str(), true);
    if (held && signedValue < kReleaseAt) press(button.c_str(), false);
  };
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
    edge(base, value);
  } else {
    edge(base + "+", value);
    // Widened to int first, since -32768 negated is 32768, which a Sint16 cannot hold. A jump from
    // full right to full left lets go of the "+" name above before the "-" name goes down here.
    edge(base + "-", -static_cast<int>(value));
  }
}

bool GamepadInput::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // In an added event `which` is a device index; in a removed event it is the instance id that
      // close() looks for.
      open(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // Events of a waiting controller are still reported as handled, but change nothing.
      if (!pads_.empty() && event.cbutton.which == pads_.front().id)
        if (const char* name = SDL_GameControllerGetStringForButton(
                static_cast<SDL_GameControllerButton>(event.cbutton.button)))
          press(name, event.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (!pads_.empty() && event.caxis.which == pads_.front().id)
        axisAsButtons(static_cast<SDL_GameControllerAxis>(event.caxis.axis), event.caxis.value);
      return true;
    case SDL_CONTROLLERDEVICEREMAPPED:
      return true;
    default:
      return false;
  }
}

PixelStep GamepadInput::cursorStep(bool preciseKey) {
  if (pads_.empty()) return {};
  SDL_GameController* pad = pads_.front().controller;
  return stick_.step(tilt(pad, SDL_CONTROLLER_AXIS_RIGHTX), tilt(pad, SDL_CONTROLLER_AXIS_RIGHTY),
                     precise_ || preciseKey, controls_.cursor);
}

std::string GamepadInput::driverName() const {
  if (pads_.empty()) return {};
  const char* name = SDL_GameControllerName(pads_.front().controller);
  return name != nullptr ? name : "a controller";
}

}  // namespace platform
