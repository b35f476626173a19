#pragma once
// Input scripts: the per-pass input of a run as text, one line per run of
// equal passes:  <passes> <keys> <mouse-x> <mouse-y> <buttons>
// e.g. "120 d+space 320 240 1". '#' starts a comment.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/practice/practice_counts.h"
#include "platform/input.h"

namespace script {

constexpr long kMaxPasses = 1000000;
// The newest format a recording may name on its first line
// ("# nupureo input script, format N; ...").
constexpr int kReadableFormat = 2;
// A longer line is refused at that line, a larger script as a whole: a script
// is read piece by piece, so that an endless stream (/dev/zero, a pipe that
// never ends) is refused at once or after kMaxBytes, with flat memory.
constexpr std::size_t kMaxLineBytes = 4096;
constexpr std::uint64_t kMaxBytes = 64ull << 20;

struct Line {
  long passes = 0;
  platform::PassInput input;
  bool operator==(const Line&) const = default;
};

// Takes a script in pieces of any size and parses each line as it
// completes; holds no more than one line (kMaxLineBytes) of it at a time.
// Errors are "NAME:LINE: reason" (fields are quoted with control characters
// escaped and cut short: see platform/pure/quote.h); a script over kMaxBytes
// gives "NAME: reason".
class Parser {
 public:
  explicit Parser(const std::string& name);
  // Appends the lines completed by `bytes` to out; false on a malformed line.
  bool feed(std::string_view bytes, std::vector<Line>& out);
  // The end of the script: its last line may lack its newline.
  bool finish(std::vector<Line>& out);
  const std::string& error() const { return error_; }
  // The script is to be played on the level of this digest ("" for the
  // original): one recorded on another is refused at its first line unless
  // the level was `given` (--level), which plays it there all the same.
  void expectLevel(std::string digest, bool given);
  // The digest of the level the header names, "" for the original; none
  // when there is no header (a script written by hand claims no level).
  const std::optional<std::string>& recordedLevel() const { return recordedLevel_; }
  // How much each practice tool shaped the recording, as its header counts
  // (none for a script without the counts).
  const PracticeCounts& recordedCounts() const { return recordedCounts_; }

 private:
  std::string lineTooLong(long number) const;
  bool fail(std::string error);
  bool endLine(std::vector<Line>& out);

  std::string name_;
  std::string pending_;  // the line being read, without its newline
  long number_ = 0;      // lines completed
  std::uint64_t total_ = 0;
  bool bomSeen_ = false;  // the start of the script has been looked at
  std::string error_;
  std::optional<std::string> recordedLevel_;
  PracticeCounts recordedCounts_;
  std::optional<std::string> expectedLevel_;
  bool levelGiven_ = false;
};

// Parses a whole script held in memory.
bool parse(std::string_view text, const std::string& name, std::vector<Line>& lines, std::string& error);

// The last `count` passes of a script held in memory, parsed a piece at a
// time and kept as its lines, the first of them cut to fit: what is held
// stays within `count` lines (and a piece's) however many passes the lines
// claim. `held` is how many the whole script has, which may be fewer than
// `count`. false with error ("NAME:LINE: reason") when it does not parse.
bool parseLast(std::string_view text, const std::string& name, std::int64_t count, std::vector<Line>& lines,
               std::int64_t& held, std::string& error);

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
