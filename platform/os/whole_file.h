#pragma once
// A file written whole or not at all: the pictures the game saves, the
// default settings, the personal bests.

#include <string>
#include <string_view>

namespace platform {

// Writes `bytes` to `path`. A regular file, or a new one, is written beside
// its place under a temporary name, flushed to the disk and renamed into it
// (through symbolic links, which stay): a reader, or a crash, finds the old
// file or the whole new one, never a part. A named pipe or a device is
// written as it is. false on a failure, with error "'PATH': reason"; error
// is empty when a stop request called the writing off.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error);

// Removes the temporary files that writes of `path` killed half-way left
// beside it. Only for a caller that knows nobody is writing it now (it holds
// a lock that every writer of the file takes).
void removeLeftovers(const std::string& path);

}  // namespace platform
