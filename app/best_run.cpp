/*
 * Turns a run and its timeline into the text of an input script that starts at the timeline's
 * first pass, and cuts such a text back to its play, which playOf finds by counting from the end
 * because the text does not mark where play began.
 */
#include "app/best_run.h"

#include <algorithm>

#include "app/recorder.h"
#include "app/script.h"

namespace best_run {

player_data::Run splitsOf(const RunClock& run) {
  return {{run.splits[0], run.splits[1], run.splits[2]}, run.total};
}

std::string recordingOf(const RunClock& run, const Timeline& timeline) {
  std::string recording = script::headerLine({});
  // The goal's own pass is included, hence the + 1: with playStart 100 and total 980, passes 0 to
  // 1080 are written.
  const long end = std::min(timeline.size(), run.playStart + run.total + 1);
  for (long pass = 0; pass < end;) {
    long same = 1;
    while (pass + same < end && same < script::kMaxPasses && timeline[pass + same] == timeline[pass]) ++same;
    recording += script::runLine(same, timeline[pass]);
    pass += same;
  }
  return recording;
}

std::vector<platform::PassInput> playOf(const std::string& recording, long total) {
  std::vector<script::Line> lines;
  std::string error;
  if (!script::parse(recording, "the best run's recording", lines, error)) return {};
  std::vector<platform::PassInput> inputs;
  for (const script::Line& line : lines)
    inputs.insert(inputs.end(), static_cast<std::size_t>(line.passes), line.input);
  const auto play = static_cast<std::size_t>(total) + 1;
  if (total < 0 || inputs.size() < play) return {};
  // For a total of 980 the last 981 inputs stay, the same count that recordingOf writes from
  // playStart on.
  inputs.erase(inputs.begin(), inputs.end() - static_cast<std::ptrdiff_t>(play));
  return inputs;
}

}  // namespace best_run
