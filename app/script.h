#pragma once
// Input scripts: the per-pass input of a run as text, one line per run of
// equal passes:  <passes> <keys> <mouse-x> <mouse-y> <buttons>
// e.g. "120 d+space 320 240 1". '#' starts a comment.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace script {

constexpr long kMaxPasses = 1000000;

struct Line {
  long passes = 0;
  platform::PassInput input;
};

// Parses a whole script. On a malformed line returns false and sets error to
// "NAME:LINE: reason".
bool parse(std::string_view text, const std::string& name, std::vector<Line>& lines, std::string& error);

// Reads and parses a file; error names the file and what went wrong.
bool load(const std::string& path, std::vector<Line>& lines, std::string& error);

// The keys field for a key set: "-" or names joined by '+'.
std::string keysField(std::uint8_t keys);

// Plays a parsed script back, one pass at a time.
class Playback : public platform::InputSource {
 public:
  explicit Playback(std::vector<Line> lines) : lines_(std::move(lines)) {}
  bool next(platform::PassInput& input) override;

 private:
  std::vector<Line> lines_;
  std::size_t line_ = 0;
  long used_ = 0;  // passes already taken from lines_[line_]
};

}  // namespace script
