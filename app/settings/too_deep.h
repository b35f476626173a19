#pragma once
// A look through a settings file before toml++ reads it, for what would take
// toml++ deeper than any settings file goes.

#include <optional>
#include <string>
#include <string_view>

#include "app/settings/entries.h"

namespace settings_file {

// toml++ recurses as deep as a file's tables nest (a dotted name nests one a
// part) and as its lists and inline tables do; its own bound, 256 nested
// values, leaves the names free. The game's own file has names of one part
// and lists one deep: a file past these is not its, and toml++ never sees it.
inline constexpr int kMostNameParts = 32;
inline constexpr int kMostNesting = 32;

// A dotted name or a nesting past the bounds, where it starts.
struct TooDeep {
  Place place;
  std::string what;
};

// Looks through the text as TOML's strings and comments hide what they hold,
// without recursing, for a dotted name of more parts than kMostNameParts (a
// table header's, a key's) or lists and inline tables nested deeper than
// kMostNesting. Any run of names joined by dots counts, in a value too, where
// no valid file has more than a number's two; a file that is not TOML is
// toml++'s to refuse.
std::optional<TooDeep> tooDeep(std::string_view text);

}  // namespace settings_file
