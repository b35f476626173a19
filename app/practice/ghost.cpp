/*
 * Replays a stored run of inputs in a game of its own and draws that game's player faintly at the
 * pass asked for. drawAt() has runTo() tick the game to just after that pass, while a throwaway
 * canvas catches where the last tick drew the player. Going back restores a saved copy of the game
 * and ticks forward from there.
 */
#include "app/practice/ghost.h"

#include <algorithm>
#include <string_view>

#include "play/tick.h"

namespace {

// Notes where a tick draws the player: its first image.
class PlayerDrawn final : public platform::Canvas {
 public:
  int x = 0, y = 0, handle = -1;
  void image(int atX, int atY, int image, bool) override {
    if (handle >= 0) return;
    x = atX;
    y = atY;
    handle = image;
  }
  void box(int, int, int, int, platform::Colour, bool) override {}
  void text(int, int, std::string_view, platform::Colour, platform::Font) override {}
};

}  // namespace

Ghost::Ghost(const images::Table& images, std::vector<script::Line> play, const Level& level)
    : images_(images), play_(std::move(play)), game_(makeGame(images, level)) {
  std::int64_t end = 0;
  for (const script::Line& line : play_) ends_.push_back(end += line.passes);
  keyframes_.push_back(game_);
}

const platform::PassInput& Ghost::inputAt(long pass) const {
  const auto line = std::upper_bound(ends_.begin(), ends_.end(), std::int64_t{pass});
  return play_[static_cast<std::size_t>(line - ends_.begin())].input;
}

void Ghost::runTo(long ticks) {
  if (ticks == ticks_ && player_.handle >= 0) return;
  if (ticks <= ticks_) {
    // Back to a keyframe before the pass: a rewind or a load took the player
    // back, and the pass is run again for where it drew.
    const long key = std::min((ticks - 1) / kKeyEvery, static_cast<long>(keyframes_.size()) - 1);
    game_ = keyframes_[static_cast<std::size_t>(key)];
    // Keyframe 1 holds the game after 60 ticks, so a call for 61 resumes there while one for 60
    // starts from keyframe 0: at least one tick must run to fill player_.
    ticks_ = key * kKeyEvery;
    over_ = false;
    player_ = {};
  }
  while (ticks_ < ticks && !over_) {
    if (ticks_ >= length()) {
      over_ = true;
      player_ = {};
      break;
    }
    PlayerDrawn drawn;
    over_ = play::tick(game_, inputAt(ticks_), drawn);
    player_ = {drawn.x, drawn.y, drawn.handle};
    ++ticks_;
    if (ticks_ % kKeyEvery == 0 && static_cast<std::size_t>(ticks_ / kKeyEvery) == keyframes_.size())
      keyframes_.push_back(game_);
  }
}

void Ghost::drawAt(long time, platform::Canvas& canvas) {
  if (time < 0) return;
  runTo(time + 1);
  if (ticks_ != time + 1 || player_.handle < 0) return;
  canvas.faintImage(player_.x, player_.y, player_.handle);
}
