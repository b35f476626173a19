#include "app/screenshot_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "app/output_file.h"

bool saveScreenshotFile(platform::SdlHost& host, const std::string& path, std::string& error) {
  // The host writes PNGs to a path and does not say when a write fails, so it
  // writes to an anonymous file in memory, read back here.
#if defined(__linux__)
  const int memory = ::memfd_create("nupureo-screenshot", MFD_CLOEXEC);
#else
  const int memory = -1;  // no such files elsewhere: the host writes the file itself
#endif
  if (memory < 0) {
    if (host.saveScreenshot(path, error)) return true;
    error = path + ": " + error;
    return false;
  }
  std::string png;
  std::string reason;
  if (host.saveScreenshot("/proc/self/fd/" + std::to_string(memory), reason)) {
    char buffer[65536];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(memory, buffer, sizeof buffer, at);
      if (n <= 0) break;
      png.append(buffer, static_cast<std::size_t>(n));
      at += n;
    }
  }
  ::close(memory);
  if (png.empty()) {
    error = path + ": " + (reason.empty() ? std::string("the picture could not be made") : reason);
    return false;
  }
  OutputFile file;
  if (!file.open(path) || !file.truncate() || !file.append(png) || !file.close()) {
    error = file.error();
    return false;
  }
  return true;
}
