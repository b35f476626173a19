#include "app/practice/run_clock.h"

#include <algorithm>
#include <cstdio>

int stageOf(const Game& game) {
  if (!game.special(kGoal).hidden) return 3;
  if (!game.special(kRelay).hidden) return 2;
  return 1;
}

int RunClock::stage() const {
  if (playStart < 0) return 0;
  return splits[2] >= 0 ? 3 : splits[1] >= 0 ? 2 : 1;
}

long RunClock::at(long pass) const {
  if (playStart < 0) return 0;
  // The pass Enter is pressed on shows the title: play has not begun.
  return total >= 0 ? total : std::max(pass - playStart, 0L);
}

std::string speedText(int framesPerPass) {
  char text[16];
  std::snprintf(text, sizeof text, "%g %%", 100.0 / framesPerPass);
  return text;
}
