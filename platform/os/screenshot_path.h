#pragma once
// Where the screenshot key saves the picture.

#include <ctime>
#include <string>

namespace platform {

// The folder for screenshots: $XDG_PICTURES_DIR, else ~/Pictures, else the
// working directory (""), whichever is first an existing folder. On Windows
// the user's Pictures folder, else the working directory.
std::string picturesFolder();

// A file in folder that does not exist yet: nupureo-YYYYMMDD-HHMMSS.png for
// this local time, or with -2, -3, ... before .png when that one is taken, so
// that no screenshot replaces another.
std::string freshScreenshotPath(const std::string& folder, const std::tm& when);

// The same for now, in picturesFolder().
std::string freshScreenshotPath();

}  // namespace platform
