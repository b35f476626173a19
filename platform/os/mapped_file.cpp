/*
 * Maps a regular file into memory where mmap exists and releases the mapping when its owner is
 * destroyed. The path constructor reports no error: a failure at any step leaves data_ null, which
 * the destructor and empty() take to mean nothing is mapped. Moves hand over pointer and size
 * together and leave the source empty.
 */
#include "platform/os/mapped_file.h"

#include <utility>

#if defined(_WIN32)

namespace platform {

MappedFile::MappedFile(const std::string&) {}
MappedFile::~MappedFile() = default;

}  // namespace platform

#else

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

MappedFile::MappedFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  // Only a regular file keeps its size while mapped; an empty one maps nothing.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    void* bytes = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (bytes != MAP_FAILED) {
      data_ = bytes;
      size_ = static_cast<std::size_t>(st.st_size);
    }
  }
  ::close(fd);
}

MappedFile::~MappedFile() {
  if (data_ != nullptr) ::munmap(data_, size_);
}

}  // namespace platform

#endif

namespace platform {

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  // Takes the current mapping into a temporary, which unmaps it when this function returns.
  MappedFile old(std::move(*this));
  data_ = std::exchange(other.data_, nullptr);
  size_ = std::exchange(other.size_, 0);
  return *this;
}

}  // namespace platform
