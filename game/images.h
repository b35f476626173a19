#pragma once
// The twelve bitmaps the level is built from, relative to the working
// directory, and the table they are loaded into once at start-up.

#include <array>

#include "platform/canvas.h"

namespace images {

enum Id : int {
  kCursor,
  kGreen,
  kPlayer,
  kBlueBall,
  kRedBall,
  kPaleBlock,
  kFloor,
  kLightBlue,
  kArrowBar,
  kGrey,
  kRed,
  kYellow,
  kCount
};

// Indexed by Id.
inline constexpr const char* kFiles[kCount] = {
    "画像/sirosikaku.bmp",      "画像/sikaku4.bmp",        "画像/tama.bmp",          "画像/aoball.bmp",
    "画像/akaball.bmp",         "画像/usumurashikaku.bmp", "画像/sikaku,320,60.bmp", "画像/sikaku11.bmp",
    "画像/yazirusi,320,25.bmp", "画像/sikaku12.bmp",       "画像/sikaku8.bmp",       "画像/kishikaku.bmp",
};

// Indexed by Id: each image's handle and size.
using Table = std::array<platform::Bitmap, kCount>;

}  // namespace images
