/*
 * Keeps a level being edited together with a linear history of the commands that changed it. A
 * command runs on the model first and enters the history only if accepted, either folded into the
 * newest step during a gesture or pushed as a step of its own. done_ splits steps_ into what is
 * applied and what can be redone. savedAt_ is a position on the same scale, so code that removes
 * or renumbers steps has to adjust it too.
 */
#include "app/editor/editor.h"

#include <utility>

namespace editor {

Editor::Editor(Level level, std::size_t budget) : budget_(budget) {
  model_.level = std::move(level);
}

Outcome Editor::apply(Command command) {
  Outcome outcome = editor::apply(command, model_);
  if (!outcome) return outcome;
  // Folding needs a newest step made in this same gesture and no undone steps after it; otherwise
  // the edit becomes its own step.
  if (inGesture_ && topInGesture_ && done_ == static_cast<int>(steps_.size()) && done_ > 0) {
    Command& top = steps_.back();
    const Merged merged = merge(top, command);
    if (merged != Merged::No) {
      // The state the mark names is gone, unless the drag came back to the state before it.
      if (savedAt_ == done_) savedAt_ = -1;
      bytes_ -= bytesOf(top);
      if (merged == Merged::ToNothing) {
        // Undoing the step would also bring back the selection from before it, so the present one
        // is held and put back.
        const Selection selected = model_.selection;
        editor::undo(top, model_);
        model_.selection = selected;
        steps_.pop_back();
        --done_;
        // The step now on top may be older than the gesture, so the next edit must not be folded
        // into it.
        topInGesture_ = false;
      } else {
        bytes_ += bytesOf(top);
      }
      return outcome;
    }
  }
  push(std::move(command));
  topInGesture_ = inGesture_;
  return outcome;
}

void Editor::push(Command command) {
  dropRedoBranch();
  bytes_ += bytesOf(command);
  steps_.push_back(std::move(command));
  ++done_;
  // The newest step stays, whatever it takes.
  while (bytes_ > budget_ && steps_.size() > 1) {
    bytes_ -= bytesOf(steps_.front());
    steps_.pop_front();
    --done_;
    // Dropping the oldest step renumbers the rest: a mark at 3 becomes 2, while a mark at 0 names
    // a state no undo can reach now and becomes -1.
    savedAt_ = savedAt_ > 0 ? savedAt_ - 1 : -1;
    ++dropped_;
  }
}

void Editor::dropRedoBranch() {
  while (static_cast<int>(steps_.size()) > done_) {
    bytes_ -= bytesOf(steps_.back());
    steps_.pop_back();
  }
  // With the mark at 5 and done_ at 3, two new edits would bring the count back to 5 and a
  // different level would pass for saved.
  if (savedAt_ > done_) savedAt_ = -1;
}

bool Editor::undo() {
  topInGesture_ = false;
  if (done_ == 0) return false;
  editor::undo(steps_[static_cast<std::size_t>(done_ - 1)], model_);
  --done_;
  return true;
}

bool Editor::redo() {
  topInGesture_ = false;
  if (done_ == static_cast<int>(steps_.size())) return false;
  Command& step = steps_[static_cast<std::size_t>(done_)];
  // The edit is made again on the state it was made on, selection and all.
  model_.selection = std::visit([](const auto& c) { return c.before.selection; }, step);
  const std::size_t was = bytesOf(step);
  editor::apply(step, model_);
  // If the step came out smaller, the unsigned difference wraps and the addition wraps it back, so
  // the total holds.
  bytes_ += bytesOf(step) - was;
  ++done_;
  return true;
}

void Editor::beginGesture() {
  inGesture_ = true;
  topInGesture_ = false;
}

void Editor::endGesture() {
  inGesture_ = false;
  topInGesture_ = false;
}

void Editor::select(const Selection& selection) {
  const Selection next = selection.within(model_.level);
  // A drag goes on with what it began with; anything else is a new step.
  if (next != model_.selection) topInGesture_ = false;
  model_.selection = next;
}

void Editor::clickAt(LevelPoint at, const ObjectSizes& sizes, bool add) {
  const std::optional<ObjectRef> hit = objectAt(model_.level, sizes, at, model_.stage);
  Selection next = add ? model_.selection : Selection{};
  if (hit) next.add(*hit);
  select(next);
}

void Editor::selectBox(LevelPoint from, LevelPoint to, const ObjectSizes& sizes, bool add) {
  Selection next = objectsTouching(model_.level, sizes, Rect::spanning(from, to), model_.stage);
  // A box with add is a union: what was selected already stays selected.
  if (add) {
    next.blocks |= model_.selection.blocks;
    next.redBalls |= model_.selection.redBalls;
    next.singles |= model_.selection.singles;
  }
  select(next);
}

bool Editor::setSnap(int snap) {
  if (!isSnap(snap)) return false;
  model_.snap = snap;
  return true;
}

bool Editor::setStage(int stage) {
  if (stage < 1 || stage > 3) return false;
  model_.stage = stage;
  return true;
}

void Editor::markSaved() {
  savedAt_ = done_;
}

}  // namespace editor
