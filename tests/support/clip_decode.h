#pragma once
// A clip read back with the libraries that wrote it (libwebp's animation
// decoder, giflib's DGifSlurp), each picture whole as a viewer shows it.

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct DecodedClip {
  int width = 0, height = 0;
  std::vector<std::vector<std::uint32_t>> pictures;  // 0xRRGGBB, row by row
  std::vector<long> starts;                          // when each shows: milliseconds (WebP), hundredths (GIF)
  long end = 0;                                      // when the last one ends
  int loops = -1;                                    // 0: for ever; -1: the file says nothing
  // The picture shown at `time`, in the file's units.
  const std::vector<std::uint32_t>& at(long time) const;
};

// By the file's first bytes. false with error when it does not decode.
bool decodeClip(const std::string& bytes, DecodedClip& clip, std::string& error);

}  // namespace testing_support
