/*
 * Gathers the keys a page has to claim from the browser. browserKeys() walks the game's bindings,
 * then those of practice and the editor when asked, turns each name into an SDL scancode and that
 * into a code through browserCodeOf(), and merges repeats into one entry. A key without a code is
 * dropped silently. The codes point at string literals, so they stay valid for the whole run and
 * nobody frees them.
 */
#include "platform/sdl/browser_keys.h"

#include <algorithm>
#include <string>

namespace platform {

namespace {

struct Coded {
  SDL_Scancode scancode;
  const char* code;
};
// The keys outside the runs of letters and digits, as UI Events names them.
constexpr Coded kCodes[] = {
    {SDL_SCANCODE_RETURN, "Enter"},
    {SDL_SCANCODE_ESCAPE, "Escape"},
    {SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_SPACE, "Space"},
    {SDL_SCANCODE_MINUS, "Minus"},
    {SDL_SCANCODE_EQUALS, "Equal"},
    {SDL_SCANCODE_LEFTBRACKET, "BracketLeft"},
    {SDL_SCANCODE_RIGHTBRACKET, "BracketRight"},
    {SDL_SCANCODE_BACKSLASH, "Backslash"},
    {SDL_SCANCODE_SEMICOLON, "Semicolon"},
    {SDL_SCANCODE_APOSTROPHE, "Quote"},
    {SDL_SCANCODE_GRAVE, "Backquote"},
    {SDL_SCANCODE_COMMA, "Comma"},
    {SDL_SCANCODE_PERIOD, "Period"},
    {SDL_SCANCODE_SLASH, "Slash"},
    {SDL_SCANCODE_INSERT, "Insert"},
    {SDL_SCANCODE_HOME, "Home"},
    {SDL_SCANCODE_PAGEUP, "PageUp"},
    {SDL_SCANCODE_DELETE, "Delete"},
    {SDL_SCANCODE_END, "End"},
    {SDL_SCANCODE_PAGEDOWN, "PageDown"},
    {SDL_SCANCODE_RIGHT, "ArrowRight"},
    {SDL_SCANCODE_LEFT, "ArrowLeft"},
    {SDL_SCANCODE_DOWN, "ArrowDown"},
    {SDL_SCANCODE_UP, "ArrowUp"},
    {SDL_SCANCODE_KP_DIVIDE, "NumpadDivide"},
    {SDL_SCANCODE_KP_MULTIPLY, "NumpadMultiply"},
    {SDL_SCANCODE_KP_MINUS, "NumpadSubtract"},
    {SDL_SCANCODE_KP_PLUS, "NumpadAdd"},
    {SDL_SCANCODE_KP_ENTER, "NumpadEnter"},
    {SDL_SCANCODE_KP_PERIOD, "NumpadDecimal"},
    {SDL_SCANCODE_LCTRL, "ControlLeft"},
    {SDL_SCANCODE_LSHIFT, "ShiftLeft"},
    {SDL_SCANCODE_LALT, "AltLeft"},
    {SDL_SCANCODE_RCTRL, "ControlRight"},
    {SDL_SCANCODE_RSHIFT, "ShiftRight"},
    {SDL_SCANCODE_RALT, "AltRight"},
};

// "KeyA" … "KeyZ", "Digit1" … "Digit9", "Digit0", "Numpad1" … "Numpad0", in SDL's order.
constexpr const char* kLetters[] = {"KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI",
                                    "KeyJ", "KeyK", "KeyL", "KeyM", "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR",
                                    "KeyS", "KeyT", "KeyU", "KeyV", "KeyW", "KeyX", "KeyY", "KeyZ"};
constexpr const char* kDigits[] = {"Digit1", "Digit2", "Digit3", "Digit4", "Digit5",
                                   "Digit6", "Digit7", "Digit8", "Digit9", "Digit0"};
constexpr const char* kKeypad[] = {"Numpad1", "Numpad2", "Numpad3", "Numpad4", "Numpad5",
                                   "Numpad6", "Numpad7", "Numpad8", "Numpad9", "Numpad0"};
constexpr const char* kFunctionKeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
// The lookups subtract a run's first scancode to index its table, so a run must span exactly as
// many scancodes as its table has names. A mismatch stops the build instead of reading past the
// table's end.
static_assert(SDL_SCANCODE_Z - SDL_SCANCODE_A + 1 == std::size(kLetters));
static_assert(SDL_SCANCODE_F10 - SDL_SCANCODE_F1 + 1 == std::size(kFunctionKeys));
static_assert(SDL_SCANCODE_0 - SDL_SCANCODE_1 + 1 == std::size(kDigits));
static_assert(SDL_SCANCODE_KP_0 - SDL_SCANCODE_KP_1 + 1 == std::size(kKeypad));

}  // namespace

const char* browserCodeOf(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return kLetters[scancode - SDL_SCANCODE_A];
  // SDL puts 0 after 9, so this run goes from 1 up to 0: the 0 key gives index 9, which is Digit0.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) return kDigits[scancode - SDL_SCANCODE_1];
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0)
    return kKeypad[scancode - SDL_SCANCODE_KP_1];
  for (const Coded& coded : kCodes)
    if (coded.scancode == scancode) return coded.code;
  // Function keys end up here as well; browserKeys() gives them a code itself, and only for the
  // editor's bindings.
  return nullptr;
}

std::vector<BrowserKey> browserKeys(const Controls& controls, bool practice, bool editor) {
  std::vector<BrowserKey> out;
  const auto take = [&](const std::string& key, bool ctrl, bool functionKeys) {
    // A name SDL does not know gives SDL_SCANCODE_UNKNOWN, which has no code and lies outside F1
    // to F10, so the key is dropped below.
    const SDL_Scancode scancode = SDL_GetScancodeFromName(key.c_str());
    const char* code = browserCodeOf(scancode);
    // The editor's F1 (its help) and F5 (a test play) are its own in the page too.
    if (code == nullptr && functionKeys && scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
      code = kFunctionKeys[scancode - SDL_SCANCODE_F1];
    if (code == nullptr) return;
    // One physical key can serve several actions, so entries are matched by scancode. A repeat can
    // turn ctrl on but never off: Z bound in the game and Ctrl+Z in the editor give a single KeyZ
    // entry with ctrl true.
    const auto taken =
        std::find_if(out.begin(), out.end(), [&](const BrowserKey& k) { return k.scancode == scancode; });
    if (taken == out.end())
      out.push_back({code, scancode, ctrl});
    else
      taken->ctrl = taken->ctrl || ctrl;
  };
  // Only the key itself is kept, without its Shift. With functionKeys false, F5 bound to a game
  // action adds no entry.
  for (const Binding& binding : controls.game)
    for (const std::string& name : binding.keys) take(splitShift(name).key, false, false);
  if (practice)
    for (const Binding& binding : controls.practice)
      for (const std::string& name : binding.keys) take(splitShift(name).key, false, false);
  if (editor)
    for (const Binding& binding : controls.editor)
      for (const std::string& name : binding.keys) {
        // Ctrl is passed on because it decides whether the shortcut is claimed; the chord's Shift
        // is not recorded.
        const Chord chord = splitChord(name);
        take(chord.key, chord.ctrl, true);
      }
  return out;
}

}  // namespace platform
