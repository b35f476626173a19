#pragma once
// Where the player's own files (the personal bests) are kept, and keeping
// them there once written.

#include <string>

namespace platform {

// The game's folder among the user's data: $XDG_DATA_HOME/nupureo, or
// ~/.local/share/nupureo when XDG_DATA_HOME is unset, empty or not an
// absolute path (as the XDG base directory rules say); on Windows
// nupureo in the roaming AppData folder (%APPDATA%); in the web page /data,
// which the page keeps in the browser. Not made here. "" when there is none:
// no HOME (or not an absolute path), no AppData folder.
std::string playerDataFolder();

// Why playerDataFolder() found none, for a message: "HOME is not set".
std::string whyNoPlayerDataFolder();

// Called after the player's files were written: the page has them kept by
// the browser; a desktop's disk keeps them already.
void keepPlayerData();

// Why the player's files, though written, are not kept once this run ends:
// in the page, when the browser keeps nothing for it (no IndexedDB, or a
// write refused, its quota reached), which the page has said. "" while they
// are kept, and always on a desktop, whose disk keeps them.
std::string whyPlayerDataNotKept();

// A count that grows each time the player's files in the folder changed by
// another's hand than this run's (in the page: another tab's writes, read
// into it, or this run's merged with them), so that what was read from them
// is read again. Always 0 on a desktop, which does not watch the folder.
long playerDataChanges();

}  // namespace platform
