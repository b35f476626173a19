// A clip as an animated WebP: lossless, through libwebp's animation encoder,
// which keeps of each picture only the part that changed.

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstring>

#include "app/outputs/clip_encoder.h"

namespace clip {

namespace {

// Lossless effort, from 0 to 9: at 4 the complete play-through is a third of
// its size at 2 and a thirtieth of 0's, for a fifth more time; 6 saves
// another 2 %.
constexpr int kEffort = 4;

class WebpEncoder final : public Encoder {
 public:
  WebpEncoder(int width, int height) : width_(width), height_(height) {
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) return;
    options.anim_params.loop_count = 0;  // for ever
    options.anim_params.bgcolor = 0xFF000000;
    // Only the first picture whole: a clip is watched from its start.
    options.kmax = 0;
    options.allow_mixed = 0;
    encoder_ = WebPAnimEncoderNew(width, height, &options);
    if (!WebPConfigInit(&config_) || !WebPConfigLosslessPreset(&config_, kEffort)) return;
    config_.thread_level = 0;
    if (!WebPPictureInit(&picture_)) return;
    picture_.use_argb = 1;
    picture_.width = width;
    picture_.height = height;
    ready_ = encoder_ != nullptr && WebPPictureAlloc(&picture_);
  }
  ~WebpEncoder() override {
    WebPPictureFree(&picture_);
    if (encoder_ != nullptr) WebPAnimEncoderDelete(encoder_);
  }
  WebpEncoder(const WebpEncoder&) = delete;
  WebpEncoder& operator=(const WebpEncoder&) = delete;

  bool add(std::span<const std::uint32_t> pixels, long at) override {
    if (!ready_) return fail("libwebp could not start (out of memory?)");
    for (int y = 0; y < height_; ++y) {
      std::uint32_t* row = picture_.argb + static_cast<std::ptrdiff_t>(y) * picture_.argb_stride;
      const std::uint32_t* from = pixels.data() + static_cast<std::ptrdiff_t>(y) * width_;
      for (int x = 0; x < width_; ++x) row[x] = 0xFF000000u | from[x];
    }
    if (!WebPAnimEncoderAdd(encoder_, &picture_, static_cast<int>(startOf(Format::WebP, at)), &config_))
      return fail(WebPAnimEncoderGetError(encoder_));
    return true;
  }

  bool finish(long passes, std::string& bytes) override {
    if (!ready_) return fail("libwebp could not start (out of memory?)");
    if (!WebPAnimEncoderAdd(encoder_, nullptr, static_cast<int>(startOf(Format::WebP, passes)), nullptr))
      return fail(WebPAnimEncoderGetError(encoder_));
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder_, &data)) return fail(WebPAnimEncoderGetError(encoder_));
    bytes.assign(reinterpret_cast<const char*>(data.bytes), data.size);
    WebPDataClear(&data);
    return true;
  }

 private:
  bool fail(const char* what) {
    error_ = std::string("cannot encode the WebP: ") +
             (what != nullptr && *what != '\0' ? what : "libwebp failed");
    return false;
  }

  int width_, height_;
  WebPAnimEncoder* encoder_ = nullptr;
  WebPConfig config_{};
  WebPPicture picture_{};
  bool ready_ = false;
};

}  // namespace

std::unique_ptr<Encoder> makeWebpEncoder(int width, int height) {
  return std::make_unique<WebpEncoder>(width, height);
}

}  // namespace clip
