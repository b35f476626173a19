#pragma once
// The data folder's lock (bests.lock), which every reader and writer of the
// bests holds while at the files.

#include <string>

namespace player_data {

// Another nupureo holds the lock for a read and a write or two; one that
// holds it longer has hung, and the player is not kept waiting for it.
inline constexpr int kLockWaitMs = 2000;

// The folder's lock, held while the object lives.
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  enum class Outcome { Taken, Busy, Stopped, Refused };
  // Busy: another nupureo held it all the time allowed; Stopped: a stop
  // request came meanwhile; Refused: it cannot be had at all, with `error`.
  Outcome take(const std::string& path, std::string& error);

 private:
  int fd_ = -1;
};

}  // namespace player_data
