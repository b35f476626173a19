#pragma once
// A file of the player's data folder as a writer merges it with what another
// writer kept meanwhile: in the page, another tab of the game, whose store
// (platform/web) keeps each file as a record of its own. The game's rules
// for each file (app/bests/data_rules.h) merge; the store only asks.

#include <optional>
#include <string>
#include <vector>

namespace data_records {

// A file's bytes, or none: it is not there, or was removed.
using Version = std::optional<std::string>;

// One file as the writer that merges knows it.
struct Sides {
  Version base;    // as this writer last read or kept it
  Version stored;  // as the store holds it now: another writer's, perhaps, since
  Version mine;    // as this writer has it now
};

// A version neither side keeps in its place, kept under a name of its own.
struct Aside {
  std::string path;
  std::string bytes;
};

// What a merge of a group of files gives.
struct Merged {
  std::vector<Version> kept;      // each file of the group as it is kept now, in the group's order
  std::vector<Aside> aside;       // what was set aside, each under a name no file had
  std::vector<std::string> said;  // for the player, one line each
};

}  // namespace data_records
