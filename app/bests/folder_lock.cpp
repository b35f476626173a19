/*
 * Opens the lock file once, then tries for the lock every few milliseconds until it is had, the
 * wait runs out or a stop is asked for. The descriptor lives in the object and its destructor
 * closes it, so a caller lets go by leaving scope.
 */
#include "app/bests/folder_lock.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/os/file_kind.h"
#include "platform/os/files.h"
#include "platform/os/process.h"

namespace player_data {

namespace {

constexpr int kLockPollMs = 5;

}  // namespace

FolderLock::~FolderLock() {
  if (fd_ >= 0) platform::closeFile(fd_);
}

FolderLock::Outcome FolderLock::take(const std::string& path, std::string& error) {
  const platform::FileKind kind = platform::fileKind(path);
  if (kind != platform::FileKind::Missing && kind != platform::FileKind::Regular) {
    error = std::string("is ") + platform::describe(kind) + ", not a lock file";
    return Outcome::Refused;
  }
  fd_ = platform::openForWriting(path, false);
  if (fd_ < 0) {
    error = std::string("cannot be opened (") + std::strerror(errno) + ")";
    return Outcome::Refused;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs);
  for (;;) {
    switch (platform::lockExclusively(fd_)) {
      case platform::Lock::Taken:
        return Outcome::Taken;
      case platform::Lock::Failed:
        error = std::string("cannot be locked (") + std::strerror(errno) + ")";
        return Outcome::Refused;
      case platform::Lock::HeldElsewhere:
        break;
    }
    // Tested after a try, so the lock is tried at least once; a steady clock keeps the wait its
    // length when the wall time is changed.
    if (std::chrono::steady_clock::now() >= until) return Outcome::Busy;
    if (!platform::sleepUnlessStopped(kLockPollMs)) return Outcome::Stopped;
  }
}

}  // namespace player_data
