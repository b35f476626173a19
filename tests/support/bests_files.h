#pragma once
// A data folder's bests.json and best-run.txt as a game wrote them, made by
// hand: for a recording the game would never write, named as its best run's.

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "app/bests/player_data.h"
#include "tests/support/files.h"

namespace testing_support {

// FNV-1a, 64 bits, in hex: how bests.json names its recording.
inline std::string fnv1a64(const std::string& text) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

// A bests.json whose best is `run` (its own segments the best ones) and
// whose recording is `recording`, and that recording as best-run.txt.
inline void putBestRun(const std::string& folder, const player_data::Run& run, const std::string& recording) {
  const nlohmann::json file = {{"format", 1},
                               {"game", "1.0.0"},
                               {"best", {{"splits", run.splits}, {"total", run.total}}},
                               {"segments", {segment(run, 0), segment(run, 1), segment(run, 2)}},
                               {"recording", {{"bytes", recording.size()}, {"fnv1a64", fnv1a64(recording)}}}};
  writeFile(folder + "/bests.json", file.dump());
  writeFile(folder + "/best-run.txt", recording);
}

}  // namespace testing_support
