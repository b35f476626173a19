#pragma once
// Screenshots written like every other output: each write checked.

#include <string>

#include "platform/sdl/sdl_host.h"

// Saves the picture as it stands to `path` as a PNG: the PNG is made in memory,
// then written to the file, every write checked. On a failure error is
// "PATH: reason" and the file is left empty.
bool saveScreenshotFile(platform::SdlHost& host, const std::string& path, std::string& error);
