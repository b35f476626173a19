// The page's clip maker: the desktop program's --clip with libwebp, as a
// program of its own that the page fetches only when "save a clip" is
// pressed (web/clip.js), and runs in a worker (web/clip_worker.js), so that
// neither the page's download nor its game carries the encoder.
//
// Besides the desktop program's options it takes one of its own:
// --last=N renders the recording's last N passes, for the page's "last ten
// seconds" of a recording that grows as the player plays.

#include <algorithm>
#include <charconv>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line/options.h"
#include "app/run/run.h"
#include "app/scripts/script_stream.h"
#include "platform/pure/exit_codes.h"

namespace {

constexpr std::string_view kLast = "--last=";

}  // namespace

int main(int argc, char** argv) {
  try {
    std::vector<char*> args;
    long last = -1;
    for (int i = 0; i < argc; ++i) {
      const std::string_view arg = argv[i];
      if (!arg.starts_with(kLast)) {
        args.push_back(argv[i]);
        continue;
      }
      const std::string_view number = arg.substr(kLast.size());
      const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), last);
      if (error != std::errc() || end != number.data() + number.size() || last < 1) {
        std::cerr << "nupureo: --last takes a number of passes from 1\n";
        return exit_codes::kUsage;
      }
    }
    Options options;
    if (const int code = parseOptions(static_cast<int>(args.size()), args.data(), options); code >= 0)
      return code;
    if (last > 0 && !options.clip.empty()) {
      std::vector<script::Line> lines;
      std::string error;
      if (!script::load(options.clipRecording, lines, error)) {
        std::cerr << "nupureo: " << error << "\n";
        return exit_codes::kUsage;
      }
      long passes = 0;
      for (const script::Line& line : lines) passes += line.passes;
      options.clipFrom = std::max(0L, passes - last);
    }
    return run(options);
  } catch (const std::exception& e) {
    std::cerr << "nupureo: unexpected failure: " << e.what() << "\n";
    return exit_codes::kUnexpected;
  }
}
