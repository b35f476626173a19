#pragma once
// A bitmap's headers read before SDL decodes it, so that a damaged or hostile
// file is refused at once instead of making SDL allocate whatever it claims.
// Only the bytes: opening the file is os/bitmap_check.h's.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// No game image is larger than the 640×480 screen it is drawn on.
constexpr int kMaxImageWidth = 640;
constexpr int kMaxImageHeight = 480;
// The file header and the largest DIB header (BITMAPV5HEADER).
constexpr std::size_t kBitmapHeadersSize = 14 + 124;

// Why a file of fileSize bytes that starts with these bytes (its first
// kBitmapHeadersSize bytes, or all of it when shorter) cannot be a game image:
// not a BMP, headers cut short, a size or pixel format that is impossible or
// larger than the screen, pixel data that starts or ends past the end of
// the file. Empty when its headers are plausible.
std::string bitmapHeaderProblem(std::string_view start, std::uint64_t fileSize);

}  // namespace platform
