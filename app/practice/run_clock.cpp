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

void RunClock::begin(long position) {
  *this = RunClock{};
  playStart = position;
}

void RunClock::leftPlay() {
  if (playStart >= 0 && total < 0) playStart = -1;
}

void RunClock::stagesBegun(const Game& game, long position) {
  // Before the first tick: the stage's start is the state play begins from.
  // A level may open stages 2 and 3 in one pass (its relay under its start
  // block): each stage passed begins on that pass.
  if (playStart < 0 || playStart >= position) return;
  for (int passed = std::max(stage() + 1, 2); passed <= stageOf(game); ++passed)
    splits[static_cast<std::size_t>(passed - 1)] = position - 1 - playStart;
}

bool RunClock::goalReached(const Game& game, long position) {
  // A landing sets the finished flag after the player's move, so the game
  // is still there on that pass (a fall or Escape ends it at once).
  if (!game.player.finished || stageOf(game) != 3 || total >= 0) return false;
  total = position - 1 - playStart;
  return true;
}

void RunClock::follow(bool playBefore, bool play, const Game* game, long position) {
  if (!playBefore && play) begin(position);
  if (!play || game == nullptr) {
    if (!play) leftPlay();
    return;
  }
  stagesBegun(*game, position);
  goalReached(*game, position);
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
