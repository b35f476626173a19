#pragma once
// The twelve bitmaps the level is built from, relative to the working directory.

namespace images {
inline constexpr const char* kCursor = "画像/sirosikaku.bmp";
inline constexpr const char* kGreen = "画像/sikaku4.bmp";
inline constexpr const char* kPlayer = "画像/tama.bmp";
inline constexpr const char* kBlueBall = "画像/aoball.bmp";
inline constexpr const char* kRedBall = "画像/akaball.bmp";
inline constexpr const char* kPaleBlock = "画像/usumurashikaku.bmp";
inline constexpr const char* kFloor = "画像/sikaku,320,60.bmp";
inline constexpr const char* kLightBlue = "画像/sikaku11.bmp";
inline constexpr const char* kArrowBar = "画像/yazirusi,320,25.bmp";
inline constexpr const char* kGrey = "画像/sikaku12.bmp";
inline constexpr const char* kRed = "画像/sikaku8.bmp";
inline constexpr const char* kYellow = "画像/kishikaku.bmp";

inline constexpr const char* kAll[12] = {kCursor, kGreen,     kPlayer,   kBlueBall, kRedBall, kPaleBlock,
                                         kFloor,  kLightBlue, kArrowBar, kGrey,     kRed,     kYellow};
}  // namespace images
