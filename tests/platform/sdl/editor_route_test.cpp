/*
 * Feeds hand-built SDL events to an EditorRoute, with no window or SDL start-up. Two overloads
 * carry the data: take(event) files one event and answers whether it is kept from the game, and
 * take() hands over the EditorInput gathered since the last look. setOn(true) has to come before
 * the events, as nothing is gathered while the route is off. A look uses up the presses, the wheel
 * and the button edges, while held buttons and modifiers last until an event ends them.
 */
#include "platform/sdl/editor_route.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::EditorAction;
using platform::EditorInput;
using platform::EditorRoute;
using platform::MouseButton;

// The modifier state is passed in by hand and never follows from the scancode, so a Ctrl+Z press
// needs both SDL_SCANCODE_Z and KMOD_LCTRL.
SDL_Event key(Uint32 type, SDL_Scancode code, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.type = type;
  event.key.keysym.scancode = code;
  event.key.keysym.mod = mod;
  event.key.repeat = repeat;
  return event;
}

SDL_Event button(Uint32 type, Uint8 which) {
  SDL_Event event{};
  event.type = type;
  event.button.button = which;
  return event;
}

// SDL_MOUSEWHEEL_FLIPPED says that y comes with its sign reversed.
SDL_Event wheel(Sint32 y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = y;
  event.wheel.direction = direction;
  return event;
}

SDL_Event focusLost() {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return event;
}

// Off, the route takes nothing and gathers nothing: the game's input is as it was.
TEST(EditorRoute, OffItTakesNothing) {
  EditorRoute route;
  for (const SDL_Event& event :
       {key(SDL_KEYDOWN, SDL_SCANCODE_Z, KMOD_LCTRL), key(SDL_KEYDOWN, SDL_SCANCODE_A),
        button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), wheel(1)})
    EXPECT_FALSE(route.take(event));
  // The whole struct is compared, so even the Ctrl that came with Z must have left no mark.
  EXPECT_EQ(route.take(), EditorInput{});
}

// On, every key's press but the window's is its own; releases and the
// pointer's moves go on, so that nothing the game held stays held.
TEST(EditorRoute, OnItTakesEveryPressButTheWindowsAndPassesReleasesOn) {
  EditorRoute route;
  route.setOn(true);
  const struct {
    const char* what;
    SDL_Event event;
    bool taken;
  } cases[] = {
      {"Ctrl+Z", key(SDL_KEYDOWN, SDL_SCANCODE_Z, KMOD_LCTRL), true},
      {"A, a game key and none of the editor's", key(SDL_KEYDOWN, SDL_SCANCODE_A), true},
      {"Escape", key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), true},
      {"Z's release", key(SDL_KEYUP, SDL_SCANCODE_Z), false},
      {"F11", key(SDL_KEYDOWN, SDL_SCANCODE_F11), false},
      {"F12", key(SDL_KEYDOWN, SDL_SCANCODE_F12), false},
      {"Alt+Enter", key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT), false},
      {"Enter", key(SDL_KEYDOWN, SDL_SCANCODE_RETURN), true},
      {"a left click", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), true},
      {"its release", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), false},
      {"a middle click", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), true},
      {"the wheel", wheel(1), true},
      {"a lost focus", focusLost(), false},
  };
  // One route takes the rows in table order, so what they leave behind adds up for the look below.
  for (const auto& c : cases) EXPECT_EQ(route.take(c.event), c.taken) << c.what;
  // A, Enter, the clicks and the wheel were taken too but name no action, so only Ctrl+Z and
  // Escape show here.
  EXPECT_EQ(route.take().pressed, (std::vector{EditorAction::Undo, EditorAction::Quit}));
}

TEST(EditorRoute, EachLookHasWhatCameSinceTheLastInOrder) {
  EditorRoute route;
  route.setOn(true);
  route.take(key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
  route.take(key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, KMOD_NONE, 1));  // held: it moves on
  route.take(key(SDL_KEYDOWN, SDL_SCANCODE_D, KMOD_LCTRL));
  route.take(key(SDL_KEYDOWN, SDL_SCANCODE_D, KMOD_LCTRL, 1));  // held: one copy
  route.take(key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, KMOD_LSHIFT));
  route.take(wheel(2));
  route.take(wheel(1, SDL_MOUSEWHEEL_FLIPPED));
  EditorInput input = route.take();
  // Five key presses give four actions: Right and its repeat both move, the two Ctrl+D events make
  // one Duplicate, and Shift turns Left into its grid move.
  EXPECT_EQ(input.pressed, (std::vector{EditorAction::MoveRight, EditorAction::MoveRight,
                                        EditorAction::Duplicate, EditorAction::MoveLeftGrid}));
  // The flipped notch counts backwards: 2 - 1 = 1.
  EXPECT_EQ(input.wheel, 1);
  EXPECT_TRUE(input.shift) << "the last key's event had Shift";
  // No release of Ctrl was sent. The Shift+Left press carried Shift alone, and the latest key
  // event's modifiers replace the earlier ones.
  EXPECT_FALSE(input.ctrl);
  input = route.take();
  EXPECT_TRUE(input.pressed.empty());
  EXPECT_EQ(input.wheel, 0);
  EXPECT_TRUE(input.shift) << "still held";
  // The game gets this release as well, yet the route still reads the modifiers from it.
  route.take(key(SDL_KEYUP, SDL_SCANCODE_LSHIFT));
  EXPECT_FALSE(route.take().shift);
  route.take(key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL));
  EXPECT_TRUE(route.take().ctrl) << "Ctrl's own press holds it";
}

// A click shorter than a frame still counts, once; a release whose press
// came before the editor was on is none of its business.
TEST(EditorRoute, AButtonWentDownAndUpBetweenLooksAndIsHeldBetween) {
  EditorRoute route;
  route.take(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));  // off
  route.setOn(true);
  route.take(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT));
  // A release without a noted press must not leave a lone "went up" behind.
  EXPECT_EQ(route.take().right, MouseButton{});
  route.take(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
  route.take(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
  // The three values are held now, went down and went up since the last look.
  EXPECT_EQ(route.take().left, (MouseButton{false, true, true})) << "a quick click";
  EXPECT_EQ(route.take().left, MouseButton{}) << "counted once";
  route.take(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
  EXPECT_EQ(route.take().right, (MouseButton{true, true, false})) << "a drag begins";
  EXPECT_EQ(route.take().right, (MouseButton{true, false, false})) << "and goes on";
  route.take(key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT));
  route.take(focusLost());
  const EditorInput lost = route.take();
  // Losing the focus stands in for the release that this window will not get, so the drag ends
  // with an up edge.
  EXPECT_EQ(lost.right, (MouseButton{false, false, true})) << "let go elsewhere";
  EXPECT_FALSE(lost.shift);
  // Off and on again, it starts afresh.
  route.take(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
  // The click and this press are both still waiting when the route goes off. The empty input below
  // shows that neither they nor the button's hold outlive the switch.
  route.take(key(SDL_KEYDOWN, SDL_SCANCODE_DELETE));
  route.setOn(false);
  route.setOn(true);
  EXPECT_EQ(route.take(), EditorInput{});
}

}  // namespace
