/*
 * Both push and truncate leave the tail shorter than one chunk, which is what lets size and
 * indexing find a pass by plain division.
 */
#include "app/practice/timeline.h"

#include <algorithm>

void Timeline::push(const platform::PassInput& input) {
  tail_.push_back(input);
  if (tail_.size() < kChunk) return;
  auto chunk = std::make_shared<Chunk>();
  std::copy(tail_.begin(), tail_.end(), chunk->begin());
  full_.push_back(std::move(chunk));
  tail_.clear();
}

void Timeline::truncate(long passes) {
  if (passes >= size()) return;
  const auto keep = static_cast<std::size_t>(std::max(passes, 0L));
  // A cut inside a full chunk copies the kept part to the tail before the chunk is let go: keeping
  // 1500 of 3000 passes leaves one full chunk and a tail of 476.
  if (keep / kChunk < full_.size()) {
    const Chunk& cut = *full_[keep / kChunk];
    tail_.assign(cut.begin(), cut.begin() + static_cast<std::ptrdiff_t>(keep % kChunk));
    full_.resize(keep / kChunk);
  } else {
    tail_.resize(keep % kChunk);
  }
}

long Timeline::firstDifference(const Timeline& other) const {
  const long common = std::min(size(), other.size());
  long pass = 0;
  // Shared chunks are the same without a look inside.
  const std::size_t chunks = std::min(full_.size(), other.full_.size());
  while (static_cast<std::size_t>(pass) / kChunk < chunks &&
         full_[static_cast<std::size_t>(pass) / kChunk] ==
             other.full_[static_cast<std::size_t>(pass) / kChunk] &&
         pass + static_cast<long>(kChunk) <= common)
    pass += static_cast<long>(kChunk);
  while (pass < common && (*this)[pass] == other[pass]) ++pass;
  return pass;
}
