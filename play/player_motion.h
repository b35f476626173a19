#pragma once

#include "platform/input.h"

struct Player;

namespace play {

// The player's own motion for one tick: keys, lift and fall. Standing,
// landing and bumping are the collision passes' work.
void move(Player& player, const platform::PassInput& input);

}  // namespace play
