#pragma once
// Which of a web page's frames run a pass. The browser calls the game once per
// frame it shows, at the display's rate (60, 75, 120, 144 Hz, ...); the game
// counts everything in passes of 60 Hz, so a frame runs a pass only when the
// next one on a 60 Hz timeline is due, and never more than one. A frame later
// than one period (the tab was hidden, the machine stalled) starts the
// timeline again from now instead of bursting to catch up.

namespace platform {

class PassGate {
 public:
  static constexpr double kPeriodMs = 1000.0 / 60.0;
  // A frame may come this much before its pass's time and still run it: a
  // 60 Hz display shows its frames a hair before or after each sixtieth, and
  // must not skip one for that. Less than half a 240 Hz frame.
  static constexpr double kEarlyMs = 2.0;

  // Whether the frame shown at nowMs (milliseconds, monotonic) runs a pass.
  // While the page is inactive (hidden, or the game does not have the
  // keyboard) no pass runs, and the first active frame starts a new timeline,
  // as the desktop game does when its window is active again.
  bool passDue(double nowMs, bool active);

 private:
  bool started_ = false;
  double start_ = 0;  // when the timeline began
  long passes_ = 0;   // passes run on it
};

}  // namespace platform
