#include "app/practice/split_timer.h"

#include <cstdio>

namespace split_timer {

std::vector<long> splitsOf(const RunClock& clock) {
  std::vector<long> out;
  for (const long at : {clock.splits[1], clock.splits[2], clock.total}) {
    if (at < 0) break;
    out.push_back(at);
  }
  return out;
}

std::vector<std::string> commands(Told& told, const RunClock& clock, long shownPass) {
  std::vector<std::string> out;
  const auto setGameTime = [&](long passes) {
    if (told.gameTime == passes) return;
    out.push_back("setgametime " + gameTime(passes));
    told.gameTime = passes;
  };
  if (clock.playStart < 0) {
    // Back on the title before the goal: Escape, a fall, a rewind past the start.
    if (told.playStart >= 0) {
      out.push_back("reset");
      told = Told{};
      told.anything = true;
    }
    return out;
  }
  if (clock.playStart != told.playStart) {
    // A new play-through (or a load into another one): a finished run is
    // kept by the timer as it resets; the timer may be timing one still.
    if (!told.anything || told.playStart >= 0) out.push_back("reset");
    // Starting clears the timer's game time, so it is set up after.
    for (const char* command : {"starttimer", "initgametime", "pausegametime"}) out.push_back(command);
    told = Told{true, clock.playStart, {}, -1};
  }
  // A load or a rewind into the same play-through takes back the splits it
  // had not reached yet.
  const std::vector<long> splits = splitsOf(clock);
  std::size_t kept = 0;
  while (kept < told.splits.size() && kept < splits.size() && told.splits[kept] == splits[kept]) ++kept;
  for (std::size_t undone = told.splits.size(); undone > kept; --undone) out.push_back("unsplit");
  told.splits.resize(kept);
  for (std::size_t i = kept; i < splits.size(); ++i) {
    setGameTime(splits[i]);
    out.push_back("split");
    told.splits.push_back(splits[i]);
  }
  setGameTime(clock.at(shownPass));
  return out;
}

bool atOnce(const std::string& command) {
  return !command.starts_with("setgametime ");
}

std::string gameTime(long passes) {
  // 60 passes a second: a pass is 10^7 / 60 = 10^6 / 6 ticks, rounded.
  const long long ticks = (static_cast<long long>(passes) * 1000000 + 3) / 6;
  const long long seconds = ticks / 10000000;
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%07lld", seconds / 3600, seconds / 60 % 60,
                seconds % 60, ticks % 10000000);
  return text;
}

}  // namespace split_timer
