/*
 * Builds a list of inputs, one per pass, that depends on the seed, the pass count and the recorded
 * route. It starts with a random length of that route and fills the rest with random keys and
 * mouse states held for a while. The random draws use plain remainders of mt19937, whose sequence
 * the standard fixes, so a seed gives the same play again.
 */
#include "tests/support/random_play.h"

#include <random>
#include <string>

#include "app/scripts/script_stream.h"

namespace testing_support {

std::vector<platform::PassInput> randomPlay(unsigned seed, long passes) {
  std::mt19937 random(seed);
  std::vector<platform::PassInput> inputs;
  std::vector<script::Line> route;
  std::string error;
  // If the route does not load, the play is random from its first pass.
  if (script::load(std::string(NUPUREO_REPLAYS) + "/clear.txt", route, error)) {
    long routePasses = 0;
    for (const script::Line& line : route) routePasses += line.passes;
    // From 0 to the whole route, both included. With lines of 60 and 30 passes, a prefix of 70
    // takes 60 from the first and 10 from the second.
    const long prefix = static_cast<long>(random() % static_cast<unsigned>(routePasses + 1));
    for (const script::Line& line : route)
      for (long i = 0; i < line.passes && static_cast<long>(inputs.size()) < prefix; ++i)
        inputs.push_back(line.input);
  }
  static constexpr std::uint8_t kKeys[] = {0,
                                           platform::kBitA,
                                           platform::kBitD,
                                           platform::kBitW,
                                           platform::kBitSpace,
                                           platform::kBitQ,
                                           platform::kBitA | platform::kBitW,
                                           platform::kBitD | platform::kBitSpace,
                                           platform::kBitEnter,
                                           platform::kBitEscape,
                                           platform::kBitEnter | platform::kBitD};
  while (static_cast<long>(inputs.size()) < passes) {
    platform::PassInput input;
    input.keys = kKeys[random() % std::size(kKeys)];
    // Gives x from -130 to 769 and, below, y from -110 to 589, so negative positions come up too.
    input.mouseX = static_cast<int>(random() % 900) - 130;
    input.mouseY = static_cast<int>(random() % 700) - 110;
    input.buttons = static_cast<std::uint8_t>(random() % 3 == 0 ? 1 : 0);
    // Escape is a tap; the rest is held as a person would hold it.
    const long hold = input.held(platform::kBitEscape) ? 1 : 1 + static_cast<long>(random() % 40);
    for (long i = 0; i < hold && static_cast<long>(inputs.size()) < passes; ++i) inputs.push_back(input);
  }
  // Cuts a prefix longer than asked: 500 route passes with passes at 300 skip the loop above and
  // end as 300.
  inputs.resize(static_cast<std::size_t>(passes));
  return inputs;
}

}  // namespace testing_support
