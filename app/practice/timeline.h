#pragma once
// The inputs of every pass of the timeline being played, from pass 0: what a
// recording of it holds, and what a save state carries, so that loading the
// state brings back the inputs that led there too. A copy costs next to
// nothing: full chunks are shared between copies and never changed.

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/input.h"

class Timeline {
 public:
  long size() const { return static_cast<long>(full_.size() * kChunk + tail_.size()); }
  const platform::PassInput& operator[](long pass) const {
    const auto at = static_cast<std::size_t>(pass);
    return at / kChunk < full_.size() ? (*full_[at / kChunk])[at % kChunk] : tail_[at % kChunk];
  }
  void push(const platform::PassInput& input);
  // Keeps the first `passes` inputs.
  void truncate(long passes);
  // The first pass at which the two differ (the shorter's size when one
  // begins the other).
  long firstDifference(const Timeline& other) const;
  // Memory of its own, not counting chunks it shares.
  std::size_t bytes() const {
    return full_.capacity() * sizeof(full_[0]) + tail_.capacity() * sizeof(tail_[0]);
  }

 private:
  static constexpr std::size_t kChunk = 1024;
  using Chunk = std::array<platform::PassInput, kChunk>;
  std::vector<std::shared_ptr<const Chunk>> full_;
  std::vector<platform::PassInput> tail_;
};
