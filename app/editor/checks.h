#pragma once
// What the editor says of a level before it is shared: each a line and the
// object it is about, so that the editor can show it. Only what can be told
// from the level itself: whether the relay or the goal can be reached is no
// such thing (only a clear proves it), so the list says instead whether the
// level carries a verified clear that still holds.

#include <optional>
#include <string>
#include <vector>

#include "app/editor/objects.h"
#include "game/level_data.h"

namespace editor {

enum class Severity { Warning, Info };

struct Finding {
  Severity severity = Severity::Info;
  std::optional<ObjectRef> object;  // what to show; none: the level as a whole
  std::optional<ObjectRef> other;   // the block it is under, in, or on
  std::string text;
  bool operator==(const Finding&) const = default;
};

// In this order:
//   a special block whose centre is off the screen (0..640 x 0..480, its
//   bottom and right edge not included): the player, kept on the screen
//   sideways, may never stand over it;
//   two special blocks overlapping;
//   the start block under a block (blocks are drawn over the special ones);
//   the player starting inside a block shown at the start;
//   the counts against what a level holds (Info);
//   the verified clear: held (Info), made on the level before it changed or
//   none at all (Warning).
std::vector<Finding> check(const Level& level, const ObjectSizes& sizes);

}  // namespace editor
