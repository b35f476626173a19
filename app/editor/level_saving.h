#pragma once
// The editor's files: the level's own, written whole or not at all and never
// over a file that changed on the disk since it was read, and the recovery
// file kept beside it while there are unsaved changes, so that a crash or a
// closed window loses at most the last moments' work. Each write and
// removal is handed on to platform::keepPlayerData, which in the web page
// has the browser keep it with the player's other files.

#include <optional>
#include <string>

#include "game/level_data.h"

namespace editor {

// A level's file as the editor opened it.
struct Opened {
  Level level;
  bool existed = false;     // false: no such file yet; the level is the original, to start from
  std::string fingerprint;  // of the file's bytes as read, "" when it did not exist
  // What a recovery file beside it holds, left by an editor that did not
  // save: offered to the player, who keeps it or drops it.
  std::optional<Level> recovery;
};

// The recovery file of a level's file: "FILE.recovery", beside it.
std::string recoveryPath(const std::string& levelPath);

// Reads the level's file (none: a new level, from the original) and any
// recovery beside it. false with `error` (one line) when the file is there
// but is not a level; a damaged recovery file is set aside as
// FILE.recovery.bad and said in `note`, never replaced unseen.
bool open(const std::string& path, Opened& opened, std::string& error, std::string& note);

enum class Saved { Written, ChangedOnDisk, Failed };

// Writes the level's file whole (beside it, flushed, renamed into place).
// `fingerprint` is the file's as last read or written ("" for a file that
// did not exist): when the file on the disk is no longer that, nothing is
// written (ChangedOnDisk) unless `overwrite`. Written: `fingerprint` is the
// new file's, and the recovery file is gone.
Saved save(const std::string& path, const Level& level, std::string& fingerprint, bool overwrite,
           std::string& error);

// Writes the recovery file whole; false with `error` when it cannot.
bool writeRecovery(const std::string& levelPath, const Level& level, std::string& error);
// Removes the recovery file (the player dropped it, or saved).
void dropRecovery(const std::string& levelPath);

}  // namespace editor
