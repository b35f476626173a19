#pragma once
// The personal best's run beside the player's: a Game of its own, fed the
// best run's inputs from its first pass of play, drawn faintly over the
// picture. It never touches the player's game.

#include <cstdint>
#include <vector>

#include "app/scripts/script.h"
#include "game/game.h"
#include "game/images.h"
#include "platform/canvas.h"
#include "platform/input.h"

class Ghost {
 public:
  // `play`: the best run's inputs from its first pass of play to its goal,
  // equal passes in one line.
  Ghost(const images::Table& images, std::vector<script::Line> play, const Level& level = originalLevel());

  // Its player where its pass `time` of play (0: the first) drew it, as
  // faintly; nothing once its run is over.
  void drawAt(long time, platform::Canvas& canvas);
  // How many passes its run has.
  std::int64_t length() const { return ends_.empty() ? 0 : ends_.back(); }

 private:
  static constexpr long kKeyEvery = 60;
  // Ticks the ghost's game until `ticks` passes have run, noting where the
  // last one drew the player.
  void runTo(long ticks);
  const platform::PassInput& inputAt(long pass) const;

  images::Table images_;
  std::vector<script::Line> play_;
  std::vector<std::int64_t> ends_;  // the pass after each line's last
  Game game_;
  long ticks_ = 0;
  bool over_ = false;
  struct Drawn {
    int x = 0, y = 0, handle = -1;
  } player_;                     // where the last tick drew the player
  std::vector<Game> keyframes_;  // before every kKeyEvery-th tick, for going back
};
