#include "platform/sdl/screen_opening.h"

#include <optional>
#include <thread>

namespace platform {

namespace {

// WebAssembly built without threads (the page) does the start-up's work in turn.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

}  // namespace

// fontconfig's start parses every configuration file it has, so the lookup
// is done once per process.
const FontFile& gameFont(std::string& error) {
  static std::optional<FontFile> found;
  static std::string lookupError;
  if (!found) found = findGameFont(lookupError);
  if (found->path.empty()) error = lookupError;
  return *found;
}

// The font is looked up and the first picture's texts rendered on a thread of
// their own while the window opens and the window manager maps it: the game's
// first picture needs both. Only once the video has started: SDL may start a
// D-Bus helper process then, and a process forked while another thread holds
// a lock of the allocator can hang.
bool openWindowAndFont(SdlScreen& screen, const WindowShape& shape, SdlText& text,
                       std::span<const DrawCall> firstPicture, std::string& error) {
  if (!startWindowVideo(screen, error)) return false;
  std::string fontError;
  bool textUp = false;
  auto findFont = [&] {
    const FontFile& font = gameFont(fontError);
    if (font.path.empty()) return;
    textUp = text.start(font, fontError) && text.prepare(firstPicture, fontError);
  };
  std::thread lookup;
  if (kThreads)
    lookup = std::thread(findFont);
  else
    findFont();
  const bool opened = openWindow(screen, shape, error);
  if (lookup.joinable()) lookup.join();
  if (!opened) return false;
  if (!textUp) error = fontError;
  return textUp;
}

bool openOffscreenAndFont(SdlScreen& screen, SdlText& text, std::span<const DrawCall> firstPicture,
                          std::string& error) {
  const FontFile& font = gameFont(error);
  if (font.path.empty()) return false;
  return text.start(font, error) && text.check(firstPicture, error) && openOffscreen(screen, error);
}

}  // namespace platform
