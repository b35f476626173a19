/*
 * Carries the bests of several levels in one JSON text: gather collects them from the data folder,
 * text writes them, parse reads them back, and takeIn merges them into another data folder, with
 * describe wording each result. Every level's bests travel as the complete text of a bests file
 * inside a JSON string, next to the recording, so the size and fingerprint in the one can be
 * checked against the other. Nothing is written to the folder while parsing; a caller passes
 * levels to takeIn only after parse has returned an empty problem.
 */
#include "app/bests/data_file.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "app/bests/bests_file.h"
#include "app/run/version.h"
#include "platform/os/files.h"
#include "platform/pure/fingerprint.h"

namespace data_file {

namespace {

using Json = rapidjson::Value;

// What names this file among JSON files, with its format's number.
constexpr const char* kMark = "nupureo data";

// A level's digest as levels/DIGEST names its folder: 16 hex digits.
bool isDigest(std::string_view text) {
  // Capitals are refused, so a level has a single spelling and comparing digests as plain strings
  // is enough to find duplicates.
  return text.size() == 16 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

const Json* member(const Json& object, const char* name) {
  const auto at = object.FindMember(name);
  return at == object.MemberEnd() ? nullptr : &at->value;
}

std::string levelName(const std::string& level) {
  return level.empty() ? "the original level" : "level " + level;
}

}  // namespace

std::vector<LevelData> gather(const std::string& dataFolder,
                              const std::function<void(const std::string&)>& warn) {
  // The empty name stands for the original level, which needs no folder under "levels" to be
  // looked at.
  std::vector<std::string> levels = {""};
  std::error_code error;
  const std::filesystem::path folder = platform::utf8Path(dataFolder) / "levels";
  std::vector<std::string> found;
  // With the error_code forms a missing "levels" folder does not throw: the loop just does not
  // run, and the original level is still gathered.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = platform::utf8String(it->path().filename());
    if (isDigest(name) && it->is_directory(error)) found.push_back(name);
  }
  // Directory order is unspecified; sorting gives the same data the same order of levels each
  // time.
  std::sort(found.begin(), found.end());
  levels.insert(levels.end(), found.begin(), found.end());

