// An hour of random play in each stage (216 000 passes at 60 per second),
// with the game's invariants checked after every tick.

#include <gtest/gtest.h>

#include <random>

#include "app/loop/main_loop.h"
#include "app/scripts/script_stream.h"
#include "game/game.h"
#include "tests/support/headless_loop.h"

namespace {

using namespace original_blocks;  // the original level's blocks by their place

constexpr long kRandomPasses = 216000;

std::vector<platform::PassInput> expand(const std::vector<script::Line>& lines) {
  std::vector<platform::PassInput> passes;
  for (const auto& line : lines) passes.insert(passes.end(), line.passes, line.input);
  return passes;
}

// Plays a prefix (from the title into the stage), then random input; when a
// play-through ends the prefix is played again.
class SoakInput : public platform::InputSource {
 public:
  SoakInput(std::vector<platform::PassInput> prefix, unsigned seed)
      : prefix_(std::move(prefix)), random_(seed) {}

  bool next(platform::PassInput& input) override {
    if (at_ < prefix_.size()) {
      input = prefix_[at_++];
      return true;
    }
    if (randomLeft_ == 0) return false;
    --randomLeft_;
    if (hold_ == 0) pick();
    --hold_;
    input = current_;
    return true;
  }
  void restart() { at_ = 0; }
  bool inPrefix() const { return at_ < prefix_.size(); }

 private:
  void pick() {
    // Walking, jumping, clicking and clearing, held as long as a person would;
    // never Escape, so the stage lasts.
    static constexpr std::uint8_t kKeys[] = {0,
                                             platform::kBitA,
                                             platform::kBitD,
                                             platform::kBitW,
                                             platform::kBitSpace,
                                             platform::kBitQ,
                                             platform::kBitA | platform::kBitW,
                                             platform::kBitD | platform::kBitSpace,
                                             platform::kBitA | platform::kBitD,
                                             platform::kBitEnter};
    current_.keys = kKeys[random_() % std::size(kKeys)];
    current_.mouseX = static_cast<int>(random_() % 900) - 130;
    current_.mouseY = static_cast<int>(random_() % 740) - 130;
    current_.buttons = static_cast<std::uint8_t>(random_() % 8);
    hold_ = 1 + static_cast<int>(random_() % 40);
  }

  std::vector<platform::PassInput> prefix_;
  std::size_t at_ = 0;
  std::mt19937 random_;
  long randomLeft_ = kRandomPasses;
  platform::PassInput current_;
  int hold_ = 0;
};

// The first pass of clear.txt on which the stage is open.
long stageOpens(int stage) {
  std::vector<script::Line> lines;
  std::string error;
  EXPECT_TRUE(script::load(std::string(NUPUREO_REPLAYS) + "/clear.txt", lines, error)) << error;
  script::Playback input(lines);
  testing_support::HeadlessLoop run(input);
  EXPECT_TRUE(run.started()) << run.error();
  long found = -1;
  for (long pass = 0; found < 0 && run.loop().runPass(); ++pass) {
    const std::optional<Game>& game = run.loop().game();
    if (run.loop().mode() != Mode::Play || !game) continue;
    if ((stage == 1) || (stage == 2 && !game->special(kRelay).hidden) ||
        (stage == 3 && !game->special(kGoal).hidden))
      found = pass;
  }
  return found;
}

// What must hold after every tick, whatever the player does. A ball is held
// to the screen once it has wasActive: it was active when the tick began.
void checkInvariants(const Game& game, std::vector<bool>& wasActive, long pass) {
  SCOPED_TRACE(pass);
  const Cursor& cursor = game.cursor;
  ASSERT_TRUE(cursor.width / 2 <= cursor.x && cursor.x <= 640 - cursor.width / 2) << cursor.x;
  ASSERT_TRUE(cursor.height / 2 <= cursor.y && cursor.y <= 480 - cursor.height / 2) << cursor.y;
  ASSERT_TRUE(0 <= cursor.charge && cursor.charge <= 100) << cursor.charge;
  ASSERT_EQ(cursor.chargeBar, cursor.charge);
  ASSERT_GE(game.player.jumpTimer, -11);
  for (int i = 0; i < kBallCount; ++i) {
    const Ball& ball = game.balls[i];
    if (wasActive[i]) {
      ASSERT_TRUE(ball.width / 2 <= ball.x && ball.x <= 640 - ball.width / 2)
          << "ball " << i << " x " << ball.x;
      ASSERT_TRUE(ball.height / 2 <= ball.y && ball.y <= 480 - ball.height / 2)
          << "ball " << i << " y " << ball.y;
    }
    wasActive[i] = wasActive[i] || !ball.inactive;
  }
}

class RandomPlay : public ::testing::TestWithParam<int> {};

TEST_P(RandomPlay, AnHourInTheStageKeepsEveryInvariant) {
  const int stage = GetParam();
  const long opens = stageOpens(stage);
  ASSERT_GE(opens, 0) << "clear.txt never opens stage " << stage;

  std::vector<script::Line> lines;
  std::string error;
  ASSERT_TRUE(script::load(std::string(NUPUREO_REPLAYS) + "/clear.txt", lines, error)) << error;
  std::vector<platform::PassInput> prefix = expand(lines);
  prefix.resize(opens + 1);
  SoakInput input(prefix, 1000 + stage);
  testing_support::HeadlessLoop run(input);
  ASSERT_TRUE(run.started()) << run.error();
  MainLoop& loop = run.loop();

  std::vector<bool> wasActive(kBallCount, false);
  long restarts = 0, inStage = 0;
  for (long pass = 0;; ++pass) {
    const bool ticks = loop.mode() == Mode::Play;  // a title pass builds a Game but does not tick it
    if (!loop.runPass()) break;
    if (!ticks) continue;
    if (!loop.game() || loop.mode() != Mode::Play) {
      // Play ended: play the way back into the stage.
      if (!input.inPrefix()) {
        input.restart();
        ++restarts;
        wasActive.assign(kBallCount, false);
      }
      continue;
    }
    if (!input.inPrefix()) ++inStage;
    checkInvariants(*loop.game(), wasActive, pass);
    if (HasFatalFailure()) break;
  }
  RecordProperty("restarts", static_cast<int>(restarts));
  EXPECT_GT(inStage, kRandomPasses / 2);
}

INSTANTIATE_TEST_SUITE_P(Stages, RandomPlay, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Stage" + std::to_string(info.param); });

}  // namespace
