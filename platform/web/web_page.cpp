#include "platform/web/web_page.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace platform::web_page {

namespace {

constexpr const char* kCanvas = "#canvas";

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

// clang-format on

void prepare() {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "1");
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, kCanvas);
  emscripten_set_blur_callback(kCanvas, nullptr, EM_FALSE, canvasBlurred);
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

}  // namespace platform::web_page
