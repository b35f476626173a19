/*
 * Reads the text of a bests file into a BestsFile and writes one back, refusing content that
 * contradicts itself. Reading goes from the format to the best run, then the segments, which are
 * checked against that run, then the recording's entry, which needs a best run to belong to. The
 * first problem found ends the reading with a phrase meant to follow the file's name. At that
 * point the result may already be partly filled, so a caller uses it only when the phrase is
 * empty.
 */
#include "app/bests/bests_file.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdio>

#include "app/bests/json_file.h"
#include "app/run/version.h"
#include "platform/pure/fingerprint.h"

namespace player_data {

namespace {

using json_file::Json;
using json_file::member;

// A count of passes from the file: a whole number from `least` to kMostPasses.
bool readCount(const Json& value, long least, long& count) {
  // A number past the signed range is not an Int64, and is refused.
  if (!value.IsInt64()) return false;
  const std::int64_t n = value.GetInt64();
  // Bounds are checked on the 64-bit value, before the cast to long, which has only 32 bits on
  // some platforms.
  if (n < least || n > kMostPasses) return false;
  count = static_cast<long>(n);
  return true;
}

}  // namespace

std::string runProblem(const Run& run) {
  // A level may open stages in the same pass, even on the goal's: equal splits are a run.
  const bool inRange = run.total >= 0 && run.total <= kMostPasses;
  // Splits 0, 300, 700 with total 980 pass; 0, 700, 300 do not. Checking the total's range is
  // enough for the splits too, since each is held between 0 and the total.
  if (run.splits[0] != 0 || !(run.splits[0] <= run.splits[1] && run.splits[1] <= run.splits[2] &&
                              run.splits[2] <= run.total && inRange))
    return "its stages do not begin at 0 and follow one another up to its total";
  return {};
}

std::string parseBests(std::string_view text, BestsFile& out) {
  rapidjson::Document file;
  std::optional<std::int64_t> newer;
  // A newer format returns an empty problem with no bests read, so callers have to look at
  // newerFormat before they take an empty result as "no bests".
  if (std::string problem = json_file::open(text, kFormat, file, newer); !problem.empty() || newer) {
    out.newerFormat = newer;
    return problem;
  }

  // A null best is valid and means no run yet; a missing member is damage.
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
    if (total == nullptr || !readCount(*total, 0, run.total))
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
    // Null leaves the segment unset, which the check below accepts only when there is no best run.
    if (value.IsNull()) continue;
    if (!readCount(value, 0, count)) return "is damaged (a best segment is not a count of passes)";
    out.bests.segments[i] = count;
  }
  // Each best segment is the shortest over the runs kept, the best run's among them.
  for (int i = 0; i < 3; ++i) {
    // If the best run's own segment took 400 passes, a best segment of 400 or 390 goes with it,
    // while 410 or none does not.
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
    // The size is compared with the limit as 64 bits before it is narrowed to size_t below.
    if (!out.bests.best || bytes == nullptr || !bytes->IsUint64() ||
        bytes->GetUint64() > kMostRecordingBytes || fingerprint == nullptr || !fingerprint->IsString() ||
        !fingerprint::looksLikeOne(fingerprint->GetString()))
      return "is damaged (its recording's entry is not one)";
    // Only the identity is read here; comparing it with the recording itself is left to the
    // caller, as data_file::parse does.
    out.recording = RecordingId{static_cast<std::size_t>(bytes->GetUint64()), fingerprint->GetString()};
  }
  return {};
}

std::string bestsText(const Bests& bests, const std::optional<RecordingId>& recording) {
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
  // Written for information: parseBests does not read this member.
  file.String(build::kVersion);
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
  // An unset segment is written as null rather than left out, because parseBests insists on three
  // entries.
  for (const std::optional<long>& segment : bests.segments) segment ? file.Int64(*segment) : file.Null();
  file.EndArray();
  file.EndObject();
  return std::string(text.GetString(), text.GetSize()) + "\n";
}

}  // namespace player_data
