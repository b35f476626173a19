#pragma once
// A file's whole text, and a file written with a text, for tests.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

// "" when the file cannot be read.
inline std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace testing_support
