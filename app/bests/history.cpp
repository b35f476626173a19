/*
 * Turns a list of ended attempts into JSON text and back, and keeps that text in one file that
 * several processes may write. HistoryStore reads the file when made, then reads it again for each
 * attempt under the same lock, adds the attempt to a copy, writes the copy whole and only then
 * takes it as its own. Reading and adding share attemptProblem(), so what is added passes the
 * check it meets when read back. notKept_ decides whether attempts are kept: once set, it stays
 * for the object's life.
 */
#include "app/bests/history.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <ctime>
#include <utility>

#include "app/bests/folder_lock.h"
#include "app/bests/json_file.h"
#include "app/bests/player_data.h"
#include "app/run/version.h"
#include "platform/os/file_bytes.h"
#include "platform/os/file_kind.h"
#include "platform/os/files.h"
#include "platform/os/player_folder.h"
#include "platform/os/whole_file.h"
#include "platform/pure/quote.h"

namespace player_data {

namespace {

using json_file::Json;
using json_file::member;
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// kMostRuns runs of about a hundred bytes each, and room to spare.
constexpr std::size_t kMostHistoryBytes = 8 << 20;
constexpr std::size_t kMostDateBytes = 64;
constexpr const char* kAfterDamage = "the run history starts afresh";

// A whole number from 0 to kMostPasses, or none.
std::optional<long> countOf(const Json* value) {
  // IsInt64() turns down 60.0 and 1e3, which RapidJSON holds as doubles, and the range is checked
  // before the cast, since a long may be narrower than 64 bits.
  if (value == nullptr || !value->IsInt64() || value->GetInt64() < 0 || value->GetInt64() > kMostPasses)
    return std::nullopt;
  return static_cast<long>(value->GetInt64());
}

// Checks the shape of the members first, then fills `out`, then asks attemptProblem() whether the
// values agree. On false `out` may be half filled, so the caller drops it. The date is bounded in
// length but not read as a date.
bool readAttempt(const Json& in, Attempt& out) {
  if (!in.IsObject()) return false;
  const Json* alone = member(in, "alone");
  const Json* date = member(in, "date");
  const Json* end = member(in, "end");
  const Json* practice = member(in, "practice");
  const Json* splits = member(in, "splits");
  const Json* stage = member(in, "stage");
  const std::optional<long> time = countOf(member(in, "time"));
  if (alone == nullptr || !alone->IsInt() || date == nullptr || !date->IsString() ||
      date->GetStringLength() > kMostDateBytes || end == nullptr || !end->IsString() || practice == nullptr ||
      !practice->IsBool() || splits == nullptr || !splits->IsArray() || splits->Size() != 3 ||
      stage == nullptr || !stage->IsInt() || !time)
    return false;
  const std::string ending = end->GetString();
  if (ending != "finished" && ending != "reset") return false;
  out.alone = alone->GetInt();
  out.date = date->GetString();
  out.finished = ending == "finished";
  out.practice = practice->GetBool();
  out.stage = stage->GetInt();
  out.time = *time;
  for (rapidjson::SizeType i = 0; i < 3; ++i) {
    // Null means a stage not reached and leaves the split as it came, which is none because the
    // caller passes a new Attempt. A value that is neither null nor a count fails the whole
    // attempt.
    if ((*splits)[i].IsNull()) continue;
    out.splits[i] = countOf(&(*splits)[i]);
    if (!out.splits[i]) return false;
  }
  return attemptProblem(out).empty();
}

void writeAttempt(Writer& out, const Attempt& attempt) {
  // The members in the order of their names, as the game's files have them.
  out.StartObject();
  out.Key("alone");
  out.Int(attempt.alone);
  out.Key("date");
  out.String(attempt.date.c_str(), static_cast<rapidjson::SizeType>(attempt.date.size()));
  out.Key("end");
  out.String(attempt.finished ? "finished" : "reset");
  out.Key("practice");
  out.Bool(attempt.practice);
  out.Key("splits");
  out.StartArray();
  for (const std::optional<long>& split : attempt.splits) split ? out.Int64(*split) : out.Null();
  out.EndArray();
  out.Key("stage");
  out.Int(attempt.stage);
  out.Key("time");
  out.Int64(attempt.time);
  out.EndObject();
}

std::string inFolder(const std::string& folder, const char* name) {
  return platform::utf8String(platform::utf8Path(folder) / name);
}

}  // namespace

// Tells a stage alone from a whole run by `alone`. A whole run with splits 0 and 600, no third,
// stage 2 and time 900 passes, since two stages were reached; the same with stage 3 does not, nor
// does it as a finished run, which needs all three.
std::string attemptProblem(const Attempt& attempt) {
  if (attempt.stage < 1 || attempt.stage > 3 || attempt.alone < 0 || attempt.alone > 3 || attempt.time < 0 ||
      attempt.time > kMostPasses)
    return "its stage or its time is out of range";
  if (attempt.alone > 0) {
    const bool none = !attempt.splits[0] && !attempt.splits[1] && !attempt.splits[2];
    if (attempt.stage != attempt.alone || !none) return "a stage alone has no splits and ends in its stage";
    return {};
  }
  // The stages reached, each from the pass the one before began, and the
  // last of them the one it ended in.
  int reached = 0;
  long last = 0;
  for (const std::optional<long>& split : attempt.splits) {
    if (!split) break;
    // Equal passes are let through: only a split earlier than the one before, or later than the
    // end, is wrong. With splits 0, 600, 500 the third fails, as 500 < 600.
    if (*split < last || *split > attempt.time) return "its stages do not follow one another";
    last = *split;
    ++reached;
  }
  const bool gap = reached < 3 && attempt.splits[static_cast<std::size_t>(reached)];
  if (gap || reached == 0 || attempt.splits[0] != 0 || reached != attempt.stage ||
      (attempt.finished && reached != 3))
    return "its stages do not follow one another";
  return {};
}

// Builds a local History and moves it into `out` at the very end, so a problem or a newer format
// leaves `out` as it was. A single bad run makes the whole text damaged.
std::string parseHistory(std::string_view text, History& out, std::optional<std::int64_t>& newer) {
  rapidjson::Document file;
  // A newer format comes back as "" too, so a caller must look at `newer` before it takes an empty
  // answer for a good read.
  if (std::string problem = json_file::open(text, kHistoryFormat, file, newer); !problem.empty() || newer)
    return problem;
  History history;
  const std::optional<long> attempts = countOf(member(file, "attempts"));
  const std::optional<long> finished = countOf(member(file, "finished"));
  if (!attempts || !finished || *finished > *attempts)
    return "is damaged (its counts of attempts are not counts, or more finished than begun)";
  history.attempts = *attempts;
  history.finished = *finished;

  const Json* stages = member(file, "stages");
  if (stages == nullptr || !stages->IsArray() || stages->Size() != 3)
    return "is damaged (the stages are not 3)";
  for (rapidjson::SizeType i = 0; i < 3; ++i) {
    const Json& stage = (*stages)[i];
    const std::optional<long> tried = stage.IsObject() ? countOf(member(stage, "attempts")) : std::nullopt;
    const Json* best = stage.IsObject() ? member(stage, "best") : nullptr;
    if (!tried || best == nullptr || !(best->IsNull() || countOf(best)))
      return "is damaged (a stage's attempts or best is not a count of passes)";
    history.stageAttempts[i] = *tried;
    if (!best->IsNull()) history.stageBests[i] = countOf(best);
  }

  const Json* runs = member(file, "runs");
  if (runs == nullptr || !runs->IsArray() || runs->Size() > kMostRuns) return "is damaged (no list of runs)";
  long wholeRuns = 0, wholeFinished = 0;
  std::array<long, 3> alone{};
  for (const Json& run : runs->GetArray()) {
    Attempt attempt;
    if (!readAttempt(run, attempt))
      return "is damaged (run " + std::to_string(history.runs.size() + 1) + " is not a run that ended)";
    if (attempt.alone > 0) {
      ++alone[static_cast<std::size_t>(attempt.alone - 1)];
    } else {
      ++wholeRuns;
      if (attempt.finished) ++wholeFinished;
    }
    history.runs.push_back(std::move(attempt));
  }
  // The counts go on past the runs listed, never short of them.
  bool counted = wholeRuns <= history.attempts && wholeFinished <= history.finished;
  for (std::size_t i = 0; i < 3; ++i) counted = counted && alone[i] <= history.stageAttempts[i];
  // A list of 10000 runs beside a count of 12000 is what trimming leaves; three whole runs beside
  // a count of two cannot come from keep(), which adds to both together.
  if (!counted) return "is damaged (it lists more runs than it counts)";
  out = std::move(history);
  return {};
}

// The outer layout is put together by hand in the order of the names, while runs, stages and the
// version go through RapidJSON, which escapes their strings. parseHistory() asks for each of the
// six members written here.
std::string historyText(const History& history) {
  // A line a run, so that the file reads as a list; each line is RapidJSON's.
  const auto compact = [](const auto& write) {
    rapidjson::StringBuffer text;
    Writer out(text);
    write(out);
    return std::string(text.GetString(), text.GetSize());
  };
  std::string text = "{\n  \"attempts\": " + std::to_string(history.attempts) +
                     ",\n  \"finished\": " + std::to_string(history.finished) +
                     ",\n  \"format\": " + std::to_string(kHistoryFormat) +
                     ",\n  \"game\": " + compact([](Writer& out) { out.String(build::kVersion); }) +
                     ",\n  \"runs\": [";
  for (std::size_t i = 0; i < history.runs.size(); ++i)
    text += std::string(i == 0 ? "\n" : ",\n") + "    " +
            compact([&](Writer& out) { writeAttempt(out, history.runs[i]); });
  text += std::string(history.runs.empty() ? "" : "\n  ") + "],\n  \"stages\": [";
  for (std::size_t i = 0; i < 3; ++i)
    text += std::string(i == 0 ? "" : ", ") + compact([&](Writer& out) {
              out.StartObject();
              out.Key("attempts");
              out.Int64(history.stageAttempts[i]);
              out.Key("best");
              history.stageBests[i] ? out.Int64(*history.stageBests[i]) : out.Null();
              out.EndObject();
            });
  return text + "]\n}\n";
}

HistoryStore::HistoryStore(std::string folder, std::function<void(const std::string&)> warn)
    : warn_(std::move(warn)) {
  // No folder, or one that cannot be made or locked: the bests' store,
  // always opened beside this one, has said so; nothing is kept here either.
  std::string error;
  if (folder.empty() || !platform::makeFolders(folder, error)) {
    notKept_ = "no folder";
    saidNotKept_ = true;
    return;
  }
  path_ = inFolder(folder, kHistoryName);
  lockPath_ = inFolder(folder, "bests.lock");
  FolderLock lock;
  switch (lock.take(lockPath_, error)) {
    case FolderLock::Outcome::Refused:
      notKept_ = quote::path(lockPath_) + " " + error;
      saidNotKept_ = true;
      return;
    case FolderLock::Outcome::Busy:
      // notKept_ stays empty when the lock is busy or a stop came, so the history is empty for
      // now, but keep() tries the lock again and load() reads the file then.
      warn_(quote::path(lockPath_) + " is held by another nupureo, which has not let go of it in " +
            std::to_string(kLockWaitMs / 1000) + " s: the run history is not read now");
      return;
    case FolderLock::Outcome::Stopped:
      return;
    case FolderLock::Outcome::Taken:
      break;
  }
  load();
}

// Sets saidNotKept_ with the warning, so the reason is given once and later calls of keep() do not
// repeat it.
void HistoryStore::keepNothing(const std::string& reason) {
  notKept_ = reason;
  warn_(reason + ": the run history is not kept this time");
  saidNotKept_ = true;
}

// Under the lock.
void HistoryStore::load() {
  // Emptied first, so each way out but a good read leaves an empty history. A missing file is no
  // problem: the first attempt kept creates it.
  history_ = {};
  const platform::FileKind kind = platform::fileKind(path_);
  if (kind == platform::FileKind::Missing) return;
  std::string problem, error;
  History read;
  std::optional<std::int64_t> newer;
  platform::FileBytes bytes;
  if (kind != platform::FileKind::Regular)
    problem = std::string("is ") + platform::describe(kind) + ", not a file of runs";
  else if (!platform::readFileBytes(path_, kMostHistoryBytes, bytes, error))
    problem = "cannot be read: " + error;
  else
    problem = parseHistory(std::string_view(bytes.data.get(), bytes.size), read, newer);
  // Looked at before `problem`, which is empty for a newer file: taken for a good read, it would
  // give an empty history, and keep() would then write over the newer game's file.
  if (newer) {
    keepNothing(quote::path(path_) + " is of a newer nupureo (format " + std::to_string(*newer) +
                "; this one reads format " + std::to_string(kHistoryFormat) + ") and is left as it is");
    return;
  }
  if (problem.empty()) {
    history_ = std::move(read);
    return;
  }
  std::string why;
  if (const std::optional<std::string> aside = putAside(path_, why))
    warn_(quote::path(path_) + " " + problem + ": put aside as " + quote::path(*aside) + "; " + kAfterDamage);
  else
    // Written over, it would be lost; it stays for the player to look at.
    keepNothing(quote::path(path_) + " " + problem + " and cannot be put aside (" + why + ")");
}

HistoryStore::Kept HistoryStore::keep(const Attempt& attempt) {
  // Checked before anything is written, because parseHistory() refuses a whole file for one run
  // that fails this check: one bad attempt would cost the list at the next read.
  if (const std::string problem = attemptProblem(attempt); !problem.empty()) {
    warn_("an attempt that ended in stage " + std::to_string(attempt.stage) + " after " +
          std::to_string(attempt.time) + " passes is not kept: " + problem);
    return {};
  }
  if (!notKept_.empty()) {
    if (!saidNotKept_) warn_(notKept_ + ": the run history is not kept this time");
    saidNotKept_ = true;
    return {};
  }
  FolderLock lock;
  std::string error;
  switch (lock.take(lockPath_, error)) {
    case FolderLock::Outcome::Refused:
      keepNothing(quote::path(lockPath_) + " " + error);
      return {};
    case FolderLock::Outcome::Busy:
      warn_(quote::path(lockPath_) + " is held by another nupureo, which has not let go of it in " +
            std::to_string(kLockWaitMs / 1000) + " s: this attempt is not kept");
      return {};
    case FolderLock::Outcome::Stopped:
      warn_("the game was asked to stop while waiting for " + quote::path(lockPath_) +
            ": this attempt is not kept");
      return {};
    case FolderLock::Outcome::Taken:
      break;
  }
  // Another nupureo may have written since.
  load();
  if (!notKept_.empty()) return {};

  Kept kept;
  History next = history_;
  if (attempt.alone > 0) {
    const std::size_t stage = static_cast<std::size_t>(attempt.alone - 1);
    ++next.stageAttempts[stage];
    std::optional<long>& best = next.stageBests[stage];
    // The attempt was counted above whatever its end, but a best must be finished, with no
    // practice tool, and strictly faster: against a best of 1500, 1500 changes nothing and 1499
    // takes its place.
    if (attempt.finished && !attempt.practice && (!best || attempt.time < *best)) {
      best = attempt.time;
      kept.stageBest = true;
    }
  } else {
    ++next.attempts;
    if (attempt.finished) ++next.finished;
  }
  next.runs.push_back(attempt);
  // load() accepts at most kMostRuns, so one run is the most there is to drop. The oldest stands
  // first, and the counts are not lowered with it.
  if (next.runs.size() > kMostRuns) next.runs.erase(next.runs.begin());
  platform::removeLeftovers(path_);
  if (!platform::writeWholeFile(path_, historyText(next), error)) {
    // An empty error from a failed write is taken as a stop request. The return is a fresh Kept,
    // so a stage best set above is not reported when its write failed.
    warn_((error.empty() ? quote::path(path_) + ": the game was stopped while writing it" : error) +
          ": this attempt is not kept");
    return {};
  }
  history_ = std::move(next);
  platform::keepPlayerData();
  kept.written = true;
  return kept;
}

std::string dateNow() {
  const std::time_t now = std::time(nullptr);
  const std::tm* utc = std::gmtime(&now);
  char text[32] = "";
  // The text is 20 characters for a year of four digits, well within the array; strftime() gives 0
  // if it does not fit. "unknown" is a date readAttempt() accepts, since it checks only type and
  // length.
  if (utc == nullptr || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", utc) == 0) return "unknown";
  return text;
}

}  // namespace player_data
