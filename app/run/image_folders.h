#pragma once
// Where the twelve images are looked for: 画像/ in the working directory, as
// the game always did, then in the program's own data folders.

#include <string>
#include <vector>

namespace image_folders {

// The folders that may hold 画像/, in the order they are tried; the working
// directory first, as "" (image paths then stay relative, as they always were).
std::vector<std::string> candidates();

// The first candidate whose 画像 is a folder, "" when none is (the game then
// fails to load from the working directory and says where it looked).
std::string chosen(const std::vector<std::string>& candidates);

// The 画像 folder under a candidate, absolute.
std::string imagesIn(const std::string& candidate);

// The places looked in up to the one used (all of them when none was), each
// with what is there when it is not a folder: "/a/画像 (no such folder),
// /b/画像 (a file, not a folder) and /c/画像".
std::string lookedIn(const std::vector<std::string>& candidates);

// Whether a 画像 folder was found at all: chosen() falls back to the working
// directory when none is.
bool found(const std::vector<std::string>& candidates);

// What a player can do about a missing or damaged image where this program
// came from: a build tree can draw them again, an unpacked zip be unpacked
// again, an installed game be reinstalled.
std::string restoreAdvice();

}  // namespace image_folders
