// The editor's history: undo and redo give back exactly the states the
// player saw, a drag is one step, a new edit lets the undone ones go, the
// save mark follows the level, and the oldest steps go when the budget is
// spent. And for random edits of every kind, undoing all of them gives back
// the level they began with, redoing all the level they made, and every
// level on the way saves and reads back byte for byte.

#include "app/editor/editor.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/app/editor/fixture.h"

namespace {

using editor::Editor;
using editor::ObjectKind;
using editor::ObjectRef;
using editor_fixture::selecting;
using editor_fixture::single;

const ObjectRef b0 = ObjectRef::block(0), b1 = ObjectRef::block(1), b2 = ObjectRef::block(2);

editor::MoveSelection move(int dx, int dy) {
  return {dx, dy, {}, {}};
}

TEST(EditorHistory, UndoAndRedoWalkTheStepsAndANewEditLetsTheUndoneOnesGo) {
  Editor editing(editor_fixture::small());
  // A copy, as the level inside the editor changes with the edits that follow.
  const Level start = editing.level();
  editing.select(selecting({b0}));
  ASSERT_TRUE(editing.apply(move(10, 0)));
  const Level moved = editing.level();
  editing.select(selecting({b1}));  // no step of its own
  ASSERT_TRUE(editing.apply(editor::SetKind{BlockKind::Grey, {}, {}}));
  EXPECT_EQ(editing.undoSteps(), 2);

  ASSERT_TRUE(editing.undo());
  EXPECT_TRUE(editing.level() == moved);
  // Selecting is no step, but each step remembers the selection it was made on, and undoing it
  // brings that one back.
  EXPECT_EQ(editing.selection(), selecting({b1}));  // as it was when the kind was set
  ASSERT_TRUE(editing.undo());
  EXPECT_TRUE(editing.level() == start);
  EXPECT_EQ(editing.selection(), selecting({b0}));
  // Nothing is left to undo, which is reported by the result; the level stays as it is.
  EXPECT_FALSE(editing.undo());
  EXPECT_TRUE(level_file::isVerified(editing.level())) << "the clear comes back with the level";

  ASSERT_TRUE(editing.redo());
  // One of the two steps is made again, and the change of kind still waits to be redone.
  EXPECT_TRUE(editing.level() == moved);
  EXPECT_EQ(editing.redoSteps(), 1);
  editing.select(selecting({b2}));
  // Block 2 belongs to stage 2, so this is a real change. An edit that gave it the group it has
  // would be refused and would not clear the steps waiting to be redone.
  ASSERT_TRUE(editing.apply(editor::SetGroup{StageGroup::One, {}, {}}));
  EXPECT_EQ(editing.redoSteps(), 0);
  EXPECT_FALSE(editing.redo());
  // The move and the new group; the change of kind is gone for good.
  EXPECT_EQ(editing.undoSteps(), 2);
}

TEST(EditorHistory, ADragIsOneStepAndADragBackToWhereItBeganIsNone) {
  Editor editing(editor_fixture::small());
  const Level start = editing.level();
  editing.select(selecting({b0, single(ObjectKind::Player)}));
  editing.beginGesture();
  // Thirty edits of (1, -1) take block 0 from x 100 to 130 and the player from (320, 200) to (350,
  // 170), all within one step.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(editing.apply(move(1, -1)));
  editing.endGesture();
  EXPECT_EQ(editing.undoSteps(), 1);
  EXPECT_EQ(editing.level().blocks[0].x, 130);
  EXPECT_EQ(editing.level().player, (LevelPoint{350, 170}));

  // A second drag is a second step; one that comes back leaves no step, and the clear holds again.
  editing.beginGesture();
  ASSERT_TRUE(editing.apply(move(5, 0)));
  ASSERT_TRUE(editing.apply(move(5, 0)));
  editing.endGesture();
  EXPECT_EQ(editing.undoSteps(), 2);
  ASSERT_TRUE(editing.undo());
  ASSERT_TRUE(editing.undo());
  EXPECT_TRUE(editing.level() == start);
  editing.beginGesture();
  ASSERT_TRUE(editing.apply(move(5, 0)));
  // The two moves add up to nothing, so the step the first one made is taken out again and does
  // not stay as an undo that would do nothing.
  ASSERT_TRUE(editing.apply(move(-5, 0)));
  editing.endGesture();
  EXPECT_EQ(editing.undoSteps(), 0);
  EXPECT_TRUE(editing.level() == start);
  // Back on the level as opened, with no step in between, so there is nothing to save.
  EXPECT_FALSE(editing.unsaved());

  // Outside a drag every move is a step; inside one, a new selection starts a new step.
  ASSERT_TRUE(editing.apply(move(1, 0)));
  ASSERT_TRUE(editing.apply(move(1, 0)));
  EXPECT_EQ(editing.undoSteps(), 2);
  editing.beginGesture();
  ASSERT_TRUE(editing.apply(move(1, 0)));
  editing.select(selecting({b1}));
  ASSERT_TRUE(editing.apply(move(1, 0)));
  ASSERT_TRUE(editing.apply(move(1, 0)));
  editing.endGesture();
  // Two single moves, then one step for b0, then one for b1 in which the last two moves are
  // joined.
  EXPECT_EQ(editing.undoSteps(), 4);

  // The same object put down again and again, the same speed dragged: one step each.
  editing.beginGesture();
  // Twenty positions from x 100 to 119 on a grid of 1, so each is taken as given and the goal ends
  // at 119.
  for (int x = 100; x < 120; ++x)
    ASSERT_TRUE(editing.apply(editor::MoveObjectTo{single(ObjectKind::Goal), {x, 50}, {}, {}, {}}));
  editing.endGesture();
  editing.beginGesture();
  for (int v = 0; v < 10; ++v)
    ASSERT_TRUE(editing.apply(editor::SetSpeed{editor::SpeedOf::BlueBall, {v, 9}, {}, {}}));
  editing.endGesture();
  EXPECT_EQ(editing.undoSteps(), 6);
  EXPECT_EQ(editing.level().goal, (LevelPoint{119, 50}));
  EXPECT_EQ(editing.level().blueSpeed, (Speed{9, 9}));
  ASSERT_TRUE(editing.undo());
  // The speed before the first edit of the drag, not the one before its last.
  EXPECT_EQ(editing.level().blueSpeed, (Speed{5, 5}));
  ASSERT_TRUE(editing.undo());
  EXPECT_EQ(editing.level().goal, (LevelPoint{320, 60}));
  // Redone, each drag is made again whole.
  ASSERT_TRUE(editing.redo());
  ASSERT_TRUE(editing.redo());
  EXPECT_EQ(editing.level().goal, (LevelPoint{119, 50}));
  EXPECT_EQ(editing.level().blueSpeed, (Speed{9, 9}));
}

TEST(EditorHistory, TheSaveMarkSaysWhetherTheLevelDiffersFromTheOneSaved) {
  Editor editing(editor_fixture::small());
  editing.select(selecting({b0}));
  EXPECT_FALSE(editing.unsaved());
  ASSERT_TRUE(editing.apply(move(1, 0)));
  EXPECT_TRUE(editing.unsaved());
  ASSERT_TRUE(editing.undo());
  EXPECT_FALSE(editing.unsaved()) << "back to the level as opened";
  ASSERT_TRUE(editing.redo());
  ASSERT_TRUE(editing.apply(move(1, 0)));
  // The mark is set with two steps made. Undoing one leaves it and redoing that one comes back to
  // it.
  editing.markSaved();
  EXPECT_FALSE(editing.unsaved());
  ASSERT_TRUE(editing.undo());
  EXPECT_TRUE(editing.unsaved());
  ASSERT_TRUE(editing.redo());
  EXPECT_FALSE(editing.unsaved());
  // The saved state undone and replaced by another: no step returns to it.
  ASSERT_TRUE(editing.undo());
  // Takes the place of the saved second step. There are two steps again, as when the level was
  // saved, yet the level is another: a count of steps alone would not do as the mark.
  ASSERT_TRUE(editing.apply(move(0, 1)));
  EXPECT_TRUE(editing.unsaved());
  ASSERT_TRUE(editing.undo());
  EXPECT_TRUE(editing.unsaved());
  // Saved in the middle of a drag that then goes on.
  editing.beginGesture();
  ASSERT_TRUE(editing.apply(move(1, 0)));
  editing.markSaved();
  // Joins the step that was saved half done, so the level has moved on although no step was added.
  ASSERT_TRUE(editing.apply(move(1, 0)));
  EXPECT_TRUE(editing.unsaved());
  editing.endGesture();
  ASSERT_TRUE(editing.undo());
  // One undo takes back both moves of the drag and passes over the state that was saved between
  // them.
  EXPECT_TRUE(editing.unsaved());
}

TEST(EditorHistory, TheOldestStepsGoWhenTheBudgetIsSpentAndTheNewestStay) {
  Level level = editor_fixture::small();
  // Each move in this test is the same kind of command and counts the same, so the budget has room
  // for exactly five.
  const std::size_t step = editor::bytesOf(editor::Command{move(1, 0)});
  Editor editing(level, 5 * step);
  editing.select(selecting({b0}));
  // seen[i] is the level after i moves; seen[0] is the level as opened.
  std::vector<Level> seen = {editing.level()};
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(editing.apply(move(1, 0)));
    seen.push_back(editing.level());
    // Checked after every edit, so the oldest steps must go at once and not at some later time.
    EXPECT_LE(editing.historyBytes(), editing.budget());
  }
  EXPECT_EQ(editing.undoSteps(), 5);
  EXPECT_EQ(editing.droppedSteps(), 15);
  // Undo returns false when no step is left, which ends the loop; the redo loop below ends in the
  // same way.
  while (editing.undo()) {
  }
  EXPECT_TRUE(editing.level() == seen[15]) << "the oldest kept step undoes to the state before it";
  // Of 20 moves the first 15 can no longer be undone, so undoing everything ends 15 pixels from
  // the level as opened.
  EXPECT_TRUE(editing.unsaved()) << "the level as opened is out of reach";
  while (editing.redo()) {
  }
  EXPECT_TRUE(editing.level() == seen[20]);

