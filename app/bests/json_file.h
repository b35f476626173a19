#pragma once
// What the JSON files beside a level's bests (bests.json, history.json)
// share: how one is opened and checked before its own members are read.

#include <rapidjson/document.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace json_file {

using Json = rapidjson::Value;

// The member of an object, or nullptr.
inline const Json* member(const Json& object, const char* name) {
  const auto at = object.FindMember(name);
  return at == object.MemberEnd() ? nullptr : &at->value;
}

// Parses `text` into `file` and checks what every such file begins with: an
// object with a format number and the version of the game that wrote it.
// What is wrong ("" when nothing is). A format above `known` is a newer
// game's, not wrong: it is noted in `newer` and nothing else is checked.
inline std::string open(std::string_view text, std::int64_t known, rapidjson::Document& file,
                        std::optional<std::int64_t>& newer) {
  if (text.empty()) return "is empty";
  // Parsed without recursion, and freed with its pool at once (a value freed
  // one by one would recurse as deep as it nests): a file of a million '['
  // is damaged, not a crash.
  static_assert(!rapidjson::Document::AllocatorType::kNeedFree);
  if (file.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size()).HasParseError())
    return "is not JSON";
  if (!file.IsObject()) return "is damaged (not a JSON object)";
  const Json* format = member(file, "format");
  if (format == nullptr || !format->IsInt64() || format->GetInt64() < 1)
    return "is damaged (no format number)";
  if (format->GetInt64() > known) {
    newer = format->GetInt64();
    return {};
  }
  const Json* game = member(file, "game");
  if (game == nullptr || !game->IsString()) return "is damaged (no game version)";
  return {};
}

}  // namespace json_file
