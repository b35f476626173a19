#include "platform/pure/pass_gate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::PassGate;

// The browser's frames on a fake clock: a display at `hz` whose frame times
// wander by up to `jitterMs` either way (deterministically).
struct Display {
  double hz;
  double jitterMs = 0;
  std::uint32_t seed = 12345;
  long frame = 0;
  double originMs = 1000;

  double nextFrameMs() {
    seed = seed * 1664525u + 1013904223u;
    const double wobble = jitterMs * ((static_cast<double>(seed >> 8) / (1u << 24)) * 2 - 1);
    return originMs + static_cast<double>(frame++) * 1000.0 / hz + wobble;
  }
};

// The times of the passes run in `seconds` of frames.
std::vector<double> passTimes(PassGate& gate, Display& display, double seconds) {
  std::vector<double> times;
  const long frames = static_cast<long>(seconds * display.hz);
  for (long i = 0; i < frames; ++i) {
    const double now = display.nextFrameMs();
    if (gate.passDue(now, true)) times.push_back(now);
  }
  return times;
}

TEST(PassGate, SixtyPassesASecondAtEveryRefreshRate) {
  for (const double hz : {60.0, 75.0, 90.0, 100.0, 120.0, 144.0, 165.0, 240.0}) {
    SCOPED_TRACE(hz);
    PassGate gate;
    Display display{hz, 0.4};
    const std::vector<double> times = passTimes(gate, display, 60);
    EXPECT_NEAR(static_cast<double>(times.size()), 3600, 1);
    // Evenly spread: two passes are never further apart than a period and a
    // frame, nor closer than a period less a frame (no two in quick succession).
    const double frameMs = 1000.0 / hz;
    for (std::size_t i = 1; i < times.size(); ++i) {
      const double gap = times[i] - times[i - 1];
      ASSERT_GE(gap, PassGate::kPeriodMs - frameMs - 1) << "pass " << i;
      ASSERT_LE(gap, PassGate::kPeriodMs + frameMs + 1) << "pass " << i;
    }
  }
}

TEST(PassGate, ASixtyHertzDisplayRunsAPassEveryFrameDespiteJitter) {
  for (const double jitter : {0.0, 0.5, 1.5}) {
    SCOPED_TRACE(jitter);
    PassGate gate;
    Display display{60, jitter};
    EXPECT_EQ(passTimes(gate, display, 30).size(), 1800u);
  }
}

TEST(PassGate, ASlowDisplayRunsOnePassPerFrameWithoutBursts) {
  PassGate gate;
  Display display{30, 0.5};
  EXPECT_EQ(passTimes(gate, display, 10).size(), 300u);
}

TEST(PassGate, AfterAHiddenTabTheRateResumesWithoutCatchingUp) {
  for (const double hz : {60.0, 144.0}) {
    SCOPED_TRACE(hz);
    PassGate gate;
    Display display{hz, 0.3};
    EXPECT_NEAR(static_cast<double>(passTimes(gate, display, 1).size()), 60, 1);
    // A hidden tab gets no frames at all for five seconds.
    display.originMs += 5000;
    const std::vector<double> after = passTimes(gate, display, 2);
    EXPECT_NEAR(static_cast<double>(after.size()), 120, 1);
    ASSERT_GE(after.size(), 2u);
    EXPECT_GE(after[1] - after[0], PassGate::kPeriodMs - PassGate::kEarlyMs);
  }
}

TEST(PassGate, StandsStillWhileInactiveAndStartsAfreshAfter) {
  PassGate gate;
  EXPECT_TRUE(gate.passDue(0, true));
  EXPECT_FALSE(gate.passDue(5, true));
  for (double t = 16.7; t < 1000; t += 16.7) EXPECT_FALSE(gate.passDue(t, false));
  // The first active frame runs at once, and the timeline counts from it.
  EXPECT_TRUE(gate.passDue(1003, true));
  EXPECT_FALSE(gate.passDue(1003 + PassGate::kPeriodMs - PassGate::kEarlyMs - 0.1, true));
  EXPECT_TRUE(gate.passDue(1003 + PassGate::kPeriodMs - PassGate::kEarlyMs + 0.1, true));
}

}  // namespace
