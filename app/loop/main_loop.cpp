#include "app/loop/main_loop.h"

#include "app/loop/title.h"
#include "play/tick.h"

MainLoop::MainLoop(platform::Host& host, platform::Canvas& canvas, platform::InputSource& input,
                   const images::Table& images, const texts::Table& words, const Level& level)
    : host_(host), canvas_(canvas), source_(input), images_(images), level_(level), words_(words) {
  state_.game = makeGame(images, level);
}

bool MainLoop::runPass() {
  if (!host_.present()) return false;
  if (!host_.pumpEvents()) return false;
  host_.clear();
  if (!source_.next(input_)) return false;
  step(input_, canvas_);
  return true;
}

void MainLoop::step(const platform::PassInput& input, platform::Canvas& canvas) {
  input_ = input;
  LoopState& s = state_;
  const bool enter = input.held(platform::kBitEnter);
  if (s.mode == Mode::Play) {
    if (play::tick(*s.game, input, canvas, words_)) {
      s.mode = Mode::Title;
      s.game.reset();
    }
  } else {
    drawTitle(canvas, s.font, words_);
    if (enter) s.game = makeGame(images_, level_);
  }

  // Enter is looked at a second time, in the same pass's input: on the pass
  // that ends play there is no Game, so the title shows at least once.
  if (enter && s.game) s.mode = Mode::Play;
  ++s.pass;
}

void MainLoop::drawFirstPass(platform::Canvas& canvas, const texts::Table& words) {
  platform::Font font;
  drawTitle(canvas, font, words);
}
