// Each edit on the small level: what it changes, the selection it leaves,
// and its undo, which gives back exactly the state before it; the edits
// refused, which change nothing; and the order of the blocks, which is what
// the game plays.

#include "app/editor/commands.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/editor/editor.h"
#include "game/game.h"
#include "rules/collisions.h"
#include "tests/app/editor/fixture.h"

namespace {

using editor::Command;
using editor::ObjectKind;
using editor::ObjectRef;
using editor_fixture::selecting;
using editor_fixture::single;

const ObjectRef b0 = ObjectRef::block(0), b1 = ObjectRef::block(1), b2 = ObjectRef::block(2);
// The small level has blocks 0 to 2 and red balls 0 and 1. b3, b4 and r2 are therefore what a
// placed or copied object becomes, or, among the refusals, an object that is not there.
const ObjectRef b3 = ObjectRef::block(3), b4 = ObjectRef::block(4);
const ObjectRef r0 = ObjectRef::redBall(0), r1 = ObjectRef::redBall(1), r2 = ObjectRef::redBall(2);

editor::Model modelOf(const Level& level, editor::Selection selection, int snap) {
  editor::Model model;
  model.level = level;
  model.selection = selection;
  model.snap = snap;
  return model;
}

// Entry i of the order is the old index of the block that ends up at i: {1, 2, 0} puts old block 0
// last, which is the front. The blocks are copied first because writing in place would overwrite
// some before they are read.
void setOrder(Level& level, std::initializer_list<int> order) {
  const auto blocks = level.blocks;
  int i = 0;
  for (const int from : order) level.blocks[i++] = blocks[from];
}

// Each row runs twice: once with apply and undo on a bare model, then through an Editor with its
// history. The expected level is built by hand from the small one, so it does not depend on the
// commands under test.
TEST(EditorCommands, EachEditChangesWhatItSaysAndItsUndoGivesBackTheStateBefore) {
  const struct {
    const char* name;
    editor::Selection selected;
    int snap;
    Command command;
    std::function<void(Level&)> change;
    editor::Selection after;
    // False for the name and the author, which are no part of what was cleared, and for a new
    // clear, which brings its own. In the other rows the expected level loses its clear.
    bool played = true;  // takes away the verified clear
  } cases[] = {
      {"a block placed on the grid",
       {},
       10,
       editor::PlaceBlock{BlockKind::Grey, {123, 87}, StageGroup::Two, {}, {}},
       [](Level& l) {
         // To the nearest multiple of 10: 123 becomes 120 and 87 becomes 90.
         l.blocks.push({BlockKind::Grey, 120, 90, StageGroup::Two});
       },
       selecting({b3})},
      {"a red ball placed on the grid", selecting({b0}), 5, editor::PlaceRedBall{{-3, 14}, {}, {}},
       [](Level& l) {
         // Nearest holds below zero too: -3 is 2 away from -5 and 3 away from 0, so it becomes -5,
         // where cutting towards zero would give 0.
         l.redBalls.push({-5, 15});
       },
       selecting({r2})},
      {"the selection deleted, the player kept", selecting({b0, b2, r1, single(ObjectKind::Player)}), 1,
       editor::DeleteSelection{},
       [](Level& l) {
         // The survivors, block 1 and ball 0, are kept aside before the lists are emptied. Block 1
         // moves down to index 0, so indices held from before a delete no longer name the same
         // blocks.
         const LevelBlock block = l.blocks[1];
         const LevelPoint ball = l.redBalls[0];
         l.blocks = {};
         l.blocks.push(block);
         l.redBalls = {};
         l.redBalls.push(ball);
       },
       selecting({single(ObjectKind::Player)})},
      {"the selection moved", selecting({b1, r0, single(ObjectKind::Goal)}), 10,
       editor::MoveSelection{7, -3, {}, {}},
       [](Level& l) {
         // The offset is applied as given although the grid is 10: moving a selection does not
         // snap, while placing an object or putting one down does.
         l.blocks[1].x += 7;
         l.blocks[1].y -= 3;
         l.redBalls[0] = {107, -3};
         l.goal = {327, 57};
       },
       selecting({b1, r0, single(ObjectKind::Goal)})},
      {"a move cut short at the edge, the shape kept", selecting({b1, single(ObjectKind::Start)}), 1,
       editor::MoveSelection{2000, -2000, {}, {}},
       [](Level& l) {
         l.blocks[1].x = 1280;  // 320 + 960: the block goes as far as it may
         l.blocks[1].y = -600;  // 440 - 1040: as far as the start block, above it, may go
         // One offset serves the whole selection. Alone, the start block could have gone 1220 to
         // the right, from 60 to 1280, but it stops at 960 with the block, so the distance between
         // them stays.
         l.start = {60 + 960, -640};
       },
       selecting({b1, single(ObjectKind::Start)})},
      {"the player put down on the grid", selecting({b0}), 10,
       editor::MoveObjectTo{single(ObjectKind::Player), {333, 226}, {}, {}, {}},
       [](Level& l) {
         // 333 becomes 330 and 226 becomes 230. The object put down also becomes the selection, in
         // place of b0.
         l.player = {330, 230};
       },
       selecting({single(ObjectKind::Player)})},
      {"blocks and a ball duplicated", selecting({b0, b2, r1, single(ObjectKind::Relay)}), 10,
       editor::DuplicateSelection{10, 10, {}},
       [](Level& l) {
         // Copies go to the end of the lists in the order of their originals, each 10 further
         // right and down: (100, 440) gives (110, 450). The relay block cannot be copied and drops
         // out of the selection, which now holds the copies only.
         l.blocks.push({BlockKind::Pale, 110, 450, StageGroup::One});
         l.blocks.push({BlockKind::LightBlue, 510, 260, StageGroup::Two});
         l.redBalls.push({210, 40});
       },
       selecting({b3, b4, r2})},
      {"a copy kept within the coordinates", selecting({b1}), 1, editor::DuplicateSelection{1000, -1500, {}},
       [](Level& l) {
         // 320 + 1000 would be 1320 and 440 - 1500 would be -1060; the copy stops at the limits
         // 1280 and -640 while the original stays where it is.
         l.blocks.push({BlockKind::Floor, 1280, -640, StageGroup::OneTwo});
       },
       selecting({b3})},
      {"blocks' kind", selecting({b0, b1, r0}), 1, editor::SetKind{BlockKind::Arrow, {}, {}},
       [](Level& l) { l.blocks[0].kind = l.blocks[1].kind = BlockKind::Arrow; }, selecting({b0, b1, r0})},
      {"blocks' stage group", selecting({b0, b1}), 1, editor::SetGroup{StageGroup::Two, {}, {}},
       [](Level& l) { l.blocks[0].stages = l.blocks[1].stages = StageGroup::Two; }, selecting({b0, b1})},
      {"the blue ball's speed, kept within 40",
       {},
       1,
       editor::SetSpeed{editor::SpeedOf::BlueBall, {50, -7}, {}, {}},
       [](Level& l) {
         // Each component is held within -40 to 40 on its own, so 50 becomes 40 and -7 stays.
         l.blueSpeed = {40, -7};
       },
       {}},
      {"the red balls' speed",
       {},
       1,
       editor::SetSpeed{editor::SpeedOf::RedWake, {-3, -45}, {}, {}},
       [](Level& l) {
         l.redWake = {-3, -40};
       },
       {}},
      {"a block to the front", selecting({b0}), 1, editor::Reorder{editor::Order::ToFront, {}, {}},
       [](Level& l) {
         // The selection names blocks by index, so it has to follow the block: b0 is now b2. If it
         // stayed on b0, the next edit would hit another block.
         setOrder(l, {1, 2, 0});
       },
       selecting({b2})},
      {"a block to the back", selecting({b2}), 1, editor::Reorder{editor::Order::ToBack, {}, {}},
       [](Level& l) {
         setOrder(l, {2, 0, 1});
       },
       selecting({b0})},
      {"a block a step forward", selecting({b0}), 1, editor::Reorder{editor::Order::Forward, {}, {}},
       [](Level& l) {
         setOrder(l, {1, 0, 2});
       },
       selecting({b1})},
      {"a block a step back", selecting({b2}), 1, editor::Reorder{editor::Order::Backward, {}, {}},
       [](Level& l) {
         setOrder(l, {0, 2, 1});
       },
       selecting({b1})},
      {"two blocks a step forward together", selecting({b0, b1}), 1,
       editor::Reorder{editor::Order::Forward, {}, {}},
       [](Level& l) {
         // The pair passes block 2 as one. Stepping them singly from the lowest index would only
         // swap the two with each other.
         setOrder(l, {2, 0, 1});
       },
       selecting({b1, b2})},
      {"two blocks apart to the front", selecting({b0, b2}), 1,
       editor::Reorder{editor::Order::ToFront, {}, {}},
       [](Level& l) {
         // Block 2 is at the front already, and block 0 comes to lie just before it: selected
         // blocks keep their order among themselves.
         setOrder(l, {1, 0, 2});
       },
       selecting({b1, b2})},
      {"the name, the clear kept", selecting({b0}), 1, editor::Rename{"ヌプレオ two", {}, {}},
       [](Level& l) { l.name = "ヌプレオ two"; }, selecting({b0}), false},
      {"no author", {}, 1, editor::SetAuthor{"", {}, {}}, [](Level& l) { l.author.clear(); }, {}, false},
      {"a new clear of the level", selecting({b1}), 1,
       editor::SetClear{{300, "fedcba9876543210", level_file::digestOf(editor_fixture::small())}, {}},
       [](Level& l) {
         // The digest in the new clear is that of the same level, so only the passes and the
         // recording differ from the old one.
         l.verified->passes = 300;
         l.verified->recording = "fedcba9876543210";
       },
       selecting({b1}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const editor::Model before = modelOf(editor_fixture::small(), c.selected, c.snap);
    // The rows need a valid clear to begin with; without one, neither losing it nor keeping it
    // would show.
    ASSERT_TRUE(level_file::isVerified(before.level));
    Level expected = before.level;
    c.change(expected);
    if (c.played) expected.verified.reset();

    editor::Model model = before;
    // A copy, since the table is const, and one object for both calls: undo is handed the very
    // command that apply was given.
    Command command = c.command;
    const editor::Outcome outcome = editor::apply(command, model);
    ASSERT_TRUE(outcome) << outcome.refusal;
    EXPECT_EQ(outcome.unverified, c.played);
    EXPECT_TRUE(model.level == expected);
    EXPECT_EQ(model.selection, c.after);
    editor::undo(command, model);
    // Compares the whole models, so a selection left wrong by the undo fails here just as a wrong
    // level does.
    EXPECT_TRUE(model == before);

    // Redone through the history on another grid, the same again.
    editor::Editor editing(before.level);
    editing.setSnap(c.snap);
    editing.select(c.selected);
    ASSERT_TRUE(editing.apply(c.command));
    ASSERT_TRUE(editing.undo());
    // A grid other than the row's own, so a redo that snapped afresh would show: the block placed
    // at (123, 87) belongs at (120, 90), but a grid of 5 would put it at (125, 85).
    editing.setSnap(c.snap == 5 ? 10 : 5);
    // With nothing selected, the redo has to bring back the selection the edit was made on, or a
    // move or a delete would find nothing to work on.
    editing.select({});
    ASSERT_TRUE(editing.redo());
    EXPECT_TRUE(editing.level() == expected);
    EXPECT_EQ(editing.selection(), c.after);
  }
}

// A level holding `blocks` and `balls`, all of them selected.
editor::Model full(int blocks, int balls) {
  editor::Model model;
  model.level = editor_fixture::small();
  model.level.blocks = {};
  model.level.redBalls = {};
  for (int i = 0; i < blocks; ++i) model.level.blocks.push({BlockKind::Pale, 10 * i, 100, StageGroup::One});
  for (int i = 0; i < balls; ++i) model.level.redBalls.push({10 * i, 0});
  // Sets every bit, also those past the end of the lists; within() then takes out what the level
  // does not hold.
  model.selection.blocks.set();
  model.selection.redBalls.set();
  model.selection = model.selection.within(model.level);
  return model;
}

editor::Model selected(editor::Selection selection, int snap = 1) {
  return modelOf(editor_fixture::small(), selection, snap);
}

// Block 0 at the left edge of what a level holds, selected.
editor::Model atTheEdge() {
  // Already at the least coordinate, the block has no room to the left, so a move of -1 is cut to
  // nothing. That is refused as being at the edge, with another reason than a move of 0 by 0.
  editor::Model model = selected(selecting({b0}));
  model.level.blocks[0].x = kLeastCoordinate;
  return model;
}

TEST(EditorCommands, AnEditThatCannotBeMadeIsRefusedWithItsReasonAndChangesNothing) {
  const std::string name41(41, 'a');
  const struct {
    const char* name;
    editor::Model model;
    Command command;
    // A part of the refusal, so that a row cannot pass by being refused for something else. The
    // numbers are those the edit would have led to: 63 blocks, all selected and copied, make 126.
    // "Already" is judged after snapping: on a grid of 10, (322, 58) is the goal's own (320, 60).
    const char* reason;
  } cases[] = {
      {"a 65th block", full(64, 0), editor::PlaceBlock{},
       "a level holds at most 64 blocks; this would make 65"},
      {"a 41st red ball", full(0, 40), editor::PlaceRedBall{}, "a level holds at most 40 red balls"},
      {"two blocks copied into room for one", full(63, 0), editor::DuplicateSelection{10, 10, {}},
       "at most 64 blocks; this would make 126"},
      {"red balls copied past 40", full(0, 21), editor::DuplicateSelection{10, 10, {}},
       "at most 40 red balls"},
      {"deleting what every level has",
       selected(selecting({single(ObjectKind::Player), single(ObjectKind::Goal)})), editor::DeleteSelection{},
       "nothing to delete"},
      {"duplicating what every level has", selected(selecting({single(ObjectKind::Start)})),
       editor::DuplicateSelection{10, 10, {}}, "nothing to duplicate"},
      {"moving nothing selected", selected({}), editor::MoveSelection{5, 5, {}, {}}, "nothing to move"},
      {"moving past the edge", atTheEdge(), editor::MoveSelection{-1, 0, {}, {}}, "at the edge"},
      {"a move of nothing", selected(selecting({b0})), editor::MoveSelection{0, 0, {}, {}},
       "a move of nothing"},
      {"putting the goal where it is, on the grid", selected({}, 10),
       editor::MoveObjectTo{single(ObjectKind::Goal), {322, 58}, {}, {}, {}}, "there already"},
      {"moving a block the level has not", selected({}), editor::MoveObjectTo{b3, {0, 0}, {}, {}, {}},
       "no such object"},
      {"a kind with no block selected", selected(selecting({r0})), editor::SetKind{BlockKind::Grey, {}, {}},
       "select blocks"},
      {"the kind they have", selected(selecting({b0})), editor::SetKind{BlockKind::Pale, {}, {}}, "already"},
      {"the group they have", selected(selecting({b1})), editor::SetGroup{StageGroup::OneTwo, {}, {}},
       "already"},
      {"the speed it has, once kept within 40", selected({}),
       editor::SetSpeed{editor::SpeedOf::BlueBall, {5, 5}, {}, {}}, "already"},
      {"the last block to the front", selected(selecting({b2})),
       editor::Reorder{editor::Order::ToFront, {}, {}}, "at the front already"},
      {"the first two a step back", selected(selecting({b0, b1})),
       editor::Reorder{editor::Order::Backward, {}, {}}, "at the back already"},
      {"reordering no block", selected(selecting({single(ObjectKind::Player)})),
       editor::Reorder{editor::Order::Forward, {}, {}}, "select blocks"},
      {"an empty name", selected({}), editor::Rename{"", {}, {}},
       "name is 0 characters long, but must be 1 to 40"},
      {"a name of 41 characters", selected({}), editor::Rename{name41, {}, {}}, "name is 41 characters long"},
      {"a name with a tab", selected({}), editor::Rename{"a\tb", {}, {}}, "control character"},
      {"a name not UTF-8", selected({}), editor::Rename{"caf\xe9", {}, {}}, "not UTF-8"},
      {"a surrogate in UTF-8", selected({}), editor::Rename{"\xed\xa0\x80", {}, {}}, "not UTF-8"},
      {"the name it has", selected({}), editor::Rename{"test", {}, {}}, "already"},
      {"an author of 41 characters", selected({}), editor::SetAuthor{name41, {}, {}},
       "author is 41 characters"},
      {"a clear made on another level", selected({}),
       editor::SetClear{{300, "fedcba9876543210", "0123456789abcdef"}, {}},
       "made on the level before it changed"},
      {"the clear it has", selected({}), editor::SetClear{*editor_fixture::small().verified, {}}, "already"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    editor::Model model = c.model;
    Command command = c.command;
    const editor::Outcome outcome = editor::apply(command, model);
    EXPECT_FALSE(outcome);
    EXPECT_NE(outcome.refusal.find(c.reason), std::string::npos) << outcome.refusal;
    // Against the row's untouched model, so an edit that changed something before it was refused
    // is caught.
    EXPECT_TRUE(model == c.model);
    // Nor does the history keep it.
    editor::Editor editing(c.model.level);
    editing.select(c.model.selection);
    editing.setSnap(c.model.snap);
    EXPECT_FALSE(editing.apply(c.command));
    // A refused edit leaves no step to undo and does not make the level count as changed.
    EXPECT_EQ(editing.undoSteps(), 0);
    EXPECT_FALSE(editing.unsaved());
  }
  // A name of 40 characters of three bytes each is a name.
  std::string forty;
  // 120 bytes in all, so a limit counted in bytes would refuse it.
  for (int i = 0; i < 40; ++i) forty += "ヌ";
  editor::Model model = selected({});
  Command rename = editor::Rename{forty, {}, {}};
  EXPECT_TRUE(editor::apply(rename, model));
}

// The order of the blocks is the order the game examines them in: two
// overlapping blocks under a falling player, one of them grey (which puts
// the player below itself), settle the player differently by their order.
TEST(EditorCommands, TheOrderOfTheBlocksChangesWhatTheGameDoes) {
  Level level = editor_fixture::small();
  level.blocks = {};
  // The two blocks share their x and lie 10 apart in y, with the player just above both, so the
  // collision step has to deal with both of them in turn.
  level.blocks.push({BlockKind::Pale, 300, 300, StageGroup::One});
  level.blocks.push({BlockKind::Grey, 300, 290, StageGroup::One});
  level.player = {300, 266};
  // Makes a new game from the level and runs the collision step once, with no other part of the
  // game, so a difference between two results can come only from the levels.
  const auto settled = [](const Level& l) {
    Game game = makeGame(testing_support::testImages(), l);
    collidePlayerWithBlocks(game);
    return std::pair(game.player.y, game.player.onGround);
  };
  editor::Editor editing(level);
  editing.select(selecting({b0}));
  const auto before = settled(editing.level());
  // With two blocks, bringing the first to the front swaps them; their positions, kinds and stages
  // stay as they were.
  ASSERT_TRUE(editing.apply(editor::Reorder{editor::Order::ToFront, {}, {}}));
  EXPECT_NE(settled(editing.level()), before);
  ASSERT_TRUE(editing.undo());
  EXPECT_EQ(settled(editing.level()), before);
}

}  // namespace
