/*
 * Turns the save states into one JSON text and back, and keeps that text in a file between runs.
 * keep() writes what textOf() makes; load() fetches the file and hands it to read(), which checks
 * the format number, then each slot's game version and level, then its contents. One damaged slot
 * rejects the whole file, while a slot of another version or level is only skipped. Writer and
 * reader share a layout by position, so the two halves have to change together.
 */
#include "app/practice/lasting_slots.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <vector>

#include "app/bests/player_data.h"
#include "app/practice/record_json.h"
#include "app/run/version.h"
#include "app/scripts/recorder.h"
#include "app/scripts/script.h"
#include "platform/os/file_bytes.h"
#include "platform/os/file_kind.h"
#include "platform/os/files.h"
#include "platform/os/player_folder.h"
#include "platform/os/whole_file.h"
#include "platform/pure/quote.h"

namespace lasting_slots {

namespace {

using record_json::Json;
using record_json::Writer;

// The file's layout; a later one is a newer game's.
constexpr int kFormat = 1;
// Four states, each with an hour of inputs, take a few MB.
constexpr std::size_t kMostBytes = 64 << 20;

void writeTimeline(Writer& out, const Timeline& timeline) {
  // As a recording holds it: a line a run of equal passes.
  std::string text;
  for (long pass = 0; pass < timeline.size();) {
    long same = 1;
    // A run also ends at kMaxPasses, so a longer hold becomes several lines with the same input.
    // Three equal passes and a different one give two lines, of 3 and 1.
    while (pass + same < timeline.size() && same < script::kMaxPasses &&
           timeline[pass + same] == timeline[pass])
      ++same;
    text += script::runLine(same, timeline[pass]);
    pass += same;
  }
  out.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

bool readTimeline(const Json& in, Timeline& timeline) {
  if (!in.IsString()) return false;
  std::vector<script::Line> lines;
  std::string error;
  // The parser's own message is dropped: read() reports any bad part as a damaged slot. The
  // timeline is replaced only once the whole text has parsed.
  if (!script::parse({in.GetString(), in.GetStringLength()}, "slot", lines, error)) return false;
  timeline = Timeline{};
  // Undoes the grouping of writeTimeline(): a line of 3 passes pushes its input three times, so
  // that size() counts passes again.
  for (const script::Line& line : lines)
    for (long i = 0; i < line.passes; ++i) timeline.push(line.input);
  return true;
}

void writePicture(Writer& out, const platform::DrawList& picture) {
  out.StartArray();
  for (const platform::DrawCall& d : picture.calls()) {
    out.StartArray();
    // The order is the file's layout, and readPicture() picks the numbers out by index: 0 the
    // kind, 1 to 4 the corners, 5 the image, 6 the flag, 7 faint, 8 the colour, 9 and 10 the font.
    // The text follows at 11, written for every kind so that each call has 12 entries.
    for (const int n : {static_cast<int>(d.kind), d.x1, d.y1, d.x2, d.y2, d.image, d.flag ? 1 : 0,
                        d.faint ? 1 : 0, static_cast<int>(d.colour), d.font.size, d.font.thickness})
      out.Int(n);
    out.String(d.text.data(), static_cast<rapidjson::SizeType>(d.text.size()));
    out.EndArray();
  }
  out.EndArray();
}

// The calls again, on the picture: a DrawList is made by drawing on it.
bool readPicture(const Json& in, platform::DrawList& picture) {
  if (!in.IsArray()) return false;
  // Drawing adds to the list, so it starts empty. A bad call further on leaves the earlier ones in
  // it; read() then throws the whole snapshot away.
  picture.clear();
  for (const Json& call : in.GetArray()) {
    // The size is checked before any index is used, as RapidJSON asserts on an index past the end.
    if (!call.IsArray() || call.Size() != 12 || !call[11].IsString()) return false;
    int n[11];
    for (rapidjson::SizeType i = 0; i < 11; ++i) {
      if (!call[i].IsInt()) return false;
      n[i] = call[i].GetInt();
    }
    const auto colour = static_cast<platform::Colour>(n[8]);
    switch (static_cast<platform::DrawCall::Kind>(n[0])) {
      case platform::DrawCall::Kind::Image:
        // A faint image is drawn by a method of its own that takes no flag, so n[6] counts only
        // for a plain one.
        if (n[7] != 0)
          picture.faintImage(n[1], n[2], n[5]);
        else
          picture.image(n[1], n[2], n[5], n[6] != 0);
        break;
      case platform::DrawCall::Kind::Box:
        picture.box(n[1], n[2], n[3], n[4], colour, n[6] != 0);
        break;
      case platform::DrawCall::Kind::Text:
        picture.text(n[1], n[2], {call[11].GetString(), call[11].GetStringLength()}, colour,
                     platform::Font{n[9], n[10]});
        break;
      default:
        return false;
    }
  }
  return true;
}

// Gives null for a missing key, where RapidJSON's operator[] would assert. `object` must be a JSON
// object, which callers check first.
const Json* member(const Json& object, const char* name) {
  const auto at = object.FindMember(name);
  return at == object.MemberEnd() ? nullptr : &at->value;
}

}  // namespace

std::string pathIn(const std::string& folder) {
  return platform::utf8String(platform::utf8Path(folder) / kFileName);
}

std::string textOf(const Slots& slots, const std::string& levelDigest) {
  rapidjson::StringBuffer text;
  Writer out(text);
  out.StartObject();
  out.Key("format");
  out.Int(kFormat);
  out.Key("slots");
  out.StartArray();
  for (const std::optional<Snapshot>& slot : slots) {
    // An empty slot is written as null, not left out: a slot is known only by its place in the
    // array, and read() wants exactly as many entries as there are slots.
    if (!slot) {
      out.Null();
      continue;
    }
    out.StartObject();
    out.Key("game");
    out.String(build::kVersion);
    out.Key("level");
    out.String(levelDigest.c_str());
    out.Key("state");
    record_json::write(out, slot->state);
    out.Key("clock");
    record_json::write(out, slot->clock);
    out.Key("timeline");
    writeTimeline(out, slot->timeline);
    out.Key("picture");
    writePicture(out, slot->picture);
    out.EndObject();
  }
  out.EndArray();
  out.EndObject();
  return std::string(text.GetString(), text.GetSize()) + "\n";
}

bool read(std::string_view text, const std::string& levelDigest, Slots& slots, std::string& problem,
          std::vector<std::string>& refused) {
  rapidjson::Document file;
  // The iterative parser keeps its nesting on the heap, so deeply nested text cannot exhaust the
  // call stack. Full precision makes a decimal number come back as the nearest double.
  if (file.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag>(text.data(),
                                                                                      text.size())
          .HasParseError() ||
      !file.IsObject()) {
    problem = "is not JSON";
    return false;
  }
  const Json* format = member(file, "format");
  if (format == nullptr || !format->IsInt() || format->GetInt() < 1) {
    problem = "is damaged (no format number)";
    return false;
  }
  // Settled before the slots are looked at, so that a newer layout is reported as newer and not as
  // damaged: with kFormat at 1, a 2 ends here and a 0 ended above.
  if (format->GetInt() > kFormat) {
    problem = "was written by a newer nupureo (format " + std::to_string(format->GetInt()) + ")";
    return false;
  }
  const Json* list = member(file, "slots");
  if (list == nullptr || !list->IsArray() || list->Size() != slots.size()) {
    problem = "is damaged (not four slots)";
    return false;
  }
  // Slots gather here and are moved to the caller only when all have passed; a failure at slot 4
  // leaves the caller's slots untouched.
  Slots read{};
  for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
    const Json& slot = (*list)[i];
    if (slot.IsNull()) continue;
    const Json* game = slot.IsObject() ? member(slot, "game") : nullptr;
    const Json* level = slot.IsObject() ? member(slot, "level") : nullptr;
    if (game == nullptr || !game->IsString() || level == nullptr || !level->IsString()) {
      problem = "is damaged (slot " + std::to_string(i + 1) + ")";
      return false;
    }
    // Another game plays the same state otherwise, another level is another game.
    if (std::string(game->GetString()) != build::kVersion || std::string(level->GetString()) != levelDigest) {
      // Comes before the state is read, since another version may store it differently. The slot
      // stays empty and the loop goes on, so the other slots still load.
      refused.push_back("slot " + std::to_string(i + 1) + " was saved by nupureo " + game->GetString() +
                        (std::string(level->GetString()) != levelDigest ? " on another level" : "") +
                        ": not loaded (this is nupureo " + build::kVersion + ")");
      continue;
    }
    Snapshot snapshot;
    const Json* state = member(slot, "state");
    const Json* clock = member(slot, "clock");
    const Json* timeline = member(slot, "timeline");
    const Json* picture = member(slot, "picture");
    // The null checks come first because the reads dereference the pointers. The last test ties
    // inputs to state: a state at pass 300 must come with exactly 300 inputs, one for each pass
    // that led to it.
    if (state == nullptr || clock == nullptr || timeline == nullptr || picture == nullptr ||
        !record_json::read(*state, snapshot.state) || !record_json::read(*clock, snapshot.clock) ||
        !readTimeline(*timeline, snapshot.timeline) || !readPicture(*picture, snapshot.picture) ||
        snapshot.timeline.size() != snapshot.state.pass) {
      problem = "is damaged (slot " + std::to_string(i + 1) + ")";
      return false;
    }
    read[i] = std::move(snapshot);
  }
  slots = std::move(read);
  return true;
}

Slots load(const std::string& folder, const std::string& levelDigest,
           const std::function<void(const std::string&)>& warn) {
  Slots slots{};
  if (folder.empty()) return slots;
  const std::string path = pathIn(folder);
  if (platform::fileKind(path) == platform::FileKind::Missing) return slots;
  platform::FileBytes bytes;
  std::string error, problem;
  std::vector<std::string> refused;
  // Each failure here fills `problem`, which decides what follows. Refused slots are told only
  // when the file as a whole was accepted; if slot 1 is refused and slot 2 is damaged, the warning
  // is about the damage alone.
  if (!platform::readFileBytes(path, kMostBytes, bytes, error))
    problem = "cannot be read (" + error + ")";
  else if (read({bytes.data.get(), bytes.size}, levelDigest, slots, problem, refused))
    for (const std::string& line : refused) warn(quote::path(path) + ": " + line);
  if (problem.empty()) return slots;
  std::string why;
  // keep() writes to this same path, so a file that could not be used is moved out of its way
  // first. When that fails too, `why` goes into the warning.
  const std::optional<std::string> aside = player_data::putAside(path, why);
  warn(quote::path(path) + " " + problem +
       (aside ? ": put aside as " + quote::path(*aside) : ": left as it is (" + why + ")") +
       "; the save states start empty");
  return Slots{};
}

bool keep(const std::string& folder, const std::string& levelDigest, const Slots& slots,
          const std::function<void(const std::string&)>& warn) {
  std::string error;
  // The steps run in order and stop at the first that fails, so `error` tells of that one. With no
  // folder nothing is tried and `error` stays empty, which is why the warning has words of its own
  // for that case.
  if (!folder.empty() && platform::makeFolders(folder, error) &&
      platform::writeWholeFile(pathIn(folder), textOf(slots, levelDigest), error)) {
    platform::keepPlayerData();  // the page keeps its folder in the browser
    return true;
  }
  warn((folder.empty() ? std::string("no data folder") : quote::path(pathIn(folder)) + ": " + error) +
       ": the save states are kept only until the game closes");
  return false;
}

}  // namespace lasting_slots