  // A step larger than the whole budget is kept: it is the newest.
  Editor tiny(level, 1);
  tiny.select(selecting({b0}));
  ASSERT_TRUE(tiny.apply(move(1, 0)));
  ASSERT_TRUE(tiny.apply(move(1, 0)));
  // The second move pushes out the first: with a budget of one byte only the newest step stays.
  EXPECT_EQ(tiny.undoSteps(), 1);
  EXPECT_EQ(tiny.droppedSteps(), 1);
  // The default budget keeps a long session.
  Editor roomy(level);
  // 16 shifted left by 20 bits is 16777216 bytes, or 16 MiB.
  EXPECT_EQ(roomy.budget(), 16u << 20);
  roomy.select(selecting({b0}));
  // Back and forth by one pixel, so the block stays near x 100 and never meets the edge, where a
  // move would be refused. Outside a drag the moves are not joined, and each is a step.
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(roomy.apply(move(i % 2 ? 1 : -1, 0)));
  EXPECT_EQ(roomy.droppedSteps(), 0);
}

TEST(EditorHistory, AClickOrABoxSelectsInTheStageViewedAndShiftAdds) {
  Editor editing(editor_fixture::small());
  const editor::ObjectSizes sizes = editor_fixture::sizes();
  editing.clickAt({100, 440}, sizes, false);
  EXPECT_EQ(editing.selection(), selecting({b0}));
  editing.clickAt({320, 200}, sizes, true);
  EXPECT_EQ(editing.selection(), selecting({b0, single(ObjectKind::Player)}));
  // With shift held, a click that hits nothing leaves the selection as it was; without shift, as
  // at (5, 5) below, it empties it.
  editing.clickAt({500, 250}, sizes, true);  // the light-blue block: stage 2's
  EXPECT_EQ(editing.selection(), selecting({b0, single(ObjectKind::Player)}));
  ASSERT_TRUE(editing.setStage(2));
  editing.clickAt({500, 250}, sizes, false);
  EXPECT_EQ(editing.selection(), selecting({b2}));
  // A box without height, one row at y 430. It catches block 1, and block 2 at y 250 stays
  // selected only because this box adds. Block 0 lies under the row too but is not shown in stage
  // 2.
  editing.selectBox({0, 430}, {639, 430}, sizes, true);
  EXPECT_EQ(editing.selection(), selecting({b1, b2})) << "block 0 is stage 1's";
  editing.clickAt({5, 5}, sizes, false);
  EXPECT_TRUE(editing.selection().empty());
  EXPECT_EQ(editing.undoSteps(), 0);
  // A stage or a grid that does not exist is refused, and the former value stays.
  EXPECT_FALSE(editing.setStage(4));
  EXPECT_FALSE(editing.setSnap(3));
  EXPECT_EQ(editing.model().stage, 2);
  EXPECT_EQ(editing.model().snap, 1);
  // What the level has not is never selected.
  editing.select(selecting({ObjectRef::block(5), ObjectRef::redBall(2), b1}));
  EXPECT_EQ(editing.selection(), selecting({b1}));
}

