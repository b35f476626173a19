#pragma once
// The way into stages 2 and 3 for the practice mode's stage select: the
// inputs of the committed complete play-through up to the start of stage 3,
// played by the game itself. So a stage's starting state is made by the
// game's own stage change, reached as play reaches it, and a recording that
// holds these inputs replays straight to it.

#include <string_view>
#include <vector>

#include "platform/input.h"

namespace stage_routes {

// The route as an input script (a prefix of tests/replays/clear.txt).
extern const std::string_view kScript;

// Its inputs, pass by pass, from the first title pass.
const std::vector<platform::PassInput>& inputs();

}  // namespace stage_routes
