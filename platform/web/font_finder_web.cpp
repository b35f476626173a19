// In a web page the game's font is the one the page loads beside the game.
#include <filesystem>
#include <system_error>

#include "platform/os/font_finder.h"

namespace platform {

namespace {
constexpr char kFontFile[] = "/fonts/nupureo-gothic.ttf";
}

FontFile findGameFont(std::string& error) {
  std::error_code failed;
  if (std::filesystem::is_regular_file(kFontFile, failed))
    return {kFontFile, 0, "Nupureo Gothic",
            "reload the page; if you serve the game yourself, serve nupureo-gothic.ttf as the build made it"};
  error = std::string("the game's font did not load (") + kFontFile +
          " is missing): reload the page, and check that the font file next to the page is there.";
  return {};
}

}  // namespace platform
