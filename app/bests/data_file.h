#pragma once
// The player's data as one file, to carry it between computers, and between
// the page and the desktop: every level's personal bests and best run. It is
// made from the data folder as the store reads it, and taken in as the store
// takes a run: under the lock, whole files, a better best kept.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/bests/player_data.h"

namespace data_file {

// The file's layout; a file of a higher one is a newer game's.
inline constexpr std::int64_t kFormat = 1;
// The largest file read: bests.json's limit and a recording's (64 MiB) for
// each of a few levels; a larger one is not the game's.
inline constexpr std::size_t kMostBytes = 256 << 20;

struct LevelData {
  std::string level;  // its digest (16 hex digits), "" for the original level
  player_data::Bests bests;
  std::string recording;  // the best run's, "" when there is none
  bool operator==(const LevelData&) const = default;
};

// Each level's bests in the data folder that has any, the original first,
// as its store reads them (a damaged file put aside, said through `warn`).
std::vector<LevelData> gather(const std::string& dataFolder,
                              const std::function<void(const std::string&)>& warn);

// The file's text that holds `levels`.
std::string text(const std::vector<LevelData>& levels);

// Reads a file's text into `out`; what is wrong with it ("" when nothing):
// not the game's data, a newer format, a level named twice or not by a
// digest, bests that bests.json would refuse, a recording that is not the
// one its bests name.
std::string parse(std::string_view text, std::vector<LevelData>& out);

// What taking a level in did.
struct Taken {
  std::string level;
  player_data::Improved improved;
};

// Takes each level's data into its folder of the data folder
// (player_data::Store::merge); messages through `warn`.
std::vector<Taken> takeIn(const std::vector<LevelData>& levels, const std::string& dataFolder,
                          const std::function<void(const std::string&)>& warn);

// What a player reads of a level's taking in: "the original level: the best
// is now 980 passes", "level 0123456789abcdef: yours is as good or better:
// nothing changed", ...
std::string describe(const LevelData& level, const Taken& taken);

}  // namespace data_file
