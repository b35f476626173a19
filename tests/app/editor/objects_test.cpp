// What the editor points at: each object's size from its image, its
// rectangle, what a click or a box hits, what each stage shows (against the
// game's own stage rules), and the grid.

#include "app/editor/objects.h"

#include <gtest/gtest.h>

#include "game/game.h"
#include "play/tick.h"
#include "tests/app/editor/fixture.h"

namespace {

using editor::ObjectKind;
using editor::ObjectRef;
using editor_fixture::single;

TEST(EditorObjects, EachThingTakesTheSizeOfItsOwnImage) {
  // Every image a size of its own, so that a thing given another's shows.
  images::Table table;
  for (int id = 0; id < images::kCount; ++id) table[id] = platform::Bitmap{id, 10 + id, 100 + id};
  const auto of = [&](images::Id id) { return editor::Extent{10 + id, 100 + id}; };
  const editor::ObjectSizes sizes = editor::sizesFrom(table);
  EXPECT_EQ(sizes.blocks[static_cast<int>(BlockKind::Pale)], of(images::kPaleBlock));
  EXPECT_EQ(sizes.blocks[static_cast<int>(BlockKind::Floor)], of(images::kFloor));
  EXPECT_EQ(sizes.blocks[static_cast<int>(BlockKind::LightBlue)], of(images::kLightBlue));
  EXPECT_EQ(sizes.blocks[static_cast<int>(BlockKind::Arrow)], of(images::kArrowBar));
  EXPECT_EQ(sizes.blocks[static_cast<int>(BlockKind::Grey)], of(images::kGrey));
  EXPECT_EQ(sizes.player, of(images::kPlayer));
  EXPECT_EQ(sizes.start, of(images::kRed));
  EXPECT_EQ(sizes.relay, of(images::kRed));
  EXPECT_EQ(sizes.goal, of(images::kYellow));
  EXPECT_EQ(sizes.blueBall, of(images::kBlueBall));
  EXPECT_EQ(sizes.redBall, of(images::kRedBall));
}

TEST(EditorObjects, AnImageCoversWhatTheGameDrawsCentredOnItsPlace) {
  Level level = editor_fixture::small();
  level.blocks.push({BlockKind::Arrow, 100, 50, StageGroup::One});  // 320 x 25: an odd height
  const editor::ObjectSizes sizes = editor_fixture::sizes();
  EXPECT_EQ(editor::rectOf(level, sizes, ObjectRef::block(3)), (editor::Rect{-60, 38, 260, 63}));
  EXPECT_EQ(editor::rectOf(level, sizes, single(ObjectKind::Player)), (editor::Rect{305, 185, 335, 215}));
  EXPECT_EQ(editor::rectOf(level, sizes, ObjectRef::redBall(1)), (editor::Rect{194, 24, 206, 36}));
  // A box dragged either way covers both corners' pixels.
  EXPECT_EQ(editor::Rect::spanning({10, 20}, {5, 2}), (editor::Rect{5, 2, 11, 21}));
}

// Everything stacked on one place, and a block of stage 2 beside it.
Level stacked() {
  Level level = editor_fixture::small();
  level.blocks = {};
  level.redBalls = {};
  level.player = level.start = level.blueBall = {200, 200};
  level.blocks.push({BlockKind::Pale, 200, 200, StageGroup::One});  // 40 x 40: x 180 to 219
  level.blocks.push({BlockKind::Pale, 205, 200, StageGroup::Two});  // x 185 to 224
  level.redBalls.push({200, 200});
  return level;
}

TEST(EditorObjects, AClickHitsTheTopmostObjectTheStageShows) {
  const Level level = stacked();
  const struct {
    LevelPoint at;
    int stage;
    std::optional<ObjectRef> hit;
  } cases[] = {
      {{200, 200}, editor::kEveryStage, ObjectRef::redBall(0)},  // balls are drawn last
      {{200, 200}, 3, ObjectRef::redBall(0)},
      {{200, 200}, 2, single(ObjectKind::BlueBall)},  // the red ones wake in stage 3 only
      {{200, 200}, 1, ObjectRef::block(0)},           // no ball is awake; block 1 is stage 2's
      {{219, 200}, 1, ObjectRef::block(0)},
      {{220, 200}, 1, std::nullopt},  // past block 0's right edge; block 1 hidden
      {{220, 200}, 2, ObjectRef::block(1)},
      {{225, 200}, 2, std::nullopt},
      {{214, 214}, 3, single(ObjectKind::Player)},  // stage 3 hides the blocks and the start block
      {{216, 216}, 3, std::nullopt},
      {{216, 216}, editor::kEveryStage, ObjectRef::block(1)},  // block 1 is drawn after block 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y) + " in stage " +
                 std::to_string(c.stage));
    EXPECT_EQ(editor::objectAt(level, editor_fixture::sizes(), c.at, c.stage), c.hit);
  }
}

