#pragma once
// Opening the host's screen together with the game's font: a window or an
// off-screen surface with its renderer, and the texts of the game's first
// picture ready, so that it shows without waiting for them.

#include <span>
#include <string>

#include "platform/os/font_finder.h"
#include "platform/pure/draw_list.h"
#include "platform/sdl/sdl_text.h"
#include "platform/sdl/sdl_window.h"

namespace platform {

// The game's font, looked up once per process; an empty path when there is
// none, and then error says why.
const FontFile& gameFont(std::string& error);

// Starts the video and opens the game window, while the font starts in
// `text` and renders the first picture's texts. false + a message that
// names the cause and the fix.
bool openWindowAndFont(SdlScreen& screen, const WindowShape& shape, SdlText& text,
                       std::span<const DrawCall> firstPicture, std::string& error);

// The off-screen surface of a headless run, once the font starts in `text`
// and draws every character of the first picture. false + message.
bool openOffscreenAndFont(SdlScreen& screen, SdlText& text, std::span<const DrawCall> firstPicture,
                          std::string& error);

}  // namespace platform
