#pragma once
// --help's lists of what each key and controller button does, made from the
// actions' table (platform/actions.h) as the player reads them: the game's
// and the window's keys, the controller, the practice mode's keys.

#include <string>
#include <string_view>

namespace help_keys {

// The three lists, each under its "Title:" line, a blank line between them.
std::string lists();

// A controller button as a player calls it: "A (bottom)", "d-pad left",
// "left stick right", "right trigger"; one the game names no other way, as
// SDL names it.
std::string buttonLabel(std::string_view name);

}  // namespace help_keys