// -- random edits ----------------------------------------------------------

struct Random {
  std::mt19937 engine;
  // From 0 to n - 1. n must be at least 1, so callers check that a list is not empty before they
  // pick from it.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine); }
  int between(int least, int most) { return std::uniform_int_distribution<int>(least, most)(engine); }
  bool chance(int percent) { return below(100) < percent; }
  // Reaches past the coordinates a level allows on each side, so the limits are met as well.
  LevelPoint point() { return {between(-1000, 1600), between(-1000, 1600)}; }
};

ObjectRef anyObject(Random& r, const Level& level) {
  const int which = r.below(3);
  if (which == 0 && level.blocks.size() > 0) return ObjectRef::block(r.below(level.blocks.size()));
  if (which == 1 && level.redBalls.size() > 0) return ObjectRef::redBall(r.below(level.redBalls.size()));
  // Also taken when the list chosen above is empty, so there is always an object to return. The
  // cast relies on the kinds a level has once being numbered from 0 to kSingleObjects - 1.
  return {static_cast<ObjectKind>(r.below(editor::kSingleObjects)), 0};
}

editor::Selection anySelection(Random& r, const Level& level) {
  editor::Selection s;
  const int count = r.below(6);
  for (int i = 0; i < count; ++i) s.add(anyObject(r, level));
  // Now and then every block at once, cut back by within() to those that exist.
  if (r.chance(5)) s.blocks.set();
  return s.within(level);
}

