#include "platform/platform.h"

#include <cstdlib>

namespace platform {

namespace {
Platform* installed = nullptr;
}

Platform& current() {
  // Nothing may draw or read input before start-up has chosen a platform.
  if (installed == nullptr) std::abort();
  return *installed;
}

void install(Platform* platform) {
  installed = platform;
}

}  // namespace platform
