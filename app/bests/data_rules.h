#pragma once
// How each file of the player's data folder is merged when two writers
// changed it, each unaware of the other: in the page, two tabs of the game,
// whose store keeps every file as a record of its own and merges each write
// with the record as it is now (platform/web), so that no tab's write undoes
// another's. A table of rules keyed by the file's name; the desktop needs
// none, its store reading the files again under the folder's lock before it
// changes them, and its rule for the bests is the one used here
// (player_data::improve).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pure/data_records.h"

namespace data_rules {

using data_records::Merged;
using data_records::Sides;
using data_records::Version;

// A version a rule does not keep in place, and would lose otherwise: put
// aside, said as "`before`: put aside as 'NAME.bad'; `after`".
struct SetAside {
  std::size_t file = 0;  // its file's place in the group
  std::string bytes;
  std::string before, after;
};

// What a rule's merge gives: each file of the group as kept (none: removed).
struct Outcome {
  std::vector<Version> kept;
  std::vector<SetAside> aside;
  std::vector<std::string> said;
};

// A row: the files of one folder merged as one (their names), and how. The
// merge is given the group's paths and sides, in the row's order, only when
// some file of it changed elsewhere since this writer read it and differs
// from this writer's.
struct Rule {
  std::vector<std::string_view> names;
  Outcome (*merge)(const std::vector<std::string>& paths, const std::vector<Sides>& files);
};

// The table; a file no row names is kept whole by its name, the newer write
// winning (everyOther()).
const std::vector<Rule>& rules();
const Rule& everyOther();

// The files merged with the file at `path`: its row's files in its folder,
// in the row's order, `path` among them; `path` alone when no row names it.
std::vector<std::string> groupOf(const std::string& path);

// Merges a group (as groupOf gives it, a side for each file): this writer's
// files as they are when nothing of the group changed elsewhere since it
// read them, else what its row's merge keeps. What is set aside is named
// NAME.bad (NAME.bad.2 … as player_data::putAside names it), never a name
// `taken` says a file has, and said.
Merged merge(const std::vector<std::string>& paths, const std::vector<Sides>& files,
             const std::function<bool(const std::string&)>& taken);

}  // namespace data_rules
