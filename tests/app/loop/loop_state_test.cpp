// A save state is the whole of what decides the next pass: restored after
// other play, it goes on exactly as the run it was taken from.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/loop/main_loop.h"
#include "app/scripts/trace.h"
#include "game/fields.h"
#include "platform/pure/draw_list.h"
#include "tests/support/random_play.h"
#include "tests/support/sim.h"

namespace {

using testing_support::FakeHost;
using testing_support::FixedInput;

// A loop driven pass by pass, each pass's state and drawing as a trace line.
struct Driven {
  FakeHost host;
  FixedInput unused;
  MainLoop loop{host, host.drawn, unused, testing_support::testImages(), texts::kJapanese};
  platform::DrawList drawn;
  trace::Writer writer{testing_support::testImages()};

  std::string pass(const platform::PassInput& input) {
    drawn.clear();
    const long number = loop.passes();
    loop.step(input, drawn);
    const std::span<const DrawCall> draws = drawn.calls();
    const Game* game = loop.game() ? &*loop.game() : nullptr;
    return std::string(writer.line(number, loop.mode(), game, &draws));
  }
};

// What a state brought back leaves as the other play made it: nothing, or
// one of its members (to show that the check below notices what a state
// must hold).
using LeaveOut = std::function<void(LoopState& brought, const LoopState& now)>;

// Plays `inputs` straight, and again with a state taken at pass k, other play
// (`detour` passes of other inputs), the state restored and inputs[k..] fed
// again: the number of passes after k whose trace lines differ.
long differences(const std::vector<platform::PassInput>& inputs, long k, long detour, unsigned seed,
                 const LeaveOut& leaveOut = {}) {
  Driven straight, again;
  std::vector<std::string> lines;
  for (const platform::PassInput& input : inputs) lines.push_back(straight.pass(input));
  for (long i = 0; i < k; ++i) again.pass(inputs[static_cast<std::size_t>(i)]);
  const LoopState saved = again.loop.state();
  for (const platform::PassInput& input : testing_support::randomPlay(seed, detour)) again.pass(input);
  LoopState brought = saved;
  if (leaveOut) leaveOut(brought, again.loop.state());
  again.loop.restore(brought);
  long differing = 0;
  for (std::size_t i = static_cast<std::size_t>(k); i < inputs.size(); ++i)
    differing += again.pass(inputs[i]) != lines[i] ? 1 : 0;
  return differing;
}

TEST(LoopState, ARestoredStatePlaysOnAsTheStraightRun) {
  // Many random runs through every stage, states taken at many passes.
  std::mt19937 random(2027);
  for (unsigned seed = 1; seed <= 40; ++seed) {
    const std::vector<platform::PassInput> inputs = testing_support::randomPlay(seed, 3000);
    for (int take = 0; take < 6; ++take) {
      const long k = take == 0 ? 0 : static_cast<long>(random() % inputs.size());
      SCOPED_TRACE("seed " + std::to_string(seed) + ", state at pass " + std::to_string(k));
      ASSERT_EQ(differences(inputs, k, 1 + static_cast<long>(random() % 600), seed + 1000), 0);
    }
  }
}

TEST(LoopState, TheCheckNoticesAStateThatLeavesAnyMemberOut) {
  // Every member of the state, by its list, left as other play made it,
  // makes the run go on differently from one of these takes. Taken before
  // the first title pass, the font is the one the game starts with (size
  // 16, thickness 6), which the title changes, and the detour starts play;
  // taken in play, the detour moves the game on; and every line after a
  // state without its pass number is numbered wrong.
  struct Take {
    long k, detour;
    unsigned seed;
  };
  const Take takes[] = {{0, 50, 8}, {120, 50, 8}};
  const std::vector<platform::PassInput> inputs = testing_support::randomPlay(7, 400);
  record::forEachField<LoopState>([&](const auto& field) {
    long differing = 0;
    for (const Take& take : takes)
      differing += differences(
          inputs, take.k, take.detour, take.seed,
          [&](LoopState& brought, const LoopState& now) { brought.*field.member = now.*field.member; });
    EXPECT_GT(differing, 0) << "a state without its " << field.name << " plays on as the straight run";
  });
}

}  // namespace
