#include "platform/web/web_page.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <vector>

#include "platform/pure/controls.h"
#include "platform/sdl/browser_keys.h"

namespace platform::web_page {

namespace {

constexpr const char* kCanvas = "#canvas";

// The keys the game plays with, and the practice mode's when it is on, by
// the physical key (the event's code), as the desktop's live input takes
// them: the controls' defaults, since the page reads no settings file.
std::vector<BrowserKey> gameKeys;

// A game key goes to the game and is kept from the page (Space would scroll
// it); with Ctrl, Alt or Meta held it is the browser's shortcut instead. Every
// other key is the browser's: Tab moves the focus on, F5 reloads. A game key
// let go always reaches the game, so that none stays held.
EM_BOOL keyEvent(int type, const EmscriptenKeyboardEvent* key, void*) {
  const BrowserKey* game = nullptr;
  for (const BrowserKey& k : gameKeys)
    if (std::strcmp(key->code, k.code) == 0) game = &k;
  if (game == nullptr) return EM_FALSE;
  const bool shortcut = (key->ctrlKey && !game->ctrl) || key->altKey || key->metaKey;
  if (type == EMSCRIPTEN_EVENT_KEYPRESS || (type == EMSCRIPTEN_EVENT_KEYDOWN && shortcut)) return !shortcut;
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  SDL_Event event{};
  event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = key->repeat ? 1 : 0;
  event.key.keysym.scancode = game->scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(game->scancode);
  // Shift+1 saves where 1 loads; Ctrl+Z undoes in the editor.
  event.key.keysym.mod = (key->shiftKey ? KMOD_LSHIFT : KMOD_NONE) | (key->ctrlKey ? KMOD_LCTRL : KMOD_NONE);
  if (SDL_Window* window = SDL_GetKeyboardFocus(); window != nullptr)
    event.key.windowID = SDL_GetWindowID(window);
  SDL_PushEvent(&event);
  return !shortcut;
}

// A key held while the canvas loses the focus is let go elsewhere, where the
// game never hears of it: the same as a window losing the focus on the desktop.
EM_BOOL canvasBlurred(int, const EmscriptenFocusEvent*, void*) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&event);
  return EM_FALSE;
}

}  // namespace

// Kept from clang-format, which would split the JavaScript's "===". The page's
// callbacks are named in quotes, which the Closure Compiler does not rename.
// clang-format off
EM_JS(int, pageActive, (), {
  const canvas = document.getElementById("canvas");
  return document.visibilityState === "visible" && document.hasFocus() && document.activeElement === canvas;
});

EM_JS(void, tellShown, (double pass), {
  if (Module["nupureoShown"]) Module["nupureoShown"](pass);
});

EM_JS(void, tellEnded, (int code), {
  if (Module["nupureoEnded"]) Module["nupureoEnded"](code);
});

EM_JS(void, tellLevel, (const char* title, const char* code), {
  if (Module["nupureoLevel"]) Module["nupureoLevel"](UTF8ToString(title), UTF8ToString(code));
});

EM_JS(void, tellEditor, (const char* path, const char* name, const char* title), {
  if (Module["nupureoEditor"]) Module["nupureoEditor"](UTF8ToString(path), UTF8ToString(name), UTF8ToString(title));
});

EM_JS(void, tellDataWritten, (), {
  if (Module["nupureoDataWritten"]) Module["nupureoDataWritten"]();
});

EM_JS(double, pageDataChanges, (), {
  return Module["nupureoDataChanges"] || 0;
});

EM_JS(int, pageDataNotKept, (char* into, int size), {
  const why = Module["nupureoDataNotKept"] || "";
  return why === "" ? 0 : stringToUTF8(why, into, size);
});

// clang-format on

void prepare() {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "1");
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, kCanvas);
  emscripten_set_blur_callback(kCanvas, nullptr, EM_FALSE, canvasBlurred);
}

void takeKeys(bool practice, bool editor) {
  gameKeys = browserKeys(defaultControls(), practice, editor);
  // SDL's own handlers keep every key from the browser, but for text keys
  // while it takes text: Tab never leaves the canvas, F5 and Ctrl+R do not
  // reload. They are let go, and the game's keys taken here instead.
  emscripten_set_keydown_callback(kCanvas, nullptr, EM_FALSE, nullptr);
  emscripten_set_keyup_callback(kCanvas, nullptr, EM_FALSE, nullptr);
  emscripten_set_keypress_callback(kCanvas, nullptr, EM_FALSE, nullptr);
  emscripten_set_keydown_callback(kCanvas, nullptr, EM_FALSE, keyEvent);
  emscripten_set_keyup_callback(kCanvas, nullptr, EM_FALSE, keyEvent);
  emscripten_set_keypress_callback(kCanvas, nullptr, EM_FALSE, keyEvent);
}

void runFrames(void (*frame)()) {
  emscripten_set_main_loop(frame, 0, EM_FALSE);
}

void stopFrames() {
  emscripten_cancel_main_loop();
}

double now() {
  return emscripten_get_now();
}

bool active() {
  return pageActive() != 0;
}

void shown(long pass) {
  tellShown(static_cast<double>(pass));
}

void ended(int code) {
  tellEnded(code);
}

void levelShown(const std::string& title, const std::string& code) {
  tellLevel(title.c_str(), code.c_str());
}

void editorShown(const std::string& path, const std::string& name, const std::string& title) {
  tellEditor(path.c_str(), name.c_str(), title.c_str());
}

void persistData() {
  tellDataWritten();
}

std::string whyDataNotKept() {
  char why[1024];
  const int size = pageDataNotKept(why, sizeof why);
  return std::string(why, static_cast<std::size_t>(size));
}

long dataChanges() {
  return static_cast<long>(pageDataChanges());
}

}  // namespace platform::web_page
