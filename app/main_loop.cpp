#include "app/main_loop.h"

#include "app/title.h"
#include "play/tick.h"

MainLoop::MainLoop(platform::Host& host, platform::Canvas& canvas, platform::InputSource& input,
                   const images::Table& images, const texts::Table& words)
    : host_(host), canvas_(canvas), source_(input), images_(images), words_(words), game_(makeGame(images)) {}

bool MainLoop::runPass() {
  if (!host_.present()) return false;
  if (!host_.pumpEvents()) return false;
  host_.clear();
  if (!source_.next(input_)) return false;

  const bool enter = input_.held(platform::kBitEnter);
  if (mode_ == Mode::Play) {
    if (play::tick(*game_, input_, canvas_, words_)) {
      mode_ = Mode::Title;
      game_.reset();
    }
  } else {
    drawTitle(canvas_, font_, words_);
    if (enter) game_ = makeGame(images_);
  }

  // Enter is looked at a second time, in the same pass's input: on the pass
  // that ends play there is no Game, so the title shows at least once.
  if (enter && game_) mode_ = Mode::Play;
  return true;
}

void MainLoop::drawFirstPass(platform::Canvas& canvas, const texts::Table& words) {
  platform::Font font;
  drawTitle(canvas, font, words);
}
