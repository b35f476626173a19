#pragma once
// --help's lists of what each key and controller button does, made from the
// actions' table (platform/actions.h) as the player reads them: the game's
// and the window's keys, the controller, the practice mode's and the
// editor's keys. The editor's help overlay lists its keys the same way.

#include <string>
#include <string_view>
#include <vector>

#include "platform/actions.h"
#include "platform/pure/controls.h"

namespace help_keys {

// The lists, each under its "Title:" line, a blank line between them.
std::string lists();

// One line of a list: the keys ("Shift+1 to 4", "Left, Right, Up, Down")
// and what they do.
struct KeyItem {
  std::string keys, what;
  bool operator==(const KeyItem&) const = default;
};
// The actions of a kind that have keys (or a mouse button), a line each or
// a line for those shown together, with the keys `controls` binds (the
// window's are its own).
std::vector<KeyItem> keyItems(platform::ActionKind kind, const platform::Controls& controls);

// A controller button as a player calls it: "A (bottom)", "d-pad left",
// "left stick right", "right trigger"; one the game names no other way, as
// SDL names it.
std::string buttonLabel(std::string_view name);

}  // namespace help_keys
