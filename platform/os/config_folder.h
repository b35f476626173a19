#pragma once
// Where the player's settings file is looked for.

#include <string>

namespace platform {

// The game's folder among the user's settings: $XDG_CONFIG_HOME/nupureo, or
// ~/.config/nupureo when XDG_CONFIG_HOME is unset, empty or not an absolute
// path (as the XDG base directory rules say); on Windows the same folder as
// the player's data, nupureo in the roaming AppData folder (%APPDATA%); in
// the web page none, the page has no settings file. Not made here. "" when
// there is none.
std::string configFolder();

// Why configFolder() found none, for a message: "HOME is not set".
std::string whyNoConfigFolder();

}  // namespace platform
