#include "platform/pure/frame_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using platform::FramePacer;
using platform::PacerClock;

constexpr std::int64_t kSecond = 1'000'000'000;

// A clock that only moves when the pacer sleeps or yields.
struct FakeClock {
  std::int64_t now = 0;
  std::int64_t yieldStep = 0;  // how far one spin step moves the clock
  int sleeps = 0;
  int yields = 0;
  std::int64_t longestSleep = 0;

  PacerClock clock() {
    return PacerClock{
        [this] { return now; },
        [this](std::int64_t ns) {
          EXPECT_GE(ns, 0);
          now += ns;
          ++sleeps;
          if (ns > longestSleep) longestSleep = ns;
        },
        [this] {
          now += yieldStep;
          ++yields;
        },
    };
  }
};

// Time of pass k on a timeline that started at `start`, rounded down.
std::int64_t passTime(std::int64_t start, std::int64_t k) {
  return start + k * kSecond / 60;
}

TEST(FramePacer, FirstWaitStartsTheTimelineWithoutWaiting) {
  FakeClock fake{.now = 5'000};
  FramePacer pacer(60, fake.clock(), 0);
  EXPECT_FALSE(pacer.started());
  pacer.wait();
  EXPECT_TRUE(pacer.started());
  EXPECT_EQ(fake.now, 5'000);
  EXPECT_EQ(fake.sleeps, 0);
  EXPECT_EQ(pacer.nextDeadline(), 5'000 + 16'666'666);
}

TEST(FramePacer, PassesLandOnExactSixtiethsWithoutDrift) {
  FakeClock fake{.now = 123'456'789};
  const std::int64_t start = fake.now;
  FramePacer pacer(60, fake.clock(), 0);
  pacer.wait();
  for (std::int64_t k = 1; k <= 10'000; ++k) {
    pacer.wait();
    ASSERT_EQ(fake.now, passTime(start, k)) << "pass " << k;
  }
  // 60 passes are exactly one second, and pass 10 000 is 10000/60 s in.
  EXPECT_EQ(passTime(start, 60) - start, kSecond);
  EXPECT_LE(fake.now - (start + 166'666'666'667), 0);
  EXPECT_GE(fake.now - (start + 166'666'666'667), -1);
}

TEST(FramePacer, SleepsForTheBulkAndSpinsTheLastStretch) {
  FakeClock fake{.yieldStep = 100'000};
  FramePacer pacer(60, fake.clock(), 1'000'000);
  pacer.wait();
  for (std::int64_t k = 1; k <= 120; ++k) {
    const std::int64_t due = pacer.nextDeadline();
    const int yieldsBefore = fake.yields;
    pacer.wait();
    ASSERT_GE(fake.now, due);
    ASSERT_LT(fake.now, due + fake.yieldStep);
    ASSERT_GT(fake.yields, yieldsBefore);
  }
  // No single sleep may reach into the spun last millisecond.
  EXPECT_LE(fake.longestSleep, 16'666'667 - 1'000'000);
  // Spin overshoot is not carried into the timeline.
  EXPECT_EQ(pacer.nextDeadline(), passTime(0, 121));
}

// A pass that shows nothing sleeps through to its deadline, and the passes
// after it are on the same timeline.
TEST(FramePacer, ALooseWaitSleepsWithoutSpinningOnTheSameTimeline) {
  FakeClock fake{.yieldStep = 100'000};
  FramePacer pacer(60, fake.clock(), 1'000'000);
  pacer.wait();
  for (std::int64_t k = 1; k <= 120; ++k) {
    const int yieldsBefore = fake.yields;
    if (k % 3 == 0) {
      pacer.wait();
    } else {
      pacer.waitLoosely();
      ASSERT_EQ(fake.yields, yieldsBefore) << "pass " << k << " spun";
    }
    ASSERT_EQ(fake.now, passTime(0, k)) << "pass " << k;
  }
}

TEST(FramePacer, ASlightlyLatePassKeepsTheTimeline) {
  FakeClock fake;
  FramePacer pacer(60, fake.clock(), 0);
  pacer.wait();
  pacer.wait();
  // Less than a period behind: go at once, and the next pass is still due on time.
  fake.now = passTime(0, 2) + 10'000'000;
  pacer.wait();
  EXPECT_EQ(fake.now, passTime(0, 2) + 10'000'000);
  EXPECT_EQ(pacer.nextDeadline(), passTime(0, 3));
  pacer.wait();
  EXPECT_EQ(fake.now, passTime(0, 3));
}

TEST(FramePacer, AStallRestartsTheTimelineWithoutABurst) {
  FakeClock fake;
  FramePacer pacer(60, fake.clock(), 0);
  for (int i = 0; i < 5; ++i) pacer.wait();
  const std::int64_t stallEnd = fake.now + 3 * kSecond;
  fake.now = stallEnd;

  pacer.wait();
  EXPECT_EQ(fake.now, stallEnd);  // the pass after the stall goes at once
  int passes = 1;
  while (true) {
    pacer.wait();
    if (fake.now > stallEnd + kSecond) break;
    ++passes;
    ASSERT_EQ(fake.now, passTime(stallEnd, passes - 1));
  }
  // One second after the stall holds 61 passes (both ends), not a catch-up of 180 more.
  EXPECT_EQ(passes, 61);
}

TEST(FramePacer, ExplicitRestartMovesTheNextPassToOnePeriodFromNow) {
  FakeClock fake;
  FramePacer pacer(60, fake.clock(), 0);
  pacer.wait();
  pacer.wait();
  fake.now += 5'000'000;  // e.g. some time spent waiting for focus
  const std::int64_t restartAt = fake.now;
  pacer.restart();
  EXPECT_EQ(pacer.nextDeadline(), restartAt + 16'666'666);
  for (std::int64_t k = 1; k <= 60; ++k) pacer.wait();
  EXPECT_EQ(fake.now, restartAt + kSecond);
}

TEST(FramePacer, OtherRatesAlsoAddUpToWholeSeconds) {
  for (int rate : {30, 59, 144}) {
    FakeClock fake;
    FramePacer pacer(rate, fake.clock(), 0);
    pacer.wait();
    for (int k = 1; k <= rate * 3; ++k) pacer.wait();
    EXPECT_EQ(fake.now, 3 * kSecond) << rate << " passes per second";
  }
}

}  // namespace
