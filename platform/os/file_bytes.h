#pragma once
// A file's bytes, read into memory: a private copy, which a package upgrade
// rewriting or cutting the file while the game runs cannot take away (a
// mapping of the file would fault on the pages cut off).

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

struct FileBytes {
  std::unique_ptr<char[]> data;  // not zeroed first: the file's bytes come straight in
  std::size_t size = 0;
};

// Reads the whole of a regular file of at most maxBytes. false with error
// ("cannot read it: reason", "it is larger than N MiB") when it cannot.
bool readFileBytes(const std::string& path, std::size_t maxBytes, FileBytes& bytes, std::string& error);

}  // namespace platform
