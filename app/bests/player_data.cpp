#include "app/bests/player_data.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/os/file_bytes.h"
#include "platform/os/file_kind.h"
#include "platform/os/files.h"
#include "platform/os/player_folder.h"
#include "platform/os/process.h"
#include "platform/os/whole_file.h"
#include "platform/pure/quote.h"

namespace player_data {

namespace {

namespace fs = std::filesystem;
using Json = rapidjson::Value;

// bests.json's layout; a file of a higher one is a newer game's.
constexpr std::int64_t kFormat = 1;
// Far larger than either file grows (a recording of an hour's play is a few
// MB); a larger one is not the game's.
constexpr std::size_t kMostBestsBytes = 1 << 20;
constexpr std::size_t kMostRecordingBytes = 64 << 20;
// Another nupureo holds the lock for a read and a write or two; one that
// holds it longer has hung, and the player is not kept waiting for it.
constexpr int kLockWaitMs = 2000;
constexpr int kLockPollMs = 5;
constexpr int kAsideNames = 1000;
constexpr const char* kRecordingName = "best-run.txt";

std::string inFolder(const std::string& folder, const char* name) {
  return platform::utf8String(platform::utf8Path(folder) / name);
}

// FNV-1a, 64 bits: tells the best run's recording from any other, so that
// a best-run.txt left by a crash between the two writes is not taken for it.
std::string fingerprintOf(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

bool isFingerprint(const std::string& text) {
  if (text.size() != 16) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// What is wrong with the run, or "".
std::string runProblem(const Run& run) {
  const bool inRange = run.total > 0 && run.total <= kMostPasses;
  if (run.splits[0] != 0 || !(run.splits[0] < run.splits[1] && run.splits[1] < run.splits[2] &&
                              run.splits[2] < run.total && inRange))
    return "its stages do not begin at 0 and follow one another before its total";
  return {};
}

// A count of passes from the file: a whole number from `least` to kMostPasses.
bool readCount(const Json& value, long least, long& count) {
  // A number past the signed range is not an Int64, and is refused.
  if (!value.IsInt64()) return false;
  const std::int64_t n = value.GetInt64();
  if (n < least || n > kMostPasses) return false;
  count = static_cast<long>(n);
  return true;
}

struct BestsFile {
  Bests bests;
  std::optional<std::int64_t> newerFormat;
  std::optional<std::string> recordingFingerprint;
  std::size_t recordingBytes = 0;
};

// The member of an object, or nullptr.
const Json* member(const Json& object, const char* name) {
  const auto at = object.FindMember(name);
  return at == object.MemberEnd() ? nullptr : &at->value;
}

// Reads bests.json's text; what is wrong with it ("" when nothing is).
std::string parseBests(std::string_view text, BestsFile& out) {
  if (text.empty()) return "is empty";
  // Parsed without recursion, and freed with its pool at once (a value freed
  // one by one would recurse as deep as it nests): a file of a million '['
  // is damaged, not a crash.
  static_assert(!rapidjson::Document::AllocatorType::kNeedFree);
  rapidjson::Document file;
  if (file.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size()).HasParseError())
    return "is not JSON";
  if (!file.IsObject()) return "is damaged (not a JSON object)";
  const Json* format = member(file, "format");
  if (format == nullptr || !format->IsInt64() || format->GetInt64() < 1)
    return "is damaged (no format number)";
  if (format->GetInt64() > kFormat) {
    out.newerFormat = format->GetInt64();
    return {};
  }
  const Json* game = member(file, "game");
  if (game == nullptr || !game->IsString()) return "is damaged (no game version)";

  const Json* best = member(file, "best");
  if (best == nullptr || !(best->IsNull() || best->IsObject())) return "is damaged (no best run)";
  if (best->IsObject()) {
    Run run;
    const Json* splits = member(*best, "splits");
    const Json* total = member(*best, "total");
    if (splits == nullptr || !splits->IsArray() || splits->Size() != 3)
      return "is damaged (the best run's splits are not 3 counts)";
    for (rapidjson::SizeType i = 0; i < 3; ++i)
      if (!readCount((*splits)[i], 0, run.splits[i]))
        return "is damaged (a split of the best run is not a count of passes)";
    if (total == nullptr || !readCount(*total, 1, run.total))
      return "is damaged (the best run's total is not a count of passes)";
    if (!runProblem(run).empty()) return "is damaged (the best run's stages do not follow one another)";
    out.bests.best = run;
  }

  const Json* segments = member(file, "segments");
  if (segments == nullptr || !segments->IsArray() || segments->Size() != 3)
    return "is damaged (the segments are not 3)";
  for (rapidjson::SizeType i = 0; i < 3; ++i) {
    const Json& value = (*segments)[i];
    long count = 0;
    if (value.IsNull()) continue;
    if (!readCount(value, 1, count)) return "is damaged (a best segment is not a count of passes)";
    out.bests.segments[i] = count;
  }
  // Each best segment is the shortest over the runs kept, the best run's among them.
  for (int i = 0; i < 3; ++i) {
    const bool matches = out.bests.best
                             ? out.bests.segments[i] && *out.bests.segments[i] <= segment(*out.bests.best, i)
                             : !out.bests.segments[i];
    if (!matches) return "is damaged (its best segments do not go with its best run)";
  }

  const Json* recording = member(file, "recording");
  if (recording == nullptr || !(recording->IsNull() || recording->IsObject()))
    return "is damaged (no recording's entry)";
  if (recording->IsObject()) {
    const Json* bytes = member(*recording, "bytes");
    const Json* fingerprint = member(*recording, "fnv1a64");
    if (!out.bests.best || bytes == nullptr || !bytes->IsUint64() ||
        bytes->GetUint64() > kMostRecordingBytes || fingerprint == nullptr || !fingerprint->IsString() ||
        !isFingerprint(fingerprint->GetString()))
      return "is damaged (its recording's entry is not one)";
    out.recordingBytes = static_cast<std::size_t>(bytes->GetUint64());
    out.recordingFingerprint = fingerprint->GetString();
  }
  return {};
}

// The best run's play from its recording, the last total + 1 passes (see
// Store::play()), or what is wrong with the recording.
std::string playOf(std::string_view recording, long total, std::vector<script::Line>& play) {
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

// The folder's lock, held while the object lives.
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock() {
    if (fd_ >= 0) platform::closeFile(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  enum class Outcome { Taken, Busy, Stopped, Refused };
  // Busy: another nupureo held it all the time allowed; Stopped: a stop
  // request came meanwhile; Refused: it cannot be had at all, with `error`.
  Outcome take(const std::string& path, std::string& error) {
    const platform::FileKind kind = platform::fileKind(path);
    if (kind != platform::FileKind::Missing && kind != platform::FileKind::Regular) {
      error = std::string("is ") + platform::describe(kind) + ", not a lock file";
      return Outcome::Refused;
    }
    fd_ = platform::openForWriting(path, false);
    if (fd_ < 0) {
      error = std::string("cannot be opened (") + std::strerror(errno) + ")";
      return Outcome::Refused;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs);
    for (;;) {
      switch (platform::lockExclusively(fd_)) {
        case platform::Lock::Taken:
          return Outcome::Taken;
        case platform::Lock::Failed:
          error = std::string("cannot be locked (") + std::strerror(errno) + ")";
          return Outcome::Refused;
        case platform::Lock::HeldElsewhere:
          break;
      }
      if (std::chrono::steady_clock::now() >= until) return Outcome::Busy;
      if (!platform::sleepUnlessStopped(kLockPollMs)) return Outcome::Stopped;
    }
  }

 private:
  int fd_ = -1;
};

const char* const kBusy = " is held by another nupureo, which has not let go of it in 2 s";

}  // namespace

long segment(const Run& run, int stage) {
  return stage < 2 ? run.splits[stage + 1] - run.splits[stage] : run.total - run.splits[2];
}

Store::Store(std::string folder, std::function<void(const std::string&)> warn)
    : folder_(std::move(folder)), warn_(std::move(warn)) {
  if (folder_.empty()) {
    keepNothing("there is no folder for the player's data (" + platform::whyNoPlayerDataFolder() + ")");
    return;
  }
  bestsPath_ = inFolder(folder_, "bests.json");
  ghostPath_ = inFolder(folder_, kRecordingName);
  lockPath_ = inFolder(folder_, "bests.lock");
  if (std::string reason; !platform::makeFolders(folder_, reason)) {
    keepNothing(quote::path(folder_) + ", the folder for personal bests, cannot be made (" + reason + ")");
    return;
  }
  FolderLock lock;
  std::string error;
  switch (lock.take(lockPath_, error)) {
    case FolderLock::Outcome::Refused:
      keepNothing(quote::path(lockPath_) + " " + error);
      return;
    case FolderLock::Outcome::Busy:
      warn_(quote::path(lockPath_) + kBusy + ": the personal bests are not read now");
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

bool Store::setAside(const std::string& path, const std::string& cause, const char* after) {
  int code = EEXIST;
  for (int n = 1; n <= kAsideNames && code == EEXIST; ++n) {
    std::string aside = path + ".bad";
    if (n > 1) aside += '.' + std::to_string(n);
    if (platform::renameUnlessTaken(path, aside)) {
      warn_(quote::path(path) + " " + cause + ": put aside as " + quote::path(aside) + "; " + after);
      platform::keepPlayerData();
      return true;
    }
    code = errno;
  }
  // Written over, it would be lost; it stays for the player to look at.
  keepNothing(quote::path(path) + " " + cause + " and cannot be put aside (" + std::strerror(code) + ")");
  return false;
}

// Under the lock.
void Store::load() {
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
    if (file.newerFormat) {
      keepNothing(quote::path(bestsPath_) + " is of a newer nupureo (format " +
                  std::to_string(*file.newerFormat) + "; this one reads format " + std::to_string(kFormat) +
                  ") and is left as it is");
      return;
    }
    if (!problem.empty()) {
      if (!setAside(bestsPath_, problem, "the personal bests start afresh")) return;
    } else {
      bests_ = file.bests;
      if (file.recordingFingerprint) recording_ = Recording{file.recordingBytes, *file.recordingFingerprint};
    }
  }

  const platform::FileKind ghostKind = platform::fileKind(ghostPath_);
  if (ghostKind == platform::FileKind::Missing) return;
  std::string problem;
  platform::FileBytes bytes;
  std::string error;
  if (ghostKind != platform::FileKind::Regular)
    problem = std::string("is ") + platform::describe(ghostKind) + ", not a recording";
  else if (!platform::readFileBytes(ghostPath_, kMostRecordingBytes, bytes, error))
    problem = "cannot be read: " + error;
  else if (const std::string_view text(bytes.data.get(), bytes.size);
           !recording_ || *recording_ != Recording{text.size(), fingerprintOf(text)})
    problem = "is not the recording of the best run in " + quote::path(bestsPath_);
  else {
    // An empty one: the best was kept without its recording.
    if (!text.empty()) problem = playOf(text, bests_.best->total, play_);
    if (problem.empty()) ghost_.assign(text);
  }
  if (!problem.empty()) setAside(ghostPath_, problem, "there is no ghost until the next best run");
}

bool Store::write(const Bests& bests, const std::optional<Recording>& recording) {
  // The members in the order of their names, as the game has always written them.
  rapidjson::StringBuffer text;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> file(text);
  file.SetIndent(' ', 2);
  file.StartObject();
  file.Key("best");
  if (bests.best) {
    file.StartObject();
    file.Key("splits");
    file.StartArray();
    for (const long split : bests.best->splits) file.Int64(split);
    file.EndArray();
    file.Key("total");
    file.Int64(bests.best->total);
    file.EndObject();
  } else {
    file.Null();
  }
  file.Key("format");
  file.Int64(kFormat);
  file.Key("game");
  file.String(NUPUREO_VERSION);
  file.Key("recording");
  if (recording) {
    file.StartObject();
    file.Key("bytes");
    file.Uint64(recording->bytes);
    file.Key("fnv1a64");
    file.String(recording->fingerprint.c_str());
    file.EndObject();
  } else {
    file.Null();
  }
  file.Key("segments");
  file.StartArray();
  for (const std::optional<long>& segment : bests.segments) segment ? file.Int64(*segment) : file.Null();
  file.EndArray();
  file.EndObject();
  std::string error;
  if (platform::writeWholeFile(bestsPath_, std::string(text.GetString(), text.GetSize()) + "\n", error))
    return true;
  warn_((error.empty() ? quote::path(bestsPath_) + ": the game was stopped while writing it" : error) +
        ": this run's result is not kept");
  return false;
}

Improved Store::offer(const Run& run, const std::string& recording) {
  if (const std::string problem = runProblem(run); !problem.empty()) {
    warn_("a run with splits " + std::to_string(run.splits[0]) + ", " + std::to_string(run.splits[1]) + ", " +
          std::to_string(run.splits[2]) + " and total " + std::to_string(run.total) +
          " is not kept: " + problem);
    return {};
  }
  const auto sayNotKept = [&] {
    if (!saidNotKept_) warn_(notKept_ + ": this run's result is not kept");
    saidNotKept_ = true;
    return Improved{};
  };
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
      warn_(quote::path(lockPath_) + kBusy + ": this run's result is not kept");
      return {};
    case FolderLock::Outcome::Stopped:
      warn_("the game was asked to stop while waiting for " + quote::path(lockPath_) +
            ": this run's result is not kept");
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

  Improved improved;
  Bests next = bests_;
  if (!next.best || run.total < next.best->total) {
    improved.total = true;
    next.best = run;
  }
  for (int i = 0; i < 3; ++i) {
    const long time = segment(run, i);
    if (!next.segments[i] || time < *next.segments[i]) {
      improved.segments[i] = true;
      next.segments[i] = time;
    }
  }
  if (!improved.any()) return improved;

  std::optional<Recording> nextRecording = recording_;
  std::string_view kept = recording;
  std::vector<script::Line> play;
  if (improved.total) {
    std::string problem;
    if (kept.size() > kMostRecordingBytes)
      problem = "is larger than " + std::to_string(kMostRecordingBytes >> 20) + " MiB";
    else
      problem = playOf(kept, run.total, play);
    if (!problem.empty()) {
      // Never written to be put aside when next read.
      warn_("the recording of this best run " + problem + ": the best is kept without it");
      kept = {};
    }
    nextRecording = Recording{kept.size(), fingerprintOf(kept)};
  }
  platform::removeLeftovers(bestsPath_);
  platform::removeLeftovers(ghostPath_);
  if (!write(next, nextRecording)) return {};
  bests_ = next;
  recording_ = nextRecording;
  if (improved.total) {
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

std::string dataFolder() {
  return platform::playerDataFolder();
}

}  // namespace player_data