  std::vector<LevelData> out;
  for (const std::string& level : levels) {
    const player_data::Store store(player_data::folderFor(dataFolder, level), warn);
    if (store.bests().best) out.push_back({level, store.bests(), store.ghost()});
  }
  return out;
}

std::string text(const std::vector<LevelData>& levels) {
  rapidjson::StringBuffer buffer;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> file(buffer);
  file.SetIndent(' ', 2);
  file.StartObject();
  file.Key(kMark);
  file.Int64(kFormat);
  file.Key("game");
  file.String(build::kVersion);
  file.Key("levels");
  file.StartArray();
  for (const LevelData& level : levels) {
    file.StartObject();
    file.Key("level");
    file.String(level.level.c_str());
    // bests.json's own text, so that it is read back with its own checks.
    std::optional<player_data::RecordingId> id;
    // Without a recording the id stays unset and bestsText writes null, the pairing parse demands
    // of an empty "best run".
    if (!level.recording.empty())
      id = player_data::RecordingId{level.recording.size(), fingerprint::of(level.recording)};
    const std::string bests = player_data::bestsText(level.bests, id);
    file.Key("bests");
    file.String(bests.data(), static_cast<rapidjson::SizeType>(bests.size()));
    file.Key("best run");
    file.String(level.recording.data(), static_cast<rapidjson::SizeType>(level.recording.size()));
    file.EndObject();
  }
  file.EndArray();
  file.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

std::string parse(std::string_view text, std::vector<LevelData>& out) {
  // Cleared first, so that after any refusal the caller holds an empty list and not an earlier
  // file's levels.
  out.clear();
  if (text.empty()) return "is empty";
  // The shift turns bytes into MiB for the message: 256 << 20 bytes read as 256.
  if (text.size() > kMostBytes) return "is larger than " + std::to_string(kMostBytes >> 20) + " MiB";
  // Without recursion, and freed with its pool at once: deep nesting is damage, not a crash.
  static_assert(!rapidjson::Document::AllocatorType::kNeedFree);
  rapidjson::Document file;
  if (file.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size()).HasParseError())
    return "is not JSON, so not the game's data";
  const Json* format = file.IsObject() ? member(file, kMark) : nullptr;
  // Formats count from 1, so 0 or a negative number is treated as foreign data, while one above
  // kFormat gets the message about a newer game below.
  if (format == nullptr || !format->IsInt64() || format->GetInt64() < 1)
    return "is not the game's data (no \"" + std::string(kMark) + "\" format number)";
  if (format->GetInt64() > kFormat)
    return "is the data of a newer nupureo (format " + std::to_string(format->GetInt64()) +
           "; this one reads " + std::to_string(kFormat) + "): take it in with that one";
  const Json* levels = member(file, "levels");
  if (levels == nullptr || !levels->IsArray()) return "is damaged (no list of levels)";

  // Filled only when the whole file is good: a damaged one is taken in not at all.
  std::vector<LevelData> good;
  std::set<std::string> seen;
  for (rapidjson::SizeType i = 0; i < levels->Size(); ++i) {
    const Json& entry = (*levels)[i];
    const std::string at = "level entry " + std::to_string(i + 1);
    const Json* level = entry.IsObject() ? member(entry, "level") : nullptr;
    const Json* bests = entry.IsObject() ? member(entry, "bests") : nullptr;
    const Json* recording = entry.IsObject() ? member(entry, "best run") : nullptr;
    if (level == nullptr || !level->IsString() || bests == nullptr || !bests->IsString() ||
        recording == nullptr || !recording->IsString())
      return "is damaged (" + at + " is not a level, its bests and its best run)";
    LevelData data;
    data.level.assign(level->GetString(), level->GetStringLength());
    if (!data.level.empty() && !isDigest(data.level))
      return "is damaged (" + at + " names no level: \"" + data.level.substr(0, 40) +
             "\" is not a level's digest)";
    // The insert fails on the second entry of a level. It comes before entries without a best are
    // skipped, so a repeated level is refused even when one of its entries holds nothing.
    if (!seen.insert(data.level).second) return "is damaged (" + levelName(data.level) + " is in it twice)";
    player_data::BestsFile read;
    const std::string problem =
        player_data::parseBests(std::string_view(bests->GetString(), bests->GetStringLength()), read);
    if (!problem.empty()) return "is damaged (" + levelName(data.level) + ": its bests " + problem + ")";
    // Has to come before the recording is compared: for a newer format parseBests leaves the
    // recording's id unset, and an intact recording would then be reported as damaged.
    if (read.newerFormat)
      return "holds bests of a newer nupureo (" + levelName(data.level) + "): take it in with that one";
    data.recording.assign(recording->GetString(), recording->GetStringLength());
    const player_data::RecordingId id{data.recording.size(), fingerprint::of(data.recording)};
    // Checked both ways: an empty recording must have no entry in the bests, and a present one
    // must have the entry that its own size and fingerprint give.
    if (data.recording.empty() ? read.recording.has_value() : read.recording != id)
      return "is damaged (" + levelName(data.level) + ": its best run is not the recording its bests name)";
    if (!read.bests.best) continue;  // nothing to take in
    data.bests = read.bests;
    good.push_back(std::move(data));
  }
  out = std::move(good);
  return {};
}

std::vector<Taken> takeIn(const std::vector<LevelData>& levels, const std::string& dataFolder,
                          const std::function<void(const std::string&)>& warn) {
  std::vector<Taken> taken;
  for (const LevelData& level : levels) {
    player_data::Store store(player_data::folderFor(dataFolder, level.level), warn);
    // One result is added per level, in the order of `levels`, so the two lists can be walked side
    // by side for describe.
    taken.push_back({level.level, store.merge(level.bests, level.recording)});
  }
  return taken;
}

std::string describe(const LevelData& level, const Taken& taken) {
  std::string said = levelName(level.level) + ": ";
  // Reads the level's best without testing it, so describe needs a level that has one, as those
  // from gather and parse do. A better total is reported alone, even if segments improved as well.
  if (taken.improved.total)
    return said + "the best is now " + std::to_string(level.bests.best->total) + " passes";
  std::string stages;
  // Stages are numbered from 1 for the player: improved segments 0 and 2 give "1, 3".
  for (int i = 0; i < 3; ++i)
    if (taken.improved.segments[i]) stages += (stages.empty() ? "" : ", ") + std::to_string(i + 1);
  if (!stages.empty())
    return said + "best segments of stage " + stages + " taken in; your best run is as good or better";
  return said + "yours is as good or better: nothing changed";
}

}  // namespace data_file
