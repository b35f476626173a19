#include "app/screenshot_file.h"

#include <string>

#include "app/output_file.h"

bool saveScreenshotFile(platform::SdlHost& host, const std::string& path, std::string& error) {
  // The PNG is made in memory and written like every other output, so that a
  // failed write is noticed and reported.
  std::string png;
  std::string reason;
  if (!host.screenshotPng(png, reason)) {
    error = path + ": " + reason;
    return false;
  }
  OutputFile file;
  if (!file.open(path) || !file.truncate() || !file.append(png) || !file.close()) {
    error = file.error();
    return false;
  }
  return true;
}
