#pragma once
// --split-server: a split timer told of the run as it goes, from the run's
// clock: the practice mode's when it is on (or any of its overlays), else
// one that follows the loop's passes.

#include "app/loop/main_loop.h"
#include "app/practice/run_clock.h"
#include "app/practice/split_timer.h"
#include "platform/os/split_server.h"

class SplitLink {
 public:
  SplitLink(const platform::ServerAddress& address, platform::LinkWatch::Say say, bool verbose);

  // After each pass of a run without the practice mode, which began in play or not.
  void afterPass(bool playBefore, const MainLoop& loop);
  // After each frame of the practice mode: its clock, as the picture of
  // pass `shownPass` shows it.
  void follow(const RunClock& clock, long shownPass);

 private:
  platform::SplitServer server_;
  int connection_ = 0;
  split_timer::Told told_;
  RunClock clock_;  // a run's without the practice mode
};
