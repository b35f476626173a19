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
// A longer line is refused at that line, a larger script as a whole: a script
// is read piece by piece, so that an endless stream (/dev/zero, a pipe that
// never ends) is refused at once or after kMaxBytes, with flat memory.
constexpr std::size_t kMaxLineBytes = 4096;
constexpr std::uint64_t kMaxBytes = 64ull << 20;

struct Line {
  long passes = 0;
  platform::PassInput input;
};

// Parses a whole script. On a malformed line returns false and sets error to
// "NAME:LINE: reason" (fields are quoted with control characters escaped and
// cut short: see app/quote.h); a script over kMaxBytes gives "NAME: reason".
bool parse(std::string_view text, const std::string& name, std::vector<Line>& lines, std::string& error);

// Reads and parses a file, or a pipe, piece by piece; error names the file and
// what went wrong.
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
