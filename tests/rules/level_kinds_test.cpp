// A level's rules come from its blocks' kinds and groups, wherever a block
// stands in the list: one small level for each rule that depends on them.

#include <gtest/gtest.h>

#include <random>

#include "game/game.h"
#include "play/tick.h"
#include "rules/collisions.h"
#include "tests/support/sim.h"

namespace {

// The player (30x30), the specials and the balls far from the blocks the
// test places; no red balls.
Level far() {
  Level level;
  level.name = "test";
  level.player = {1000, -500};
  level.start = {1100, -500};
  level.relay = {1100, -400};
  level.goal = {1100, -300};
  level.blueBall = {1200, -500};
  level.blueSpeed = {5, 5};
  return level;
}

Game gameOf(const Level& level) {
  return makeGame(testing_support::testImages(), level);
}

// Stands the player on a block 40 or 20 high whose top is at `top`.
void standOn(Game& game, int x, int top) {
  game.player.x = x;
  game.player.y = top - 15 + 1;
  game.player.onGround = true;
}

TEST(LevelKinds, ALightBlueLandingShowsTheBlocksOfStagesTwoAndOneTwoOnly) {
  Level level = far();
  level.blocks.push({BlockKind::Pale, 100, 100, StageGroup::One});
  level.blocks.push({BlockKind::Pale, 200, 100, StageGroup::Two});
  level.blocks.push({BlockKind::LightBlue, 300, 300, StageGroup::One});  // not at the original's place
  level.blocks.push({BlockKind::Pale, 400, 100, StageGroup::OneTwo});
  Game game = gameOf(level);
  for (Block& block : game.blocks)
    if (block.kind != BlockKind::LightBlue) block.hidden = true;
  standOn(game, 300, 290);  // light-blue: 80x20, top 290
  collidePlayerWithBlocks(game);
  EXPECT_TRUE(game.blocks[0].hidden) << "stage 1's block stays hidden";
  EXPECT_FALSE(game.blocks[1].hidden);
  EXPECT_FALSE(game.blocks[3].hidden);
  EXPECT_TRUE(game.player.onGround);
}

TEST(LevelKinds, EachKindHoldsThePlayerAsItsImageDoes) {
  const struct {
    BlockKind kind;
    int top;        // of the block at (300, 300)
    bool onGround;  // after one pass of the player standing on it
    bool putBelow;  // the player is put below the block
  } cases[] = {
      {BlockKind::Pale, 280, true, false},      {BlockKind::Floor, 290, true, false},
      {BlockKind::LightBlue, 290, true, false}, {BlockKind::Arrow, 288, false, false},
      {BlockKind::Grey, 290, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Level level = far();
    level.blocks.push({c.kind, 300, 300, StageGroup::One});
    Game game = gameOf(level);
    standOn(game, 300, c.top);
    collidePlayerWithBlocks(game);
    EXPECT_EQ(game.player.onGround, c.onGround);
    EXPECT_EQ(game.player.y > 300, c.putBelow) << game.player.y;
  }
}

TEST(LevelKinds, TheBlueBallBreaksPaleAndGreyPassesLightBlueAndBouncesOffTheRest) {
  const struct {
    BlockKind kind;
    int top;  // of the block at (300, 300)
    bool broken, bounced;
  } cases[] = {
      {BlockKind::Pale, 280, true, true},        {BlockKind::Grey, 290, true, true},
      {BlockKind::Floor, 290, false, true},      {BlockKind::Arrow, 288, false, true},
      {BlockKind::LightBlue, 290, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Level level = far();
    level.blocks.push({c.kind, 300, 300, StageGroup::One});
    Game game = gameOf(level);
    Ball& ball = game.blueBall();
    ball.inactive = false;
    ball.x = 300;
    ball.y = c.top - 3;  // its bottom (6 below) inside the block's top, its top above it
    ball.vx = 0;
    ball.vy = 5;
    collideBlueBallWithBlocks(game);
    EXPECT_EQ(game.blocks[0].hidden, c.broken);
    EXPECT_EQ(ball.vy == -5, c.bounced);
  }
}

// Lands the player on the start block from above and runs passes until the
// stage changes; the passes it took and the game then.
struct Landed {
  int passes = 0;
  Game game;
};
Landed landOnStart(const Level& level) {
  Landed landed{0, gameOf(level)};
  Game& game = landed.game;
  game.player.x = level.start.x;
  game.player.y = level.start.y - 60;
  testing_support::CanvasLog canvas;
  for (; landed.passes < 120 && game.special(kRelay).hidden; ++landed.passes)
    play::tick(game, platform::PassInput{}, canvas, texts::kJapanese);
  return landed;
}

TEST(LevelKinds, ARelayUnderTheStartBlockOpensStageThreeInTheSamePass) {
  Level level = far();
  level.start = {300, 300};
  level.relay = {300, 300};
  level.goal = {500, 100};
  const Landed landed = landOnStart(level);
  ASSERT_FALSE(landed.game.special(kRelay).hidden) << "stage 2 never opened";
  EXPECT_FALSE(landed.game.special(kGoal).hidden) << "stage 3 opened in the same pass";
  EXPECT_TRUE(landed.game.special(kStart).hidden);
}

TEST(LevelKinds, StageThreeWakesAsManyRedBallsAsTheLevelHasWithItsSpeed) {
  for (const int reds : {0, 1, kMostRedBalls}) {
    SCOPED_TRACE(reds);
    Level level = far();
    level.start = {300, 300};
    level.relay = {300, 300};
    level.redWake = {-3, 7};
    for (int i = 0; i < reds; ++i) level.redBalls.push({10 * i, 20});
    const Landed landed = landOnStart(level);
    const Game& game = landed.game;
    ASSERT_FALSE(game.special(kGoal).hidden);
    EXPECT_EQ(game.balls.size(), 1 + reds);
    EXPECT_TRUE(game.blueBall().inactive);
    for (int j = kFirstRedBall; j < game.balls.size(); ++j) {
      EXPECT_FALSE(game.balls[j].inactive) << j;
      EXPECT_EQ(game.balls[j].vx, -3) << j;
    }
  }
}

TEST(LevelKinds, StageTwoHidesStageOnesGroupAndShowsTheOthers) {
  Level level = far();
  level.start = {300, 300};
  level.relay = {600, 100};
  for (const StageGroup group : {StageGroup::One, StageGroup::Two, StageGroup::OneTwo})
    level.blocks.push({BlockKind::Pale, 100 + 50 * static_cast<int>(group), -200, group});
  const Game fresh = gameOf(level);
  EXPECT_FALSE(fresh.blocks[0].hidden);
  EXPECT_TRUE(fresh.blocks[1].hidden);
  EXPECT_FALSE(fresh.blocks[2].hidden);
  const Landed landed = landOnStart(level);
  ASSERT_FALSE(landed.game.special(kRelay).hidden);
  EXPECT_TRUE(landed.game.blocks[0].hidden);
  EXPECT_FALSE(landed.game.blocks[1].hidden);
  EXPECT_FALSE(landed.game.blocks[2].hidden);
  EXPECT_FALSE(landed.game.blueBall().inactive);
}

// Random levels of every size under random play: the same input gives the
// same game, and nothing runs past a level's lists.
TEST(LevelKinds, AnyLevelPlaysTheSameTwiceWithinItsLists) {
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    Level level = far();
    const auto at = [&] { return std::uniform_int_distribution<int>(-100, 740)(random); };
    level.player = {at(), at() / 2};
    level.start = {at(), at()};
    level.relay = {at(), at()};
    level.goal = {at(), at()};
    level.blueBall = {at(), at()};
    const int blocks = round == 0 ? kMostLevelBlocks : static_cast<int>(random() % (kMostLevelBlocks + 1));
    for (int i = 0; i < blocks; ++i)
      level.blocks.push(
          {static_cast<BlockKind>(random() % 5), at(), at(), static_cast<StageGroup>(random() % 3)});
    const int reds = round == 1 ? kMostRedBalls : static_cast<int>(random() % (kMostRedBalls + 1));
    for (int i = 0; i < reds; ++i) level.redBalls.push({at(), at()});
    Game a = gameOf(level), b = gameOf(level);
    testing_support::CanvasLog canvas;
    std::mt19937 keys(static_cast<unsigned>(round));
    for (int pass = 0; pass < 600; ++pass) {
      platform::PassInput input;
      input.keys = static_cast<std::uint8_t>(keys() & 0x7f & ~platform::kBitEscape);
      input.mouseX = static_cast<int>(keys() % 640);
      input.mouseY = static_cast<int>(keys() % 480);
      input.buttons = keys() % 8 == 0 ? 1 : 0;
      play::tick(a, input, canvas, texts::kJapanese);
      play::tick(b, input, canvas, texts::kJapanese);
      ASSERT_TRUE(a == b) << "round " << round << " pass " << pass;
      canvas.calls.clear();
    }
    EXPECT_EQ(a.blocks.size(), blocks);
    EXPECT_EQ(a.balls.size(), 1 + reds);
  }
}

}  // namespace
