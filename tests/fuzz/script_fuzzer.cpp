// libFuzzer entry: the input script parser must never crash, whatever it reads.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/scripts/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<script::Line> lines;
  std::string error;
  const bool ok =
      script::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", lines, error);
  if (!ok) {
    // Every refusal names the file and the line.
    if (error.rfind("fuzz:", 0) != 0) __builtin_trap();
    return 0;
  }
  // A parsed script plays back exactly its passes.
  long total = 0;
  for (const auto& line : lines) total += line.passes;
  if (total <= 100000) {
    script::Playback player(lines);
    platform::PassInput input;
    long played = 0;
    while (played <= total && player.next(input)) ++played;
    if (played != total) __builtin_trap();
  }
  return 0;
}
