/*
 * Keeps one callback for the whole process and, on X11, points both of Xlib's error handlers at
 * lost(), which prints the reason, runs the callback and ends the process without returning.
 */
#include "platform/sdl/display_loss.h"

#if defined(NUPUREO_X11)
#include <unistd.h>
#endif

#include <cstdio>
#include <utility>

#include "platform/pure/exit_codes.h"

#if defined(NUPUREO_X11)
#include <X11/Xlib.h>
#endif

namespace platform {

namespace {

std::function<void()> finishing;

#if defined(NUPUREO_X11)
[[noreturn]] void lost(const char* why) {
  std::fprintf(stderr, "nupureo: the display went away (%s); the game ends\n", why);
  if (finishing) {
    // Emptied before the call, so that another display error raised inside finish() cannot run it
    // a second time.
    std::function<void()> finish = std::move(finishing);
    finishing = nullptr;
    finish();
  }
  // _exit skips exit handlers and static destructors, which might touch the lost display, but it
  // flushes no streams either.
  std::fflush(nullptr);
  _exit(exit_codes::kDisplayLost);
}

int onIoError(Display*) {
  lost("the X server closed the connection");
}

// Any protocol error while playing means the window is gone or unusable:
// Xlib's default would print it and exit 1.
int onError(Display* display, XErrorEvent* error) {
  char text[128] = {};
  XGetErrorText(display, error->error_code, text, sizeof text - 1);
  lost(text);
}
#endif

}  // namespace

void watchDisplay(std::function<void()> finish) {
  finishing = std::move(finish);
#if defined(NUPUREO_X11)
  XSetIOErrorHandler(onIoError);
  XSetErrorHandler(onError);
#endif
}

void unwatchDisplay() {
  finishing = nullptr;
}

}  // namespace platform
