/*
 * Collects a range of a run's pictures into one encoded clip. The constructor settles the range
 * and the encoder, take is called for the passes in the range and forwards a picture only when it
 * differs from the one before, and finish closes the encoder and writes the file. Repeated
 * pictures still count in taken_, which gives finish the clip's length.
 */
#include "app/outputs/clip_file.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "platform/canvas.h"
#include "platform/os/whole_file.h"
#include "platform/pure/quote.h"

namespace {

// A clip longer than this (five seconds) says how far it has come, ten
// times in all, or every ten seconds of the game when its length is not known.
constexpr long kQuietPasses = 5 * 60;
constexpr long kUnknownLengthStep = 10 * 60;

}  // namespace

// Members are initialised in the order the class declares them, so shape_ is ready before last_,
// total_ and encoder_ read it. An unknown length of -1 makes last_ -2, which is why the code tests
// for below zero and not for -1.
ClipFile::ClipFile(Shape shape, long passes)
    : shape_(std::move(shape)),
      last_(shape_.to >= 0 ? shape_.to : passes - 1),
      total_(last_ >= 0 ? last_ - shape_.from + 1 : -1),
      format_(clip::formatOf(shape_.path).value_or(clip::Format::WebP)),
      encoder_(clip::makeEncoder(format_, platform::kScreenWidth * shape_.scale,
                                 platform::kScreenHeight * shape_.scale)) {
  // Rounded up so that no more than ten lines appear: 601 passes give a step of 61, nine lines up
  // to 549 and a last one at 601.
  sayEvery_ = total_ > kQuietPasses ? (total_ + 9) / 10 : total_ < 0 ? kUnknownLengthStep : 0;
}

bool ClipFile::fail(const std::string& why) {
  error_ = quote::path(shape_.path) + ": " + why;
  return false;
}

bool ClipFile::take(long pass, std::span<const std::uint32_t> pixels) {
  if (encoder_ == nullptr) return fail(std::string(clip::nameOf(format_)) + " is not in this build");
  const std::size_t size = static_cast<std::size_t>(platform::kScreenWidth) * platform::kScreenHeight;
  if (pixels.size() != size) return fail("the picture could not be read back");
  // Encoders count from the clip's first pass, not the run's.
  const long at = pass - shape_.from;
  if (previous_.empty() || !std::equal(pixels.begin(), pixels.end(), previous_.begin())) {
    previous_.assign(pixels.begin(), pixels.end());
    std::span<const std::uint32_t> shown = pixels;
    if (shape_.scale > 1) {
      // Every pixel a square, as the window scales it.
      const int n = shape_.scale, width = platform::kScreenWidth * n;
      scaled_.resize(size * n * n);
      for (int y = 0; y < platform::kScreenHeight; ++y) {
        std::uint32_t* row = scaled_.data() + static_cast<std::size_t>(y) * n * width;
        for (int x = 0; x < platform::kScreenWidth; ++x)
          std::fill_n(row + x * n, n, pixels[static_cast<std::size_t>(y) * platform::kScreenWidth + x]);
        // Only the first of the n rows is built pixel by pixel; the others are copies of it.
        for (int copy = 1; copy < n; ++copy)
          std::memcpy(row + copy * width, row, sizeof(std::uint32_t) * width);
      }
      shown = scaled_;
    }
    if (!encoder_->add(shown, at)) return fail(encoder_->error());
    ++pictures_;
  }
  ++taken_;
  if (sayEvery_ > 0 && (taken_ % sayEvery_ == 0 || taken_ == total_)) {
    std::cerr << "nupureo: clip " << quote::path(shape_.path) << ": " << taken_;
    if (total_ > 0) std::cerr << " of " << total_;
    std::cerr << " passes" << std::endl;
  }
  return true;
}

bool ClipFile::finish(long passes) {
  const long last = last_ >= 0 ? last_ : passes - 1;
  // With an open end, last is passes - 1 and only taken_ can refuse: from 100 in a run of 50
  // passes, nothing was taken and the message names pass 100. A count above zero also means
  // encoder_ is not null, since take fails before counting without one.
  if (passes <= last || taken_ == 0) {
    const long wanted = std::max(shape_.from, last);
    return fail("not written: the run ended after " + std::to_string(passes) + " passes, before pass " +
                std::to_string(wanted));
  }
  std::string bytes;
  if (!encoder_->finish(taken_, bytes)) return fail(encoder_->error());
  bytes_ = bytes.size();
  std::string error;
  if (platform::writeWholeFile(shape_.path, bytes, error)) return true;
  error_ = error;  // names the file; empty when a stop request called the writing off
  return false;
}
