#pragma once
// Keys or buttons as their events tell them between two passes. A pass sees
// what is held when it reads, and also whatever went down since the pass
// before, even if it came up again already: a tap or click shorter than a
// pass still reaches the game, for one pass.

#include <cstdint>

namespace platform {

class TapLatch {
 public:
  void down(std::uint8_t bits) {
    held_ |= bits;
    pressed_ |= bits;
  }
  void up(std::uint8_t bits) { held_ &= static_cast<std::uint8_t>(~bits); }
  // Everything up at once (the window lost the keyboard or the mouse).
  void release() { held_ = 0; }

  // What the next pass sees: held now, or pressed since the last take.
  std::uint8_t take() {
    const std::uint8_t seen = held_ | pressed_;
    pressed_ = 0;
    return seen;
  }

 private:
  std::uint8_t held_ = 0;
  std::uint8_t pressed_ = 0;
};

}  // namespace platform
