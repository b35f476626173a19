#pragma once
// A fixed timeline of passes at a steady rate. The game counts everything in
// passes, so each pass is due exactly one period after the one before; the
// remainder of the division is carried so that no time is lost over a run.

#include <cstdint>
#include <functional>

namespace platform {

// Where the pacer gets its time from; tests put in a fake clock.
struct PacerClock {
  std::function<std::int64_t()> now;           // nanoseconds, monotonic
  std::function<void(std::int64_t)> sleepFor;  // nanoseconds
  std::function<void()> yield;                 // a short pause while spinning

  static PacerClock steady();
};

class FramePacer {
 public:
  // A sleep may overrun by a fraction of a millisecond; the last stretch is
  // yielded away instead. Kept short: every microsecond of it is CPU time.
  static constexpr std::int64_t kDefaultSpinNs = 100'000;

  explicit FramePacer(int passesPerSecond = 60, PacerClock clock = PacerClock::steady(),
                      std::int64_t spinNs = kDefaultSpinNs);

  // Blocks until the next pass is due. The first call starts the timeline and
  // returns at once. A deadline more than one period in the past (a slow pass,
  // a stall) restarts the timeline from now instead of bursting to catch up.
  void wait();
  // The same without the final spin, for a pass that shows nothing: a sleep's
  // overrun of a fraction of a millisecond delays no picture, and the
  // timeline stays exact, while spinning every pass would cost more than all
  // the pass's own work.
  void waitLoosely();
  // Starts the timeline again from now: the next pass is due one period later.
  void restart();

  bool started() const { return started_; }
  // When the next pass is due, on the clock's scale.
  std::int64_t nextDeadline() const { return deadline_; }
  std::int64_t periodNs() const { return periodNs_; }

 private:
  void waitWithSpin(std::int64_t spinNs);
  void startAt(std::int64_t now);
  void advance();

  PacerClock clock_;
  std::int64_t rate_;
  std::int64_t periodNs_;
  std::int64_t periodRemainder_;  // 1e9 % rate, carried in units of 1/rate ns
  std::int64_t spinNs_;
  bool started_ = false;
  std::int64_t deadline_ = 0;
  std::int64_t carry_ = 0;
};

}  // namespace platform
