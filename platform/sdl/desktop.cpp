#include "platform/sdl/desktop.h"

#include <SDL.h>

#include "platform/os/font_finder.h"
#include "platform/os/process.h"
#include "platform/pure/text_wrap.h"
#include "platform/sdl/error_box.h"
#include "platform/sdl/sdl_window.h"

namespace platform {

namespace {

// As wide as a person reads comfortably; a long path is cut to fit.
constexpr int kBoxColumns = 70;

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

// Each character outside ASCII as one '?'.
std::string asciiOnly(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
      out += c;
    else if ((byte & 0xC0) != 0x80)
      out += '?';
  }
  return out;
}

}  // namespace

std::string executableFolder() {
  char* base = SDL_GetBasePath();
  if (base == nullptr) return {};
  std::string folder = base;
  SDL_free(base);
  return folder;
}

void showErrorBox(const std::string& title, const std::string& message, const std::function<bool()>& stop) {
  // Without a display the message on standard error is all there is.
  if (std::string why; !startVisibleVideo(why)) return;
  std::string error;
  const FontFile font = findGameFont(error);
  if (font.path.empty() || !showErrorWindow(title, wrapText(message, kBoxColumns), font, stop)) {
    // SDL's own box draws its text with the X server's core fonts, which
    // show UTF-8 as mojibake: there the text goes as ASCII, '?' for anything
    // else. (Its title is drawn by the window manager, which reads UTF-8.)
    // It waits for its OK in a loop of its own: it is shown where a stop
    // request can leave it.
    const std::string text = joined(wrapText(asciiOnly(message), kBoxColumns));
    runUntilStopped(
        [&] { SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr); });
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace platform