std::string anyText(Random& r, int least) {
  // Each piece is one character, though some take several bytes. The quote and the backslash are
  // there because the text must come through saving and reading back.
  static const char* const kPieces[] = {"a", "ヌ", "\"", "\\", " ", "é"};
  std::string text;
  const int length = r.between(least, 42);  // past 40 now and then
  for (int i = 0; i < length; ++i) text += kPieces[r.below(6)];
  return text;
}

editor::Command anyCommand(Random& r, const editor::Model& model) {
  const auto kind = static_cast<BlockKind>(r.below(5));
  const auto group = static_cast<StageGroup>(r.below(3));
  // Up to 45 either way, past the limit of 40, so some speeds are cut.
  const Speed speed{r.between(-45, 45), r.between(-45, 45)};
  switch (r.below(13)) {
    case 0:
      return editor::PlaceBlock{kind, r.point(), group, {}, {}};
    case 1:
      return editor::PlaceRedBall{r.point(), {}, {}};
    case 2:
      return editor::DeleteSelection{};
    case 3:
      // Small moves can come out as 0 by 0, which is refused; the large ones often run into the
      // edge. C++ leaves open which of the two arguments is drawn first, another reason why
      // compilers may differ in the sequence.
      return r.chance(50) ? move(r.between(-3, 3), r.between(-3, 3))
                          : move(r.between(-900, 900), r.between(-900, 900));
    case 4:
      return editor::MoveObjectTo{anyObject(r, model.level), r.point(), {}, {}, {}};
    case 5:
      return r.chance(50) ? editor::Command{editor::duplicateByGrid(model)}
                          : editor::Command{
                                editor::DuplicateSelection{r.between(-900, 900), r.between(-900, 900), {}}};
    case 6:
      return editor::SetKind{kind, {}, {}};
    case 7:
      return editor::SetGroup{group, {}, {}};
    case 8:
      return editor::SetSpeed{
          r.chance(50) ? editor::SpeedOf::BlueBall : editor::SpeedOf::RedWake, speed, {}, {}};
    case 9:
      return editor::Reorder{static_cast<editor::Order>(r.below(4)), {}, {}};
    case 10:
      return editor::Rename{anyText(r, 0), {}, {}};
    case 11:
      return editor::SetAuthor{anyText(r, 0), {}, {}};
    default:  // a test-play's clear, now and then of the level before
      // In 80 of 100 cases the clear carries the digest of the level as it is now.
      return editor::SetClear{{r.between(1, 9999), "0123456789abcdef",
                               r.chance(80) ? level_file::digestOf(model.level) : "0000000000000000"},
                              {}};
  }
}

