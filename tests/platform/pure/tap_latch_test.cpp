/*
 * Plays short scripts of presses and releases against a TapLatch and compares the bits each pass
 * takes. A take returns what is held joined with what went down since the last take, and then
 * forgets the latter: with 1 held and 4 tapped it gives 5, then 1.
 */
#include "platform/pure/tap_latch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One step between two passes: d = down, u = up, r = everything released,
// t = a pass takes what it sees (the expected value follows).
struct Step {
  char what;
  // The keys that go down or up, or for 't' the bits expected; 'r' ignores it.
  std::uint8_t bits;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

TEST(TapLatch, APassSeesWhatIsHeldAndWhatWentDownSinceThePassBefore) {
  const Case cases[] = {
      {"nothing", {{'t', 0}, {'t', 0}}},
      {"held across passes", {{'d', 1}, {'t', 1}, {'t', 1}, {'u', 1}, {'t', 0}}},
      {"a tap between two passes counts once", {{'d', 1}, {'u', 1}, {'t', 1}, {'t', 0}}},
      {"two taps between two passes count once",
       {{'d', 2}, {'u', 2}, {'d', 2}, {'u', 2}, {'t', 2}, {'t', 0}}},
      {"let go after the pass saw it", {{'d', 1}, {'t', 1}, {'u', 1}, {'t', 0}}},
      {"a tap while another is held", {{'d', 1}, {'t', 1}, {'d', 4}, {'u', 4}, {'t', 5}, {'t', 1}}},
      {"pressed again before the pass", {{'d', 1}, {'t', 1}, {'u', 1}, {'d', 1}, {'t', 1}, {'t', 1}}},
      {"released all at once", {{'d', 3}, {'t', 3}, {'r', 0}, {'t', 0}}},
      {"a tap, then everything released", {{'d', 8}, {'r', 0}, {'t', 8}, {'t', 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh latch for each case, so no tap is carried over from the one before.
    platform::TapLatch latch;
    int pass = 0;
    for (const Step& step : c.steps) {
      switch (step.what) {
        case 'd':
          latch.down(step.bits);
          break;
        case 'u':
          latch.up(step.bits);
          break;
        case 'r':
          // Letting everything go ends what is held but keeps a tap no pass has seen: after 8 goes
          // down and all is released, the next take still gives 8, and the one after it 0.
          latch.release();
          break;
        case 't':
          EXPECT_EQ(latch.take(), step.bits) << "pass " << pass;
          ++pass;
          break;
      }
    }
  }
}

}  // namespace