TEST(EditorObjects, ABoxSelectsWhatItTouchesInTheStageShown) {
  const Level level = editor_fixture::small();
  const editor::ObjectSizes sizes = editor_fixture::sizes();
  using editor_fixture::selecting;
  const struct {
    LevelPoint from, to;
    int stage;
    editor::Selection selected;
  } cases[] = {
      // Red ball 0 covers x 94 to 105, y -6 to 5; red ball 1 x 194 to 205, y 24 to 35.
      {{94, 5}, {94, 5}, editor::kEveryStage, selecting({ObjectRef::redBall(0)})},
      {{93, 6}, {0, 100}, editor::kEveryStage, {}},
      {{299, 100}, {100, 5}, editor::kEveryStage, selecting({ObjectRef::redBall(0), ObjectRef::redBall(1)})},
      {{299, 100}, {100, 5}, 1, {}},  // the red balls sleep until stage 3
      // The bottom row: block 0 (pale, y 420 to 459), block 1 (floor, y 430 to 449), the start block (380 to
      // 419).
      {{0, 455}, {639, 459}, 1, selecting({ObjectRef::block(0)})},
      {{0, 430}, {639, 430}, 1, selecting({ObjectRef::block(0), ObjectRef::block(1)})},
      {{0, 400},
       {639, 430},
       1,
       selecting({ObjectRef::block(0), ObjectRef::block(1), single(ObjectKind::Start)})},
      {{0, 400}, {639, 430}, 3, {}},
      // The light-blue block is stage 2's: x 460 to 539, y 240 to 259.
      {{539, 259}, {600, 300}, 1, {}},
      {{539, 259}, {600, 300}, 2, selecting({ObjectRef::block(2)})},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const auto& c = cases[i];
    EXPECT_EQ(editor::objectsTouching(level, sizes, editor::Rect::spanning(c.from, c.to), c.stage),
              c.selected);
  }
}

// Lands the player on a special block from above and plays until `opened`
// is shown: the game's own stage rules at work.
void landOn(Game& game, LevelPoint special, Special opened) {
  game.player.x = special.x;
  game.player.y = special.y - 60;
  game.player.onGround = false;  // it falls from there
  testing_support::CanvasLog canvas;
  for (int pass = 0; pass < 120 && game.special(opened).hidden; ++pass)
    play::tick(game, platform::PassInput{}, canvas, texts::kJapanese);
  ASSERT_FALSE(game.special(opened).hidden);
}

TEST(EditorObjects, EachStageShowsWhatTheGameShowsAtItsStart) {
  // A block of each group away from where the player lands, and two red balls.
  Level level = editor_fixture::small();
  level.start = {100, 300};
  level.relay = {500, 300};
  level.goal = {1100, -300};
  level.blocks = {};
  level.blocks.push({BlockKind::Pale, 1000, -500, StageGroup::One});
  level.blocks.push({BlockKind::Floor, 1000, -400, StageGroup::Two});
  level.blocks.push({BlockKind::Grey, 1000, -300, StageGroup::OneTwo});
  Game game = makeGame(testing_support::testImages(), level);

  const auto expectShown = [&](int stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    for (int i = 0; i < level.blocks.size(); ++i) {
      EXPECT_EQ(editor::shownInStage(level, ObjectRef::block(i), stage), !game.blocks[i].hidden)
          << "block " << i;
      EXPECT_EQ(editor::shownInStage(level.blocks[i].stages, stage), !game.blocks[i].hidden) << "block " << i;
    }
    EXPECT_EQ(editor::shownInStage(level, single(ObjectKind::Start), stage), !game.special(kStart).hidden);
    EXPECT_EQ(editor::shownInStage(level, single(ObjectKind::Relay), stage), !game.special(kRelay).hidden);
    EXPECT_EQ(editor::shownInStage(level, single(ObjectKind::Goal), stage), !game.special(kGoal).hidden);
    EXPECT_EQ(editor::shownInStage(level, single(ObjectKind::BlueBall), stage), !game.blueBall().inactive);
    for (int j = 0; j < level.redBalls.size(); ++j)
      EXPECT_EQ(editor::shownInStage(level, ObjectRef::redBall(j), stage),
                !game.balls[kFirstRedBall + j].inactive);
    EXPECT_TRUE(editor::shownInStage(level, single(ObjectKind::Player), stage));
  };
  expectShown(1);
  landOn(game, level.start, kRelay);
  expectShown(2);
  landOn(game, level.relay, kGoal);
  expectShown(3);
}

TEST(EditorObjects, PointsSnapToTheNearestGridLineWithinTheLevelsCoordinates) {
  const struct {
    int value, snap, snapped;
  } cases[] = {
      {7, 1, 7},        {0, 10, 0},       {4, 10, 0},       {5, 10, 10},     {87, 10, 90},
      {-4, 10, 0},      {-5, 10, 0},      {-6, 10, -10},    {-3, 5, -5},     {14, 5, 15},
      {12, 5, 10},      {1283, 1, 1280},  {1279, 10, 1280}, {1284, 5, 1280}, {-2000, 5, -640},
      {-645, 10, -640}, {-636, 10, -640},
  };
  for (const auto& c : cases)
    EXPECT_EQ(editor::snapped(c.value, c.snap), c.snapped) << c.value << " to a grid of " << c.snap;
  EXPECT_EQ(editor::snapped(LevelPoint{123, -87}, 10), (LevelPoint{120, -90}));
  for (const int snap : {1, 5, 10}) EXPECT_TRUE(editor::isSnap(snap));
  for (const int snap : {0, 2, 20, -5}) EXPECT_FALSE(editor::isSnap(snap));
}

}  // namespace
