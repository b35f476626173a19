/*
 * Blocks the caller until a deadline, then moves that deadline one period on. Both public waits
 * share waitWithSpin and differ in how much of the final stretch is yielded away instead of slept.
 * Unless the timeline restarts, a deadline is computed from the one before and not from the time
 * of waking, so late wake-ups do not add up.
 */
#include "platform/pure/frame_pacer.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
}

PacerClock PacerClock::steady() {
  return PacerClock{
      [] {
        return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                             std::chrono::steady_clock::now().time_since_epoch())
                                             .count());
      },
      [](std::int64_t ns) { std::this_thread::sleep_for(std::chrono::nanoseconds(ns)); },
      [] { std::this_thread::yield(); },
  };
}

FramePacer::FramePacer(int passesPerSecond, PacerClock clock, std::int64_t spinNs)
    : clock_(std::move(clock)),
      rate_(passesPerSecond > 0 ? passesPerSecond : 60),
      periodNs_(kNsPerSecond / rate_),
      periodRemainder_(kNsPerSecond % rate_),
      spinNs_(spinNs < 0 ? 0 : spinNs) {}

void FramePacer::startAt(std::int64_t now) {
  started_ = true;
  deadline_ = now;
  carry_ = 0;
  advance();
}

void FramePacer::advance() {
  deadline_ += periodNs_;
  carry_ += periodRemainder_;
  // At 60 passes a second the period is 16666666 ns, remainder 40. The carry reaches 40, 80, then
  // 60, so the second and third steps gain 1 ns and three steps make exactly 50000000 ns.
  if (carry_ >= rate_) {
    carry_ -= rate_;
    ++deadline_;
  }
}

void FramePacer::restart() {
  startAt(clock_.now());
}

void FramePacer::wait() {
  waitWithSpin(spinNs_);
}

void FramePacer::waitLoosely() {
  waitWithSpin(0);
}

void FramePacer::waitWithSpin(std::int64_t spinNs) {
  std::int64_t now = clock_.now();
  if (!started_ || now - deadline_ > periodNs_) {
    startAt(now);
    return;
  }
  while (now < deadline_) {
    const std::int64_t left = deadline_ - now;
    if (left > spinNs)
      clock_.sleepFor(left - spinNs);
    else
      clock_.yield();
    now = clock_.now();
  }
  advance();
}

}  // namespace platform
