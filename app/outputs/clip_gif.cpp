// A clip as a GIF, through giflib: each picture only where it changed from
// the one before, the pixels there that already show it transparent, with a
// palette of its own. That palette holds the picture's colours exactly when
// there are few enough (255, beside the transparent one); else
// libimagequant fits one, for the player's shading and the font's edges.

#include <gif_lib.h>
#include <libimagequant.h>
#if defined(_OPENMP)
#include <omp.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "app/outputs/clip_encoder.h"

namespace clip {

namespace {

constexpr int kMostColours = 256;
// A GIF's picture lasts at most this many hundredths of a second.
constexpr long kLongestDelay = 65535;
// The pixels of what is shown before the first picture: none (every pixel
// of the first picture is drawn).
constexpr std::uint32_t kNothingShown = 0xFF000000u;

// giflib writes through this, into the clip's bytes.
int appendBytes(GifFileType* gif, const GifByteType* data, int size) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size);
  return size;
}

// A picture's part that changed: where it is, and which pixels to draw.
struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

// The distinct colours of a picture's part, up to 255 of them, in a small
// open-addressed table; sorted, they are the palette, the same every run.
class ColourCount {
 public:
  // false once there are more than 255.
  bool add(std::uint32_t colour) {
    std::size_t slot = hash(colour);
    while (used_[slot]) {
      if (keys_[slot] == colour) return true;
      slot = (slot + 1) % kSlots;
    }
    if (colours_.size() == kMostColours - 1) return false;
    used_[slot] = true;
    keys_[slot] = colour;
    colours_.push_back(colour);
    return true;
  }
  // The palette, sorted; the table then gives each colour's index.
  const std::vector<std::uint32_t>& sorted() {
    std::sort(colours_.begin(), colours_.end());
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      std::size_t slot = hash(colours_[i]);
      while (keys_[slot] != colours_[i]) slot = (slot + 1) % kSlots;
      index_[slot] = static_cast<GifByteType>(i);
    }
    return colours_;
  }
  GifByteType indexOf(std::uint32_t colour) const {
    std::size_t slot = hash(colour);
    while (keys_[slot] != colour) slot = (slot + 1) % kSlots;
    return index_[slot];
  }

 private:
  static constexpr std::size_t kSlots = 1024;
  static std::size_t hash(std::uint32_t colour) { return (colour * 2654435761u) >> 22; }
  std::array<bool, kSlots> used_{};
  std::array<std::uint32_t, kSlots> keys_{};
  std::array<GifByteType, kSlots> index_{};
  std::vector<std::uint32_t> colours_;
};

