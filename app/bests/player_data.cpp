/*
 * Keeps the best run, the best time of each stage and a recording of the best run in two files
 * under one lock. Store reads both when made; offer() and merge() go through take(), which locks,
 * reads again, merges with improve(), and writes the bests before the recording. The bests file
 * holds the recording's size and fingerprint, and load() uses a recording only if it matches them,
 * so the two files need not be written as one. A reason in notKept_ stops further reading and
 * writing.
 */
#include "app/bests/player_data.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/bests/bests_file.h"
#include "app/bests/folder_lock.h"
#include "platform/os/file_bytes.h"
#include "platform/os/file_kind.h"
#include "platform/os/files.h"
#include "platform/os/player_folder.h"
#include "platform/os/process.h"
#include "platform/os/whole_file.h"
#include "platform/pure/fingerprint.h"
#include "platform/pure/quote.h"

namespace player_data {

namespace {

namespace fs = std::filesystem;

// Far larger than either file grows (a recording of an hour's play is a few
// MB); a larger one is not the game's.
constexpr std::size_t kMostBestsBytes = 1 << 20;

std::string inFolder(const std::string& folder, const char* name) {
  return platform::utf8String(platform::utf8Path(folder) / name);
}

// The best run's play from its recording, the last total + 1 passes (see
// Store::play()), or what is wrong with the recording.
std::string playOf(std::string_view recording, long total, std::vector<script::Line>& play) {
  // A total of 3600 needs 3601 passes, as the first pass and the goal's both count. parseLast() is
  // asked for that many, and fewer held means the recording is not the whole run.
  const std::int64_t passes = std::int64_t{total} + 1;
  std::int64_t held = 0;
  std::string error;
  if (!script::parseLast(recording, kRecordingName, passes, play, held, error))
    return "is not an input script (" + error + ")";
  if (held >= passes) return {};
  play.clear();
  return "holds " + std::to_string(held) + " passes, fewer than the " + std::to_string(passes) +
         " of the best run's play from its first pass to its goal";
}

const std::string kBusy =
    " is held by another nupureo, which has not let go of it in " + std::to_string(kLockWaitMs / 1000) + " s";

}  // namespace

long segment(const Run& run, int stage) {
  // Splits 0, 1200, 2600 and a total of 4000 give 1200, 1400 and 1400. Stages count from 0 here,
  // and the last has no next split, so it ends at the total.
  return stage < 2 ? run.splits[stage + 1] - run.splits[stage] : run.total - run.splits[2];
}

Bests bestsOf(const Run& run) {
  Bests bests;
  bests.best = run;
  for (int i = 0; i < 3; ++i) bests.segments[i] = segment(run, i);
  return bests;
}

Improved improve(Bests& kept, const Bests& other) {
  Improved improved;
  // The total and each segment are judged apart, so the segments may come from different runs: a
  // run of 4100 against a best of 4000 can still bring a faster stage 2. An equal time changes
  // nothing.
  if (other.best && (!kept.best || other.best->total < kept.best->total)) {
    improved.total = true;
    kept.best = other.best;
  }
  for (int i = 0; i < 3; ++i)
    if (other.segments[i] && (!kept.segments[i] || *other.segments[i] < *kept.segments[i])) {
      improved.segments[i] = true;
      kept.segments[i] = other.segments[i];
    }
  return improved;
}

Store::Store(std::string folder, std::function<void(const std::string&)> warn)
    : folder_(std::move(folder)), warn_(std::move(warn)) {
  if (folder_.empty()) {
    keepNothing("there is no folder for the player's data (" + platform::whyNoPlayerDataFolder() + ")");
    return;
  }
  if (notKeptByPlatform()) return;
  bestsPath_ = inFolder(folder_, kBestsName);
  ghostPath_ = inFolder(folder_, kRecordingName);
  lockPath_ = inFolder(folder_, kLockName);
  if (std::string reason; !platform::makeFolders(folder_, reason)) {
    keepNothing(quote::path(folder_) + ", the folder for personal bests, cannot be made (" + reason + ")");
    return;
  }
  readUnderLock("now");
}

void Store::readUnderLock(const char* notReadWhen) {
  FolderLock lock;
  std::string error;
  switch (lock.take(lockPath_, error)) {
    case FolderLock::Outcome::Refused:
      keepNothing(quote::path(lockPath_) + " " + error);
      return;
    case FolderLock::Outcome::Busy:
      // notKept_ stays empty when the lock is busy or a stop came, so what was read before stays
      // in memory and a later take() tries again. A refusal is lasting.
      warn_(quote::path(lockPath_) + kBusy + ": the personal bests are not read " + notReadWhen);
      return;
    case FolderLock::Outcome::Stopped:
      return;
    case FolderLock::Outcome::Taken:
      break;
  }
  load();
}

void Store::keepNothing(const std::string& reason) {
  notKept_ = reason;
  warn_(reason + ": personal bests are not kept this time");
}

bool Store::notKeptByPlatform() {
  const std::string why = platform::whyPlayerDataNotKept();
  if (why.empty()) return false;
  notKept_ = why;
  saidNotKept_ = true;
  // What was read before is dropped as well, so no bests or ghost stay in memory once the platform
  // does not keep the data.
  bests_ = {};
  recording_.reset();
  ghost_.clear();
  play_.clear();
  return true;
}

std::string asideName(const std::string& path, int n) {
  return n > 1 ? path + ".bad." + std::to_string(n) : path + ".bad";
}

std::optional<std::string> putAside(const std::string& path, std::string& why) {
  // EEXIST lets the loop start. After that only a taken name moves on to the next, from .bad to
  // .bad.2; another error ends the search and is the one reported, as is EEXIST when kAsideNames
  // names are taken.
  int code = EEXIST;
  for (int n = 1; n <= kAsideNames && code == EEXIST; ++n) {
    const std::string aside = asideName(path, n);
    if (platform::renameUnlessTaken(path, aside)) {
      platform::keepPlayerData();
      return aside;
    }
    code = errno;
  }
  why = std::strerror(code);
  return std::nullopt;
}

bool Store::setAside(const std::string& path, const std::string& cause, const char* after) {
  std::string why;
  if (const std::optional<std::string> aside = putAside(path, why)) {
    warn_(quote::path(path) + " " + cause + ": put aside as " + quote::path(*aside) + "; " + after);
    return true;
  }
  // Written over, it would be lost; it stays for the player to look at.
  keepNothing(quote::path(path) + " " + cause + " and cannot be put aside (" + why + ")");
  return false;
}

// Under the lock.
void Store::load() {
  // All four are emptied first, so an early return does not leave a ghost beside bests it does not
  // belong to.
  bests_ = {};
  recording_.reset();
  ghost_.clear();
  play_.clear();

  const platform::FileKind kind = platform::fileKind(bestsPath_);
  if (kind != platform::FileKind::Missing) {
    std::string problem;
    BestsFile file;
    platform::FileBytes bytes;
    std::string error;
    if (kind != platform::FileKind::Regular)
      problem = std::string("is ") + platform::describe(kind) + ", not a file of bests";
    else if (!platform::readFileBytes(bestsPath_, kMostBestsBytes, bytes, error))
      problem = "cannot be read: " + error;
    else
      problem = parseBests(std::string_view(bytes.data.get(), bytes.size), file);
    // Returns before the recording is looked at, so a newer game's recording is not put aside for
    // failing this one's checks.
    if (file.newerFormat) {
      keepNothing(quote::path(bestsPath_) + " is of a newer nupureo (format " +
                  std::to_string(*file.newerFormat) + "; this one reads format " + std::to_string(kFormat) +
                  ") and is left as it is");
      return;
    }
    if (!problem.empty()) {
      // With the bests put aside recording_ stays empty, so a recording below matches nothing and
      // is put aside in its turn; if the move fails, both files stay where they are.
      if (!setAside(bestsPath_, problem, "the personal bests start afresh")) return;
    } else {
      bests_ = file.bests;
      recording_ = file.recording;
    }
  }

  const platform::FileKind ghostKind = platform::fileKind(ghostPath_);
  if (ghostKind == platform::FileKind::Missing) return;
  std::string problem;
  platform::FileBytes bytes;
  std::string error;
  // A game that ends between take()'s two writes leaves new bests beside an old recording; the
  // size and fingerprint differ, and the old one is put aside instead of played as the best. An
  // empty file matches an id of size 0 and gives no ghost and no warning.
  if (ghostKind != platform::FileKind::Regular)
    problem = std::string("is ") + platform::describe(ghostKind) + ", not a recording";
  else if (!platform::readFileBytes(ghostPath_, kMostRecordingBytes, bytes, error))
    problem = "cannot be read: " + error;
  else if (const std::string_view text(bytes.data.get(), bytes.size);
           !recording_ || *recording_ != RecordingId{text.size(), fingerprint::of(text)})
    problem = "is not the recording of the best run in " + quote::path(bestsPath_);
  else {
    // An empty one: the best was kept without its recording.
    if (!text.empty()) problem = playOf(text, bests_.best->total, play_);
    if (problem.empty()) ghost_.assign(text);
  }
  if (!problem.empty()) setAside(ghostPath_, problem, "there is no ghost until the next best run");
}

bool Store::write(const Bests& bests, const std::optional<RecordingId>& recording,
                  const std::string& notKept) {
  std::string error;
  if (platform::writeWholeFile(bestsPath_, bestsText(bests, recording), error)) return true;
  warn_((error.empty() ? quote::path(bestsPath_) + ": the game was stopped while writing it" : error) + ": " +
        notKept);
  return false;
}

Improved Store::offer(const Run& run, const std::string& recording) {
  if (const std::string problem = runProblem(run); !problem.empty()) {
    warn_("a run with splits " + std::to_string(run.splits[0]) + ", " + std::to_string(run.splits[1]) + ", " +
          std::to_string(run.splits[2]) + " and total " + std::to_string(run.total) +
          " is not kept: " + problem);
    return {};
  }
  return take({run, {segment(run, 0), segment(run, 1), segment(run, 2)}}, recording,
              "this run's result is not kept");
}

Improved Store::merge(const Bests& theirs, const std::string& recording) {
  return take(theirs, recording, "the bests taken in are not kept");
}

Improved Store::take(const Bests& theirs, const std::string& recording, const std::string& notKept) {
  const auto sayNotKept = [&] {
    if (!saidNotKept_) warn_(notKept_ + ": " + notKept);
    saidNotKept_ = true;
    return Improved{};
  };
  if (notKept_.empty()) notKeptByPlatform();
  if (!notKept_.empty()) return sayNotKept();

  FolderLock lock;
  std::string error;
  switch (lock.take(lockPath_, error)) {
    case FolderLock::Outcome::Refused:
      // Said in full here, once.
      notKept_ = quote::path(lockPath_) + " " + error;
      saidNotKept_ = false;
      return sayNotKept();
    case FolderLock::Outcome::Busy:
      warn_(quote::path(lockPath_) + kBusy + ": " + notKept);
      return {};
    case FolderLock::Outcome::Stopped:
      warn_("the game was asked to stop while waiting for " + quote::path(lockPath_) + ": " + notKept);
      return {};
    case FolderLock::Outcome::Taken:
      break;
  }
  // Another nupureo may have written since; what this one read before counts no more.
  load();
  if (!notKept_.empty()) {
    saidNotKept_ = true;  // load() has just said why
    return {};
  }

  Bests next = bests_;
  const Improved improved = improve(next, theirs);
  if (!improved.any()) return improved;

  // Only a new best total replaces the recording; a faster segment keeps the old id, so the
  // recording on disk still matches.
  std::optional<RecordingId> nextRecording = recording_;
  std::string_view kept = recording;
  std::vector<script::Line> play;
  if (improved.total) {
    std::string problem;
    // load() reads with the same limit, so a larger recording would be refused there.
    if (kept.size() > kMostRecordingBytes)
      problem = "is larger than " + std::to_string(kMostRecordingBytes >> 20) + " MiB";
    else
      problem = playOf(kept, next.best->total, play);
    if (!problem.empty()) {
      // Never written to be put aside when next read.
      warn_("the recording of this best run " + problem + ": the best is kept without it");
      // An empty recording gets an id of size 0 and is written as an empty file, which load()
      // reads as a best without a ghost.
      kept = {};
    }
    nextRecording = RecordingId{kept.size(), fingerprint::of(kept)};
  }
  platform::removeLeftovers(bestsPath_);
  platform::removeLeftovers(ghostPath_);
  // The bests go first: if this fails, the recording on disk is untouched and still matches the
  // old bests. If the recording's write fails later, the bests are already kept.
  if (!write(next, nextRecording, notKept)) return {};
  bests_ = next;
  recording_ = nextRecording;
  if (improved.total) {
    // Cleared before the write, so a failure leaves no ghost rather than the one of the run just
    // beaten.
    ghost_.clear();
    play_.clear();
    if (platform::writeWholeFile(ghostPath_, kept, error)) {
      ghost_.assign(kept);
      play_ = std::move(play);
    } else {
      warn_((error.empty() ? quote::path(ghostPath_) + ": the game was stopped while writing it" : error) +
            ": this best is kept without its recording");
    }
  }
  platform::keepPlayerData();
  return improved;
}

Bests keptBests(const std::string& folder, std::function<void(const std::string&)> warn) {
  // The folder is looked for first because Store's constructor makes it: asking for the bests in a
  // folder must not create one.
  if (folder.empty() || platform::fileKind(folder) != platform::FileKind::Folder) return {};
  return Store(folder, std::move(warn)).bests();
}

void Store::readAgain() {
  if (!notKept_.empty() || notKeptByPlatform()) return;
  readUnderLock("again now");
}

std::string dataFolder() {
  return platform::playerDataFolder();
}

std::string folderFor(const std::string& dataFolder, const std::string& level) {
  // An empty level means the data folder itself, and an empty data folder stays empty, which Store
  // takes as nowhere to keep anything; level abc goes to levels/abc beneath it.
  if (dataFolder.empty() || level.empty()) return dataFolder;
  return platform::utf8String(platform::utf8Path(dataFolder) / "levels" / level);
}

}  // namespace player_data
