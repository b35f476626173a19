#pragma once
// The practice mode's four save states kept in the data folder, so that the
// next --practice of the same level by the same game finds them again. Each
// slot is the whole save state: the loop's state, the inputs that led there,
// the clock and the picture on the screen.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/practice/practice.h"

namespace lasting_slots {

using Slots = std::array<std::optional<Snapshot>, Practice::kSlots>;

// The slots' file in a level's bests folder (player_data::folderFor).
inline constexpr const char* kFileName = "slots.json";
std::string pathIn(const std::string& folder);

// The slots as the file's text: each with the game's version and the level's
// digest it was saved on.
std::string textOf(const Slots& slots, const std::string& levelDigest);

// Reads the file's text into `slots`. A slot saved by another version of the
// game or on another level is left out, named in `refused` (one line each);
// a text that is not such a file gives false and `problem`, the slots as they were.
bool read(std::string_view text, const std::string& levelDigest, Slots& slots, std::string& problem,
          std::vector<std::string>& refused);

// What the file in `folder` holds, for the level of this digest: every slot
// of this game and level. A file that is not one is put aside (NAME.bad)
// and said through `warn`, as a slot refused is; none: no slots.
Slots load(const std::string& folder, const std::string& levelDigest,
           const std::function<void(const std::string&)>& warn);
// Writes the file whole; false, said once through `warn`, when it cannot.
bool keep(const std::string& folder, const std::string& levelDigest, const Slots& slots,
          const std::function<void(const std::string&)>& warn);

}  // namespace lasting_slots
