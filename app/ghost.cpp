/*
 * Replays recorded inputs in a game of its own and draws that game's player faintly at a given
 * time. drawAt() has runTo() bring the game to the tick wanted, stepping forward, or first going
 * back to a keyframe.
 */
#include "app/ghost.h"

#include <string_view>

#include "play/tick.h"

namespace {

// Lets the game tick as usual while nothing is drawn.
class NoCanvas final : public platform::Canvas {
 public:
  void image(int, int, int, bool) override {}
  void box(int, int, int, int, platform::Colour, bool) override {}
  void text(int, int, std::string_view, platform::Colour, platform::Font) override {}
};

}  // namespace

Ghost::Ghost(const images::Table& images, std::vector<platform::PassInput> inputs)
    : images_(images), inputs_(std::move(inputs)), game_(makeGame(images)) {
  // Keyframe 0 is the untouched start, so there is one to go back to from the first call on.
  keyframes_.push_back(game_);
}

void Ghost::runTo(long ticks) {
  if (ticks < ticks_) {
    // Back to the nearest keyframe: a rewind or a load took the player back.
    const long key = std::min(ticks / kKeyEvery, static_cast<long>(keyframes_.size()) - 1);
    game_ = keyframes_[static_cast<std::size_t>(key)];
    ticks_ = key * kKeyEvery;
    over_ = false;
  }
  NoCanvas nowhere;
  while (ticks_ < ticks && !over_) {
    if (ticks_ >= length()) {
      over_ = true;
      break;
    }
    over_ = play::tick(game_, inputs_[static_cast<std::size_t>(ticks_)], nowhere);
    ++ticks_;
    // Ticks replayed after going back add no second copy: keyframe n must be the game at tick n *
    // kKeyEvery.
    if (ticks_ % kKeyEvery == 0 && static_cast<std::size_t>(ticks_ / kKeyEvery) == keyframes_.size())
      keyframes_.push_back(game_);
  }
}

void Ghost::drawAt(long time, platform::Canvas& canvas) {
  if (time < 0) return;
  runTo(time + 1);
  if (over_ || ticks_ < time + 1) return;
  const Player& player = game_.player;
  canvas.faintImage(player.x - player.width / 2, player.y - player.height / 2, player.image);
}