// The next step of a drag: a small move, the same object put down nearby,
// the same speed set again.
editor::Command dragStep(Random& r, const editor::Model& model, const editor::Command& last) {
  // Keeps the object and shifts the point by up to 20, so that the edit can join the step before
  // it. The object may have been deleted meanwhile; then the edit is refused, which the loop
  // allows for.
  if (const auto* put = std::get_if<editor::MoveObjectTo>(&last))
    return editor::MoveObjectTo{
        put->object, {put->at.x + r.between(-20, 20), put->at.y + r.between(-20, 20)}, {}, {}, {}};
  if (const auto* speed = std::get_if<editor::SetSpeed>(&last))
    return editor::SetSpeed{
        speed->of, {speed->speed.vx + r.between(-3, 3), speed->speed.vy + r.between(-3, 3)}, {}, {}};
  // A move with nothing selected would be refused, so some other edit is tried.
  if (model.selection.empty()) return anyCommand(r, model);
  return move(r.between(-4, 4), r.between(-4, 4));
}

// A level to begin from: the small one, the original with a clear, or one near its limits.
Level anyLevel(Random& r) {
  Level level = r.chance(50) ? editor_fixture::small() : originalLevel();
  if (r.chance(30)) {
    // Filled to 62 blocks and 39 balls: there is room for a little more, so both the last
    // additions that fit and the refusals after them occur.
    while (level.blocks.size() < kMostLevelBlocks - 2)
      level.blocks.push({static_cast<BlockKind>(r.below(5)), r.between(0, 640), r.between(0, 480),
                         static_cast<StageGroup>(r.below(3))});
    while (level.redBalls.size() < kMostRedBalls - 1)
      level.redBalls.push({r.between(0, 640), r.between(0, 480)});
  }
  // Gives a clear to a level that has none. The small level brings its own and keeps it even when
  // blocks were added above, so some rounds begin with a clear that no longer fits its level.
  if (!level.verified) level.verified = LevelClear{1234, "0123456789abcdef", level_file::digestOf(level)};
  return level;
}

// What an undo or redo must give back. The stage viewed and the grid are left out, since the loop
// below changes them without recording a step.
struct Seen {
  Level level;
  editor::Selection selection;
  bool operator==(const Seen&) const = default;
};

Seen seen(const Editor& editing) {
  return {editing.level(), editing.selection()};
}

// What the history should give back: the state before and after each step.
struct Step {
  Seen before, after;
};

// Writes the level, reads it back and writes it again. Comparing the two texts as well shows that
// the form written is stable. A failed ASSERT leaves only this function, not the test that called
// it.
void expectSavesAndReadsBack(const Level& level) {
  const std::string text = level_file::fileText(level);
  Level back;
  std::string error;
  ASSERT_TRUE(level_file::parse(text, "edited.toml", back, error)) << error << "\n" << text;
  ASSERT_TRUE(back == level) << text;
  ASSERT_EQ(level_file::fileText(back), text);
}