class GifEncoder final : public Encoder {
 public:
  GifEncoder(int width, int height)
      : width_(width), height_(height), shown_(static_cast<std::size_t>(width) * height, kNothingShown) {
#if defined(_OPENMP)
    // libimagequant's sums over threads would fit another palette on a
    // machine with another number of cores: one thread, the same bytes.
    omp_set_num_threads(1);
#endif
    int code = 0;
    gif_ = EGifOpen(&bytes_, appendBytes, &code);
    if (gif_ == nullptr) return;
    EGifSetGifVersion(gif_, true);
    ready_ = EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr) == GIF_OK && putLoop();
  }
  ~GifEncoder() override {
    if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
  }
  GifEncoder(const GifEncoder&) = delete;
  GifEncoder& operator=(const GifEncoder&) = delete;

  // A picture whose first fiftieth is that of the picture before never
  // shows: it is left out. Those that do show are held until the next, to
  // know how long they last, and one like the picture before lasts longer.
  bool add(std::span<const std::uint32_t> pixels, long at) override {
    const long start = startOf(Format::Gif, at);
    if (!sample_.empty() && start != sampleStart_ && !shows(sampleStart_, start)) return false;
    sample_.assign(pixels.begin(), pixels.end());
    sampleStart_ = start;
    return true;
  }

  bool finish(long passes, std::string& bytes) override {
    const long end = startOf(Format::Gif, passes);
    if (!sample_.empty() && end > sampleStart_ && !shows(sampleStart_, end)) return false;
    if (!held_.empty() && !put(held_, heldEnd_ - heldStart_)) return false;
    int code = 0;
    const int closed = EGifCloseFile(gif_, &code);
    gif_ = nullptr;
    if (closed != GIF_OK) return fail(code);
    bytes.swap(bytes_);
    return true;
  }

 private:
  bool fail(int code) {
    error_ = std::string("cannot encode the GIF: ") +
             (GifErrorString(code) ? GifErrorString(code) : "giflib failed");
    return false;
  }

  // The sample shows from `start` to `end`.
  bool shows(long start, long end) {
    if (!held_.empty() && sample_ == held_) {
      heldEnd_ = end;
      return true;
    }
    if (!held_.empty() && !put(held_, heldEnd_ - heldStart_)) return false;
    held_.swap(sample_);
    heldStart_ = start;
    heldEnd_ = end;
    return true;
  }

  bool putLoop() {
    static const GifByteType kNetscape[] = "NETSCAPE2.0";
    const GifByteType forEver[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif_, 11, kNetscape) == GIF_OK &&
           EGifPutExtensionBlock(gif_, 3, forEver) == GIF_OK && EGifPutExtensionTrailer(gif_) == GIF_OK;
  }

  bool putDelay(long hundredths, int transparent) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = static_cast<int>(hundredths);
    control.TransparentColor = transparent;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    return EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
  }

  // Where `picture` differs from the last picture put; all of it the first time.
  Rect changed(const std::vector<std::uint32_t>& picture) const {
    if (last_.empty()) return {0, 0, width_, height_};
    int left = width_, right = -1, top = height_, bottom = -1;
    for (int y = 0; y < height_; ++y) {
      const std::uint32_t* row = picture.data() + static_cast<std::ptrdiff_t>(y) * width_;
      const std::uint32_t* before = last_.data() + static_cast<std::ptrdiff_t>(y) * width_;
      if (std::memcmp(row, before, sizeof(std::uint32_t) * width_) == 0) continue;
      top = std::min(top, y);
      bottom = y;
      int x = 0;
      while (row[x] == before[x]) ++x;
      left = std::min(left, x);
      x = width_ - 1;
      while (row[x] == before[x]) --x;
      right = std::max(right, x);
    }
    if (bottom < 0) return {0, 0, 1, 1};  // the same picture, shown longer
    return {left, top, right - left + 1, bottom - top + 1};
  }

  bool put(const std::vector<std::uint32_t>& picture, long hundredths) {
    if (!ready_) return fail(gif_ == nullptr ? E_GIF_ERR_NOT_ENOUGH_MEM : gif_->Error);
    const Rect rect = changed(picture);
    indices_.assign(static_cast<std::size_t>(rect.width) * rect.height, 0);
    std::vector<std::uint32_t> palette;
    int transparent = NO_TRANSPARENT_COLOR;
    ColourCount count;
    bool few = true, anyShown = false;
    for (int y = 0; y < rect.height && few; ++y)
      for (int x = 0; x < rect.width && few; ++x) {
        const std::size_t at = at_(rect, x, y);
        if (picture[at] == shown_[at])
          anyShown = true;
        else
          few = count.add(picture[at]);
      }
    if (few) {
      palette = count.sorted();
      if (anyShown || palette.empty()) {
        transparent = static_cast<int>(palette.size());
        palette.push_back(0);
      }
      for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x) {
          const std::size_t at = at_(rect, x, y);
          GifByteType& index = indices_[static_cast<std::size_t>(y) * rect.width + x];
          if (picture[at] == shown_[at]) {
            index = static_cast<GifByteType>(transparent);
          } else {
            index = count.indexOf(picture[at]);
            shown_[at] = picture[at];
          }
        }
    } else if (!fit(picture, rect, palette, transparent)) {
      return false;
    }
    if (!putDelay(std::min(hundredths, kLongestDelay), transparent) || !putPicture(rect, palette))
      return fail(gif_->Error);
    last_ = picture;
    // A picture shown longer than a GIF's picture can last: a pixel more of it.
    for (long left = hundredths - kLongestDelay; left > 0; left -= kLongestDelay) {
      indices_.assign(1, 0);
      if (!putDelay(std::min(left, kLongestDelay), 0) || !putPicture({0, 0, 1, 1}, {0}))
        return fail(gif_->Error);
    }
    return true;
  }

  // libimagequant's palette for the pixels to draw, the others transparent.
  bool fit(const std::vector<std::uint32_t>& picture, const Rect& rect, std::vector<std::uint32_t>& palette,
           int& transparent) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(rect.width) * rect.height * 4, 0);
    for (int y = 0; y < rect.height; ++y)
      for (int x = 0; x < rect.width; ++x) {
        const std::size_t at = at_(rect, x, y);
        if (picture[at] == shown_[at]) continue;
        unsigned char* p = &rgba[(static_cast<std::size_t>(y) * rect.width + x) * 4];
        p[0] = static_cast<unsigned char>(picture[at] >> 16);
        p[1] = static_cast<unsigned char>(picture[at] >> 8);
        p[2] = static_cast<unsigned char>(picture[at]);
        p[3] = 255;
      }
    liq_attr* attr = liq_attr_create();
    if (attr == nullptr) return quantFailed();
    liq_set_max_colors(attr, kMostColours);
    liq_set_last_index_transparent(attr, 1);
    liq_image* image = liq_image_create_rgba(attr, rgba.data(), rect.width, rect.height, 0);
    liq_result* result = nullptr;
    const bool done = image != nullptr && liq_image_quantize(image, attr, &result) == LIQ_OK &&
                      liq_set_dithering_level(result, 1.0f) == LIQ_OK &&
                      liq_write_remapped_image(result, image, indices_.data(), indices_.size()) == LIQ_OK;
    if (done) {
      const liq_palette* fitted = liq_get_palette(result);
      for (unsigned i = 0; i < fitted->count; ++i) {
        const liq_color& c = fitted->entries[i];
        if (c.a == 0 && transparent == NO_TRANSPARENT_COLOR) transparent = static_cast<int>(i);
        palette.push_back(static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b);
      }
      for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x) {
          const GifByteType index = indices_[static_cast<std::size_t>(y) * rect.width + x];
          if (index != transparent) shown_[at_(rect, x, y)] = palette[index];
        }
    }
    if (result != nullptr) liq_result_destroy(result);
    if (image != nullptr) liq_image_destroy(image);
    liq_attr_destroy(attr);
    return done || quantFailed();
  }

  bool quantFailed() {
    error_ = "cannot encode the GIF: libimagequant could not fit a palette (out of memory?)";
    return false;
  }

  bool putPicture(const Rect& rect, const std::vector<std::uint32_t>& palette) {
    int size = 2;
    while (size < static_cast<int>(palette.size())) size *= 2;
    ColorMapObject* map = GifMakeMapObject(size, nullptr);
    if (map == nullptr) return false;
    for (std::size_t i = 0; i < palette.size(); ++i)
      map->Colors[i] = {static_cast<GifByteType>(palette[i] >> 16), static_cast<GifByteType>(palette[i] >> 8),
                        static_cast<GifByteType>(palette[i])};
    bool put = EGifPutImageDesc(gif_, rect.left, rect.top, rect.width, rect.height, false, map) == GIF_OK;
    GifFreeMapObject(map);
    for (int y = 0; put && y < rect.height; ++y)
      put = EGifPutLine(gif_, &indices_[static_cast<std::size_t>(y) * rect.width], rect.width) == GIF_OK;
    return put;
  }

  std::size_t at_(const Rect& rect, int x, int y) const {
    return static_cast<std::size_t>(rect.top + y) * width_ + rect.left + x;
  }

  int width_, height_;
  GifFileType* gif_ = nullptr;
  bool ready_ = false;
  std::string bytes_;
  std::vector<std::uint32_t> sample_, held_;  // the last picture given; the last that shows
  long sampleStart_ = 0, heldStart_ = 0, heldEnd_ = 0;
  std::vector<std::uint32_t> last_;   // the last picture put
  std::vector<std::uint32_t> shown_;  // what a viewer shows after it
  std::vector<GifByteType> indices_;
};

}  // namespace

std::unique_ptr<Encoder> makeGifEncoder(int width, int height) {
  return std::make_unique<GifEncoder>(width, height);
}

}  // namespace clip
