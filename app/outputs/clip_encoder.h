#pragma once
// The animated pictures a clip is encoded as: animated WebP (lossless) and
// GIF, each from the libraries the build was made with.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace clip {

enum class Format { WebP, Gif };

// The format a file's name asks for by its ending (.webp, .gif, in any
// case); none for another.
std::optional<Format> formatOf(const std::string& path);
const char* nameOf(Format format);  // "WebP", "GIF"
// Whether this build can make it (the Windows build has neither library,
// the page only WebP's).
bool built(Format format);
// The formats built, as a sentence's end: "an animated WebP (.webp) or a GIF
// (.gif)"; "" when there are none.
std::string builtFormats();

// A clip's timing: pass `at` of the clip (counted from its first) starts at
// this many of the format's time units: milliseconds for WebP, hundredths of
// a second for GIF. Every pass has its own start in WebP (60 a second);
// a GIF's picture lasts at least two hundredths (browsers slow anything
// shorter to a tenth), so a GIF shows the game 50 times a second, and a
// picture that would last less than that is left out.
long startOf(Format format, long at);

// Takes the clip's pictures one by one, each different from the one before,
// and makes the file's bytes, looping for ever.
class Encoder {
 public:
  virtual ~Encoder() = default;
  // A picture of width x height 0xRRGGBB values, row by row, shown from pass
  // `at` of the clip on. false with error() when it cannot be encoded.
  virtual bool add(std::span<const std::uint32_t> pixels, long at) = 0;
  // The clip, `passes` long, as a file's bytes; false with error().
  virtual bool finish(long passes, std::string& bytes) = 0;
  const std::string& error() const { return error_; }

 protected:
  std::string error_;
};

// nullptr when the format is not built.
std::unique_ptr<Encoder> makeEncoder(Format format, int width, int height);

}  // namespace clip
