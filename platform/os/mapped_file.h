#pragma once
// A file's bytes mapped read-only into memory for as long as the value lives:
// the font is read by FreeType in many small pieces, which from memory cost a
// copy each instead of a seek and a read of the file.

#include <cstddef>
#include <string>

namespace platform {

class MappedFile {
 public:
  MappedFile() = default;
  // Empty when the file cannot be mapped (or the system maps no files): the
  // caller then reads it as a file.
  explicit MappedFile(const std::string& path);
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const void* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return data_ == nullptr; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace platform
