#pragma once
// What a path names, for refusing what is not a plain file before opening it
// (a named pipe would block, a device could be endless) and for saying so.

#include <string>

namespace platform {

enum class FileKind { Missing, Regular, Folder, NamedPipe, CharacterDevice, BlockDevice, Socket, Other };

// What is at path, following symbolic links; Missing when nothing is there
// (or it cannot be looked at).
FileKind fileKind(const std::string& path);
// What an open file is.
FileKind fileKindOf(int descriptor);

// "a file", "a folder", "a named pipe (FIFO)", "a character device", ...
const char* describe(FileKind kind);

}  // namespace platform
