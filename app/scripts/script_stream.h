#pragma once
// Input scripts read from their files as the run plays them.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/scripts/script.h"
#include "platform/input.h"

namespace script {

// An input script played as it is read, a piece at a time: its memory stays
// flat whatever its length, and a pipe is played as its lines come.
class Stream : public platform::InputSource {
 public:
  Stream() = default;
  ~Stream() override;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // Opens the script (a file, a named pipe, a device); false with error,
  // which names the file and the reason.
  bool open(const std::string& path, std::string& error);
  // The level the script is played on (see Parser::expectLevel). Before check().
  void expectLevel(const std::string& digest, bool given);
  // A file is read through once before the game starts, so that a
  // malformed line is refused before anything is written; a pipe cannot be,
  // and its first malformed line ends the run (error()). false with error.
  bool check(std::string& error);
  // How many passes the script holds, once check() has read it through (a
  // file's; a pipe's is not known before it is played).
  std::optional<long> passes() const { return passes_; }
  // false at the end of the script, at a malformed line or when it cannot be
  // read (error() says which), or when a stop request came while waiting.
  bool next(platform::PassInput& input) override;
  // Why the script ended early, or "".
  const std::string& error() const { return error_; }
  // What its header says, once its first line has been played.
  const std::optional<std::string>& recordedLevel() const { return parser_->recordedLevel(); }
  const PracticeCounts& recordedCounts() const { return parser_->recordedCounts(); }

 private:
  friend bool load(const std::string&, std::vector<Line>&, std::string&);
  // Parses the next piece's lines into ready_; false at the end or on an error.
  bool readPiece();

  int fd_ = -1;
  bool seekable_ = false;
  std::string path_;
  std::optional<Parser> parser_;
  std::vector<char> piece_ = std::vector<char>(64 * 1024);
  std::int64_t offset_ = 0;
  bool ended_ = false;
  std::vector<Line> ready_;  // the lines of the last piece
  std::size_t taken_ = 0;    // the line of ready_ being played
  long used_ = 0;            // passes already taken from it
  std::string error_;
  std::optional<std::pair<std::string, bool>> level_;  // as expectLevel() was told
  std::optional<long> passes_;
};

// Reads and parses a whole file, or a pipe, piece by piece; error names the
// file and what went wrong.
bool load(const std::string& path, std::vector<Line>& lines, std::string& error);

}  // namespace script
