/*
 * Chooses a clip's format from its file name, tells which formats the build holds, hands out the
 * matching encoder and turns pass counts into each format's time units. The same two macros steer
 * built and makeEncoder, so a format reported as not built also gets a null encoder.
 */
#include "app/outputs/clip_encoder.h"

#include <algorithm>
#include <cctype>

namespace clip {

// Each library's encoder, in its own file, built where the library is.
#if defined(NUPUREO_CLIP_WEBP)
std::unique_ptr<Encoder> makeWebpEncoder(int width, int height);
#endif
#if defined(NUPUREO_CLIP_GIF)
std::unique_ptr<Encoder> makeGifEncoder(int width, int height);
#endif

std::optional<Format> formatOf(const std::string& path) {
  // The min keeps the subtraction from wrapping on names shorter than five characters. A tail such
  // as "a.gif" still holds a letter before the ending, hence ends_with for GIF.
  std::string end = path.substr(path.size() - std::min<std::size_t>(path.size(), 5));
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (end == ".webp") return Format::WebP;
  if (end.ends_with(".gif")) return Format::Gif;
  return std::nullopt;
}

const char* nameOf(Format format) {
  return format == Format::WebP ? "WebP" : "GIF";
}

bool built(Format format) {
  switch (format) {
    case Format::WebP:
#if defined(NUPUREO_CLIP_WEBP)
      return true;
#else
      return false;
#endif
    case Format::Gif:
#if defined(NUPUREO_CLIP_GIF)
      return true;
#else
      return false;
#endif
  }
  return false;
}

std::string builtFormats() {
  std::string said;
  if (built(Format::WebP)) said = "an animated WebP (.webp)";
  if (built(Format::Gif)) said += std::string(said.empty() ? "" : " or ") + "a GIF (.gif)";
  return said;
}

// WebP: pass 1 gives 51 / 3 = 17 and pass 2 gives 33. GIF: passes 4, 5, 6 and 7 give 8, 10, 10 and
// 12, so 5 and 6 share one start.
long startOf(Format format, long at) {
  if (format == Format::WebP) return (at * 50 + 1) / 3;  // at * 1000 / 60, rounded
  // The first fiftieth of a second that shows pass `at`: 5 of them to 6 passes.
  return 2 * ((at * 5 + 5) / 6);
}

std::unique_ptr<Encoder> makeEncoder(Format format, [[maybe_unused]] int width, [[maybe_unused]] int height) {
#if defined(NUPUREO_CLIP_WEBP)
  if (format == Format::WebP) return makeWebpEncoder(width, height);
#endif
#if defined(NUPUREO_CLIP_GIF)
  if (format == Format::Gif) return makeGifEncoder(width, height);
#endif
  (void)format;
  return nullptr;
}

}  // namespace clip
