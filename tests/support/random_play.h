#pragma once
// Random play for property checks: each pass's input, as a script would give it.

#include <vector>

#include "platform/input.h"

namespace testing_support {

// The committed complete play-through's inputs up to a pass chosen by the
// seed (so that stages 2 and 3 come up), then random walking, jumping,
// clicking and clearing, each held for a random span, with Escape and Enter
// now and then (back to the title and into play again): `passes` in all.
std::vector<platform::PassInput> randomPlay(unsigned seed, long passes);

// Plays a list of inputs as a source, from its start.
class InputList final : public platform::InputSource {
 public:
  explicit InputList(std::vector<platform::PassInput> inputs) : inputs_(std::move(inputs)) {}
  bool next(platform::PassInput& input) override {
    if (at_ >= inputs_.size()) return false;
    input = inputs_[at_++];
    return true;
  }

 private:
  std::vector<platform::PassInput> inputs_;
  std::size_t at_ = 0;
};

}  // namespace testing_support
