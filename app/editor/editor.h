#pragma once
// The editor as a value: the model, and its history of edits to undo and redo.
//
// The undo steps are exactly the edits applied, in order: an undo puts back
// the state the player saw before the last one (its selection too) and a redo
// does that edit again. A drag is one step: the edits made between
// beginGesture and endGesture that continue one another (moves of the same
// selection, the same object put down again, the same speed set again) are
// taken into the first. Choosing what is selected is no step of its own.
// The history keeps as many steps as fit in its memory budget, letting the
// oldest go when a new one does not fit (droppedSteps says how many).

#include <cstddef>
#include <deque>
#include <optional>

#include "app/editor/commands.h"

namespace editor {

inline constexpr std::size_t kHistoryBudget = 16u << 20;

class Editor {
 public:
  explicit Editor(Level level, std::size_t budget = kHistoryBudget);

  const Model& model() const { return model_; }
  const Level& level() const { return model_.level; }
  const Selection& selection() const { return model_.selection; }

  // Does the edit and keeps it as a step, or refuses it, changing nothing.
  // A new step after undos lets the steps that were undone go.
  Outcome apply(Command command);
  bool undo();
  bool redo();
  int undoSteps() const { return done_; }
  int redoSteps() const { return static_cast<int>(steps_.size()) - done_; }

  // The steps applied until endGesture (a drag, a held key) that continue
  // one another are one step.
  void beginGesture();
  void endGesture();

  // What is selected (no step): objects the level does not have are left out.
  void select(const Selection& selection);
  // A click: the topmost object at `at` in the stage viewed, added to the
  // selection (Shift) or alone; a click on nothing selects nothing (without Shift).
  void clickAt(LevelPoint at, const ObjectSizes& sizes, bool add);
  // A box dragged from corner to corner: every object it touches in the stage viewed.
  void selectBox(LevelPoint from, LevelPoint to, const ObjectSizes& sizes, bool add);

  // The grid (one of kSnaps) and the stage viewed (1 to 3); false when not one.
  bool setSnap(int snap);
  bool setStage(int stage);

  // The level as it is now was saved: until it changes, nothing is unsaved.
  void markSaved();
  bool unsaved() const { return savedAt_ != done_; }

  // How many of the oldest steps were let go to stay within the budget, and
  // what the steps kept take.
  long droppedSteps() const { return dropped_; }
  std::size_t historyBytes() const { return bytes_; }
  std::size_t budget() const { return budget_; }

 private:
  void push(Command command);
  void dropRedoBranch();

  Model model_;
  std::deque<Command> steps_;
  int done_ = 0;  // steps_[0, done_) are applied; the rest can be redone
  // The step count at which the level was last saved; -1: a state no longer in the history.
  int savedAt_ = 0;
  std::size_t budget_;
  std::size_t bytes_ = 0;
  long dropped_ = 0;
  bool inGesture_ = false;
  bool topInGesture_ = false;  // the last step was applied in the gesture now open
};

}  // namespace editor
