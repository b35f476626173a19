#pragma once
// The player's own data: the personal bests of whole runs without practice
// tools, and the recording of the best run (for a ghost), kept in the
// player's data folder and safe from a second nupureo and from a crash.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/scripts/script.h"

namespace player_data {

// A count of passes (1/60 s) is at most this, about 414 days, also where long
// has 32 bits (Windows): a file reads the same on every system.
inline constexpr long kMostPasses = 2147483647;

// A finished run, in passes: where each stage began (splits[0] = 0, the pass
// play started, always 0; splits[1] = the pass stage 2 began; splits[2] = the
// pass stage 3 began) and the total (the pass the goal was reached), so
// 0 <= splits[1] <= splits[2] <= total <= kMostPasses (a level may open
// stages 2 and 3, and even reach its goal, in one pass).
struct Run {
  std::array<long, 3> splits{};
  long total = 0;
  bool operator==(const Run&) const = default;
};

// The passes of stage 0, 1 or 2 of the run: splits[1] - splits[0],
// splits[2] - splits[1], total - splits[2].
long segment(const Run& run, int stage);

// What the store holds: the best run (its splits and total: the personal
// best), and the best segment of each stage over all runs offered. The
// segments are there exactly when a best run is, each no longer than the
// best run's own.
struct Bests {
  std::optional<Run> best;
  std::array<std::optional<long>, 3> segments;
  bool operator==(const Bests&) const = default;
};

// What an offered run improved on, and so what was written.
struct Improved {
  bool total = false;
  std::array<bool, 3> segments{};
  bool any() const { return total || segments[0] || segments[1] || segments[2]; }
  bool operator==(const Improved&) const = default;
};

// The bests of one run alone: it, and its segments.
Bests bestsOf(const Run& run);

// The bests' own rule, wherever two meet (a run offered, another writer's
// bests merged with these): a better total replaces the best run (whose
// recording goes with it), each better segment that segment; on a tie the
// bests kept stay. Changes `kept`; gives what `other` improved on.
Improved improve(Bests& kept, const Bests& other);

// Which recording is the best run's: its size and fingerprint, as
// bests.json names it, so that a best-run.txt left by a crash between the
// two writes is not taken for it.
struct RecordingId {
  std::size_t bytes = 0;
  std::string fingerprint;
  bool operator==(const RecordingId&) const = default;
};

// The store's files' names in its folder.
inline constexpr const char* kBestsName = "bests.json";
inline constexpr const char* kRecordingName = "best-run.txt";
inline constexpr const char* kLockName = "bests.lock";

// The bests in a folder: bests.json (the bests, and which recording is the
// best run's), best-run.txt (that recording, as given) and bests.lock, which
// every reader and writer holds while at the files.
//
// Messages go to `warn`, one line each without the program's name, a file
// quoted as quote::path shows it:
//  - a damaged file (not JSON, wrong types, counts out of range or out of
//    order, a folder in its place; a best-run.txt that is not the recording
//    bests.json names, or not an input script, or holds fewer passes than
//    the best run's play) is renamed aside to NAME.bad (NAME.bad.2, .3 … when
//    that is taken: an earlier one is never replaced), said once, and the
//    store goes on as if it were absent;
//  - a bests.json of a newer format is left as it is, and the store keeps
//    nothing for this run, rather than lose what a newer game wrote;
//  - no folder, one that cannot be made, a lock that cannot be opened, a
//    damaged file that cannot be put aside: said once, and the store keeps
//    nothing (the first offer() says so again, once);
//  - another nupureo holding the lock for 2 s: said, and that read or that
//    offer does without the files.
// Nothing here throws for a bad file or folder.
class Store {
 public:
  // The store in `folder` (made if missing, with its parents; "": no folder,
  // the store keeps nothing). Reads the bests and the recording.
  Store(std::string folder, std::function<void(const std::string&)> warn);

