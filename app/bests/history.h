#pragma once
// Every attempt a player makes, kept beside a level's bests: how many runs
// were begun and finished, a list of the runs that ended (finished or
// reset) with their date, and the best of each stage timed alone (stage
// practice, --practice --stage N), which is never a whole run's best.
//
// history.json is kept as the bests are (see Store in player_data.h): read
// and written under bests.lock, read again before each write, written
// whole; a damaged one is put aside as NAME.bad and said once, a newer
// game's is left as it is and nothing is kept.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace player_data {

// A run that ended.
struct Attempt {
  std::string date;       // when it ended, UTC: "2027-01-04T08:38:09Z" (the shell's clock)
  int alone = 0;          // the stage timed alone; 0: a whole run
  bool practice = false;  // a practice tool shaped it
  bool finished = false;  // it reached its end (alone: the stage's end); else it was reset
  int stage = 1;          // the stage it ended in (1 to 3)
  long time = 0;          // its passes: the total, or its time when reset
  // A whole run's: the pass each stage began on (splits[0] = 0), none for a
  // stage it did not reach; all none for a stage alone.
  std::array<std::optional<long>, 3> splits{};
  bool operator==(const Attempt&) const = default;
};

// What history.json holds.
struct History {
  long attempts = 0;                              // whole runs ended, ever (those no longer listed too)
  long finished = 0;                              // of them, those that reached the goal
  std::array<long, 3> stageAttempts{};            // each stage's attempts timed alone
  std::array<std::optional<long>, 3> stageBests;  // the best of each, with no practice tool
  std::vector<Attempt> runs;                      // the last kMostRuns that ended, oldest first
  bool operator==(const History&) const = default;
};

// The runs listed: a file of about a megabyte, written whole in a moment
// between two attempts; the counts go on past them.
inline constexpr std::size_t kMostRuns = 10000;

// Its name in a level's bests folder.
inline constexpr char kHistoryName[] = "history.json";

// history.json's layout; a file of a higher one is a newer game's.
inline constexpr std::int64_t kHistoryFormat = 1;

// Reads history.json's text; what is wrong with it ("" when nothing is). A
// newer format is not wrong: it is noted in `newer` and nothing else is read.
std::string parseHistory(std::string_view text, History& out, std::optional<std::int64_t>& newer);
// The text of a history.json that holds this: a line a run.
std::string historyText(const History& history);

// What is wrong with the attempt as one to keep, or "".
std::string attemptProblem(const Attempt& attempt);

// The history in a folder (a level's bests folder; "": none, nothing is kept).
// Messages go to `warn` as the bests' store gives them. Nothing here throws
// for a bad file or folder.
class HistoryStore {
 public:
  HistoryStore(std::string folder, std::function<void(const std::string&)> warn);

  const History& history() const { return history_; }

  struct Kept {
    bool written = false;    // the attempt is in the file
    bool stageBest = false;  // a stage alone finished faster than its best
  };
  // Keeps an attempt that ended: under the lock it reads the file again
  // (another nupureo may have written it), counts and lists the attempt
  // (the oldest run goes past kMostRuns), takes a finished stage alone with
  // no practice tool as that stage's best when faster, and writes the file whole.
  Kept keep(const Attempt& attempt);

 private:
  void load();
  void keepNothing(const std::string& reason);

  std::string path_, lockPath_;
  std::function<void(const std::string&)> warn_;
  History history_;
  std::string notKept_;  // why nothing is kept; "" while it is
  bool saidNotKept_ = false;
};

// The time now as an attempt's date: UTC, to the second.
std::string dateNow();

}  // namespace player_data
