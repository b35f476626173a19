#pragma once
// The per-pass state trace: one JSON object per line.

#include <nlohmann/json.hpp>

struct Game;

namespace trace {

// The whole state of a play-through; null for no Game.
nlohmann::ordered_json gameState(const Game* game);
// One pass's line (without the newline).
nlohmann::ordered_json pass(long index, int mode, const Game* game);

}  // namespace trace
