#pragma once
// Opens a bitmap for SDL to decode only once its headers have been read and
// found plausible (platform/pure/bitmap_header.h).

#include <cstdio>
#include <string>

namespace platform {

// Opens an image for decoding: only a regular file (a named pipe would block,
// a device could be endless; neither is opened) whose headers are plausible.
// Returns the file at its start, or nullptr with the reason ("it is a
// folder", "it claims 30000×30000 pixels, …").
std::FILE* openBitmap(const std::string& path, std::string& reason);

}  // namespace platform
