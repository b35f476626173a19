#pragma once
// The frame loop: one pass per displayed frame, switching between the title
// screen and play.

#include <optional>
#include <tuple>

#include "game/fields.h"
#include "game/game.h"
#include "game/images.h"
#include "game/texts.h"
#include "platform/canvas.h"
#include "platform/host.h"
#include "platform/input.h"

// The font is the platform's record: its list is kept here, beside the one
// record that holds it.
template <>
struct record::Fields<platform::Font> {
  static constexpr auto list() {
    return std::tuple(record::field("size", &platform::Font::size),
                      record::field("thickness", &platform::Font::thickness));
  }
};
static_assert(record::listsEachMemberOnce<platform::Font>());

enum class Mode { Title, Play };

// Everything that decides what the next pass does and draws: a save state.
// A copy of it, restored, plays on exactly as the original would.
struct LoopState {
  Mode mode = Mode::Title;
  std::optional<Game> game;
  platform::Font font;  // the default font's size and thickness, which the title changes
  long pass = 0;        // passes run so far: the number of the next one

  bool operator==(const LoopState&) const = default;

  // A trace line is the state after a pass, in this order: the pass's own
  // number (one less than `pass` then), the mode (1 on the title, 0 in
  // play), the game (null when there is none). The font shows in the
  // line's draws.
  static constexpr auto fields() {
    using namespace record;
    return std::tuple(field("pass", &LoopState::pass), field("mode", &LoopState::mode),
                      field("game", &LoopState::game), untraced("font", &LoopState::font));
  }
};
static_assert(record::listsEachMemberOnce<LoopState>());

class MainLoop {
 public:
  // Starts on the title screen with a Game that is never ticked: Enter on the
  // title replaces it before play begins. Draws on canvas (the host's own, or
  // one that notes the drawing), takes each pass's input from input, and
  // shows the title and the help in the words of `words`. Each play-through
  // is of `level`.
  MainLoop(platform::Host& host, platform::Canvas& canvas, platform::InputSource& input,
           const images::Table& images, const texts::Table& words, const Level& level = originalLevel());

  // One pass. false when presenting, the window's events or the input failed
  // (the window was closed, the script is over): the loop is over and
  // nothing of the pass ran.
  bool runPass();
  // The pass itself, after the frame's presenting and events: the title or a
  // tick with this input, drawn on `canvas`.
  void step(const platform::PassInput& input, platform::Canvas& canvas);
  // What the first pass draws: the title, in the font the game starts with.
  // A window prepares it while it opens.
  static void drawFirstPass(platform::Canvas& canvas, const texts::Table& words);

  Mode mode() const { return state_.mode; }
  // The current play-through; none between the end of play and Enter.
  const std::optional<Game>& game() const { return state_.game; }
  // Passes run so far.
  long passes() const { return state_.pass; }
  const LoopState& state() const { return state_; }
  void restore(const LoopState& state) { state_ = state; }
  // What a fresh play-through is built from.
  const images::Table& images() const { return images_; }
  const Level& level() const { return level_; }
  const texts::Table& words() const { return words_; }
  // The input the last pass ran with.
  const platform::PassInput& input() const { return input_; }

 private:
  platform::Host& host_;
  platform::Canvas& canvas_;
  platform::InputSource& source_;
  images::Table images_;
  Level level_;
  texts::Table words_;
  LoopState state_;
  platform::PassInput input_;
};