  const Bests& bests() const { return bests_; }
  // The best run's recording (an input script, the text the recorder
  // writes), or "" when there is none.
  const std::string& ghost() const { return ghost_; }
  // What the ghost plays: the recording's last total + 1 passes, from the
  // best run's first pass of play to its goal, equal passes in one line (so
  // no more lines than passes, whatever the recording holds before them);
  // empty when there is no recording.
  const std::vector<script::Line>& play() const { return play_; }

  // Offers a finished run and its recording. Under the lock it reads the
  // files again (another nupureo may have written them meanwhile), merges
  // (a better total replaces the best run and the recording; each better
  // segment replaces that segment) and writes what changed, each file whole
  // (beside it, flushed to the disk, renamed into place): bests.json first,
  // then best-run.txt, so a crash between them keeps the new best and puts
  // the old recording aside when next read. Returns what improved: all false
  // when nothing was better, or nothing could be kept.
  Improved offer(const Run& run, const std::string& recording);
  // Takes in bests kept elsewhere for the same level (another machine's, a
  // data file's), as offer() takes a run: under the lock, a better best run
  // replaces the best and its recording, each better segment that segment;
  // what is better here stays. `theirs` keeps the invariants of Bests and
  // `recording` is its best run's ("" when it has none).
  Improved merge(const Bests& theirs, const std::string& recording);

  // Reads the files again under the lock, as offer() does: another writer
  // may have kept a better best since (in the page, another tab). When the
  // player's files are no longer kept (platform::whyPlayerDataNotKept), the
  // store keeps nothing from then on and holds no bests, so that none is
  // shown that will not last; the page has said why.
  void readAgain();

 private:
  // Takes the lock and reads the files; a lock held elsewhere too long is
  // said, the bests "not read " + `notReadWhen`.
  void readUnderLock(const char* notReadWhen);
  // offer() and merge(): `notKept` says what is lost when the files cannot be had.
  Improved take(const Bests& theirs, const std::string& recording, const std::string& notKept);
  // Under the lock: reads the files, putting aside what is damaged.
  void load();
  bool setAside(const std::string& path, const std::string& cause, const char* after);
  void keepNothing(const std::string& reason);
  // The platform keeps nothing of the folder (said there): true, and the
  // store keeps nothing and holds no bests.
  bool notKeptByPlatform();
  // Writes bests.json; false, said (with `notKept`), when that fails.
  bool write(const Bests& bests, const std::optional<RecordingId>& recording, const std::string& notKept);

  std::string folder_;
  std::string bestsPath_, ghostPath_, lockPath_;
  std::function<void(const std::string&)> warn_;
  Bests bests_;
  std::optional<RecordingId> recording_;  // the one bests.json names
  std::string ghost_;
  std::vector<script::Line> play_;  // ghost_'s
  std::string notKept_;             // why the store keeps nothing; "" while it keeps
  bool saidNotKept_ = false;
};

// The bests kept in `folder`, read as a store reads them (what is damaged
// put aside and said); none, with nothing made or said, when the folder is
// not there: for a look that keeps nothing (--verify).
Bests keptBests(const std::string& folder, std::function<void(const std::string&)> warn);

// Renames a damaged file of the data folder aside, to NAME.bad (NAME.bad.2,
// .3 … when taken: an earlier one is never replaced), and gives its new
// name; none, with `why`, when it cannot be.
std::optional<std::string> putAside(const std::string& path, std::string& why);

// The names putAside tries for `path`, in order: n = 1 is NAME.bad, then
// NAME.bad.2 …, up to kAsideNames.
inline constexpr int kAsideNames = 1000;
std::string asideName(const std::string& path, int n);

// The player's data folder: $XDG_DATA_HOME/nupureo (XDG_DATA_HOME unset,
// empty or relative: ~/.local/share/nupureo); nupureo in the roaming AppData
// folder on Windows; /data in the web page, which keeps it in the browser.
// "" when there is none (no HOME): then a store there keeps nothing.
std::string dataFolder();

// Where a level's bests are kept in the data folder: the original level's
// in the folder itself, as they always were, another's in levels/DIGEST
// (`level` its digest, "" for the original). "" when there is no folder.
std::string folderFor(const std::string& dataFolder, const std::string& level);

}  // namespace player_data
