#pragma once
// The frame loop: one pass per displayed frame, switching between the title
// screen and play.

#include <optional>

#include "game/game.h"
#include "game/images.h"
#include "game/texts.h"
#include "platform/canvas.h"
#include "platform/host.h"
#include "platform/input.h"

enum class Mode { Title, Play };

class MainLoop {
 public:
  // Starts on the title screen with a Game that is never ticked: Enter on the
  // title replaces it before play begins. Draws on canvas (the host's own, or
  // one that notes the drawing), takes each pass's input from input, and
  // shows the title and the help in the words of `words`.
  MainLoop(platform::Host& host, platform::Canvas& canvas, platform::InputSource& input,
           const images::Table& images, const texts::Table& words);

  // One pass. false when presenting, the window's events or the input failed
  // (the window was closed, the script is over): the loop is over and
  // nothing of the pass ran.
  bool runPass();
  // What the first pass draws: the title, in the font the game starts with.
  // A window prepares it while it opens.
  static void drawFirstPass(platform::Canvas& canvas, const texts::Table& words);

  Mode mode() const { return mode_; }
  // The current play-through; none between the end of play and Enter.
  const std::optional<Game>& game() const { return game_; }
  // The input the last pass ran with.
  const platform::PassInput& input() const { return input_; }

 private:
  platform::Host& host_;
  platform::Canvas& canvas_;
  platform::InputSource& source_;
  images::Table images_;
  texts::Table words_;
  Mode mode_ = Mode::Title;
  std::optional<Game> game_;
  platform::PassInput input_;
  platform::Font font_;  // the default font's size and thickness, which the title changes
};