// Keeps a plain list of states beside the editor and compares the two after each undo, redo and
// edit. The list holds whole levels, so it is right without knowing how any command is undone.
TEST(EditorHistory, RandomEditsUndoneAllGiveBackTheLevelTheyBeganWithAndRedoneTheLevelTheyMade) {
  Random r{std::mt19937(32)};
  const editor::ObjectSizes sizes = editor_fixture::sizes();
  int applied = 0, refused = 0, merged = 0, undone = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Editor editing(anyLevel(r));
    editing.select(anySelection(r, editing.level()));
    const Seen first = seen(editing);
    std::vector<Step> steps;  // as the history should hold them
    // How many of the steps are made at present. steps[done - 1] is the next to undo and
    // steps[done] the next to redo, so `done` must match undoSteps().
    std::size_t done = 0;
    bool dragging = false;
    // Gives dragStep something to look at before the first edit; it is never applied itself.
    editor::Command previous = move(1, 1);
    const int length = r.between(1, 60);
    for (int i = 0; i < length; ++i) {
      // Out of 100: 8 selections, 4 clicks or boxes, 3 changes of grid and stage, 5 starts or ends
      // of a drag, 10 undos, 5 redos and 65 edits.
      const int what = r.below(100);
      if (what < 8) {
        editing.select(anySelection(r, editing.level()));
      } else if (what < 12) {
        const LevelPoint a = r.point();
        if (r.chance(50))
          editing.clickAt(a, sizes, r.chance(50));
        else
          editing.selectBox(a, {a.x + r.between(-300, 300), a.y + r.between(-300, 300)}, sizes, r.chance(50));
      } else if (what < 15) {
        editing.setSnap(editor::kSnaps[static_cast<std::size_t>(r.below(3))]);
        editing.setStage(r.between(1, 3));
      } else if (what < 20) {
        // Drawn without regard to the present state, so a drag may be begun twice or ended when
        // none is under way, and the editor must bear both.
        dragging = r.chance(50);
        dragging ? editing.beginGesture() : editing.endGesture();
      } else if (what < 30) {
        if (done == 0) {
          EXPECT_FALSE(editing.undo());
          continue;
        }
        ASSERT_TRUE(editing.undo());
        // Counted down first, so that steps[done] is the step just undone; a redo compares first
        // and counts up after.
        --done;
        ASSERT_TRUE(seen(editing) == steps[done].before) << "undo " << done;
        ++undone;
      } else if (what < 35) {
        if (done == steps.size()) {
          EXPECT_FALSE(editing.redo());
          continue;
        }
        ASSERT_TRUE(editing.redo());
        ASSERT_TRUE(seen(editing) == steps[done].after) << "redo " << done;
        ++done;
      } else {
        const Seen before = seen(editing);
        const int stepsBefore = editing.undoSteps();
        // Within a drag, 70 of 100 edits carry on from the last one, so that many of them can
        // join; the rest break in with something unrelated.
        previous = dragging && r.chance(70) ? dragStep(r, editing.model(), previous)
                                            : anyCommand(r, editing.model());
        const editor::Outcome outcome = editing.apply(previous);
        if (!outcome) {
          ++refused;
          ASSERT_FALSE(outcome.refusal.empty());
          // A refusal leaves the level and the selection alone. The recorded steps are not cut
          // either, so a later redo still checks those that were waiting.
          ASSERT_TRUE(seen(editing) == before) << outcome.refusal;
          continue;
        }
        ++applied;
        // The count of steps before and after tells what the history did: one more is a new step,
        // the same is a joined one, one fewer is a drag that came back.
        if (editing.undoSteps() == stepsBefore + 1) {
          ASSERT_FALSE(editing.level() == before.level) << "a step that changes nothing";
          // A new edit drops the undone steps, so the record drops them too before the new one is
          // added.
          steps.resize(done);
          steps.push_back({before, seen(editing)});
          ++done;
        } else if (editing.undoSteps() == stepsBefore) {
          ++merged;
          // Only the state after moves on. The state before stays that of the drag's first edit,
          // because one undo must go back all the way.
          steps[done - 1].after = seen(editing);
        } else {
          ASSERT_EQ(editing.undoSteps(), stepsBefore - 1);
          ++merged;
          // The step is gone altogether. Only the level is compared with the state before it.
          --done;
          ASSERT_TRUE(editing.level() == steps[done].before.level) << "dragged back where it began";
          steps.resize(done);
        }
        ASSERT_EQ(editing.undoSteps(), static_cast<int>(done));
        ASSERT_EQ(editing.redoSteps(), 0);
        if (outcome.unverified) {
          // An edit can report that it took a clear away only if there was one.
          EXPECT_TRUE(before.level.verified);
        }
      }
      // Holds after whatever was done, deletes and undos included: the selection never names an
      // object the level does not have.
      ASSERT_EQ(editing.selection(), editing.selection().within(editing.level()));
      if (r.chance(10)) expectSavesAndReadsBack(editing.level());
    }
    editing.endGesture();
    expectSavesAndReadsBack(editing.level());
    const Level last = editing.level();
    while (editing.undo()) {
    }
    // Only the level, since selections made before the first step were not recorded as steps.
    ASSERT_TRUE(editing.level() == first.level);
    // With the selection that went with it when the first step was made.
    if (!steps.empty()) {
      ASSERT_TRUE(seen(editing) == steps.front().before);
    }
    // No round saves, so the mark is still on the level as opened.
    ASSERT_FALSE(editing.unsaved());
    while (editing.redo()) {
    }
    // Redoes also the steps that were undone and still waiting when the edits ended, so this is
    // the end of the record and not always the level last seen.
    ASSERT_TRUE(editing.level() == (steps.empty() ? first.level : steps.back().after.level));
    if (done == steps.size()) {
      EXPECT_TRUE(editing.level() == last);
    }
  }
  // Every kind of outcome came up often.
  EXPECT_GT(applied, 3000);
  EXPECT_GT(refused, 500);
  EXPECT_GT(merged, 200);
  EXPECT_GT(undone, 500);
}

}  // namespace
