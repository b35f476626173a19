/*
 * Reads and writes a level's file and the recovery file beside it. A fingerprint of the file's
 * bytes links the calls: open hands it out, the caller keeps it, and save compares it with the
 * disk before writing and renews it afterwards. The recovery file is removed only once the level
 * itself is written, so a failed save leaves it in place.
 */
#include "app/editor/level_saving.h"

#include <cerrno>
#include <cstring>

#include "app/levels/level_file.h"
#include "platform/os/file_bytes.h"
#include "platform/os/file_kind.h"
#include "platform/os/files.h"
#include "platform/os/player_folder.h"
#include "platform/os/whole_file.h"
#include "platform/pure/fingerprint.h"
#include "platform/pure/quote.h"

namespace editor {

namespace {

// The file's bytes' fingerprint, "" when there is no file; false when it cannot be read.
bool fingerprintOnDisk(const std::string& path, std::string& fingerprint, std::string& text,
                       std::string& error) {
  fingerprint.clear();
  text.clear();
  if (platform::fileKind(path) == platform::FileKind::Missing) return true;
  platform::FileBytes bytes;
  if (!platform::readFileBytes(path, level_file::kMostBytes, bytes, error)) return false;
  text.assign(bytes.data.get(), bytes.size);
  fingerprint = fingerprint::of(text);
  return true;
}

}  // namespace

std::string recoveryPath(const std::string& levelPath) {
  return levelPath + ".recovery";
}

bool open(const std::string& path, Opened& opened, std::string& error, std::string& note) {
  opened = Opened{};
  const platform::FileKind kind = platform::fileKind(path);
  // Anything else at the path, such as a folder, is refused by name before a read is tried.
  if (kind != platform::FileKind::Missing && kind != platform::FileKind::Regular) {
    error = quote::path(path) + " is " + platform::describe(kind) + ", not a level's file";
    return false;
  }
  std::string text;
  if (!fingerprintOnDisk(path, opened.fingerprint, text, error)) return false;
  opened.existed = kind == platform::FileKind::Regular;
  if (!opened.existed) {
    opened.level = originalLevel();
  } else if (!level_file::parse(text, path, opened.level, error)) {
    return false;
  }
  const std::string recovery = recoveryPath(path);
  if (platform::fileKind(recovery) == platform::FileKind::Missing) return true;
  Level recovered;
  std::string why;
  // A recovery that does not load does not fail the open: the level is already read, and the
  // reason goes into the note.
  if (level_file::load(recovery, recovered, why)) {
    opened.recovery = recovered;
    return true;
  }
  // Written over, it would be lost: it stays, aside, for the player to look at.
  const std::string aside = recovery + ".bad";
  // An earlier file of that name is not replaced. The damaged recovery then keeps its own name,
  // where the next writeRecovery would replace it, hence the advice to move it.
  note = why + (platform::renameUnlessTaken(recovery, aside)
                    ? ": put aside as " + quote::path(aside)
                    : ": left as it is (" + std::string(std::strerror(errno)) + "); move it away to keep it");
  platform::keepPlayerData();
  return true;
}

Saved save(const std::string& path, const Level& level, std::string& fingerprint, bool overwrite,
           std::string& error) {
  std::string onDisk, text;
  if (!fingerprintOnDisk(path, onDisk, text, error)) return Saved::Failed;
  // A missing file has the fingerprint "", so one that appeared or vanished since the open counts
  // as changed too. An unreadable file has already failed the save, even with overwrite.
  if (onDisk != fingerprint && !overwrite) {
    error =
        quote::path(path) + " has changed on the disk since it was opened or saved here: not written over";
    return Saved::ChangedOnDisk;
  }
  const std::string bytes = level_file::fileText(level);
  if (!platform::writeWholeFile(path, bytes, error)) {
    if (error.empty()) error = quote::path(path) + ": the game was stopped while writing it";
    return Saved::Failed;
  }
  // Taken from the bytes written, not read back, so a change another program makes right
  // afterwards still shows at the next save.
  fingerprint = fingerprint::of(bytes);
  dropRecovery(path);  // which has the new file kept too
  return Saved::Written;
}

bool writeRecovery(const std::string& levelPath, const Level& level, std::string& error) {
  if (platform::writeWholeFile(recoveryPath(levelPath), level_file::fileText(level), error)) {
    platform::keepPlayerData();
    return true;
  }
  if (error.empty()) error = quote::path(recoveryPath(levelPath)) + ": the game was stopped while writing it";
  return false;
}

void dropRecovery(const std::string& levelPath) {
  // The result is not looked at: save calls this whether or not there was a recovery file.
  platform::removeFile(recoveryPath(levelPath));
  platform::keepPlayerData();
}

}  // namespace editor
