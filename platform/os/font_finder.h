#pragma once
// Finds the game's one font: a fixed-pitch Japanese gothic face.

#include <string>

namespace platform {

struct FontFile {
  std::string path;  // empty when nothing suitable was found
  int index = 0;     // face inside a collection file
  std::string family;
  // What a player can do when the file turns out to be damaged.
  std::string remedy;
};

// "MS Gothic" if fontconfig knows it, else the closest fixed-pitch Japanese
// face that really has kana and kanji. On failure returns an empty path and
// says in error what is missing and where to get it.
FontFile findGameFont(std::string& error);

}  // namespace platform
