#pragma once
// bests.json's text: what a file of it holds, read back and written out. The
// store (player_data.h) keeps the file safe; this is only its layout.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/bests/player_data.h"

namespace player_data {

// bests.json's layout; a file of a higher one is a newer game's.
inline constexpr std::int64_t kFormat = 1;
// Far larger than a recording grows (one of an hour's play is a few MB); a
// larger one is not the game's.
inline constexpr std::size_t kMostRecordingBytes = 64 << 20;

struct BestsFile {
  Bests bests;
  std::optional<std::int64_t> newerFormat;
  std::optional<RecordingId> recording;  // the best run's, when there is one
};

// Reads bests.json's text; what is wrong with it ("" when nothing is). A
// newer format is not wrong: it is noted in `out` and nothing else is read.
std::string parseBests(std::string_view text, BestsFile& out);
// The text of a bests.json that holds these.
std::string bestsText(const Bests& bests, const std::optional<RecordingId>& recording);

// What is wrong with the run as a best (its splits out of order or range), or "".
std::string runProblem(const Run& run);

}  // namespace player_data
