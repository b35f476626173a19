// The editor's keys and mouse, made edits of the level.

#include <algorithm>
#include <cstdlib>

#include "app/editor/checks.h"
#include "app/editor/session_state.h"

namespace editor {

// Hands a command to the editor and turns its outcome into the strip's message: the refusal's
// text, a notice that the level is no longer verified, or nothing. An ordinary accepted edit wipes
// the message before it, so a caller with words of its own sets them after this call.
void Session::State::edit(Command command) {
  const Outcome outcome = editor.apply(std::move(command));
  if (!outcome)
    said = outcome.refusal;
  else if (outcome.unverified)
    said = "the level is no longer verified: its clear was made before this change";
  else
    said.clear();
}

// Undo and redo leave the strip's message as it was when they succeed, and speak only when there
// is nothing to take back. Commands on the selection are sent without looking at it first, and a
// refusal reaches the strip through edit().
void Session::State::act(EditorAction action) {
  const int snap = editor.model().snap;
  switch (action) {
    case EditorAction::Undo:
      if (!editor.undo()) said = "nothing to undo";
      break;
    case EditorAction::Redo:
      if (!editor.redo()) said = "nothing to redo";
      break;
    case EditorAction::Delete:
      edit(DeleteSelection{});
      break;
    case EditorAction::Duplicate:
      edit(duplicateByGrid(editor.model()));
      break;
    case EditorAction::SelectAll: {
      // Blocks and red balls only: the player, the start, relay and goal blocks and the blue ball
      // are not taken in.
      Selection all;
      for (int i = 0; i < editor.level().blocks.size(); ++i) all.add(ObjectRef::block(i));
      for (int i = 0; i < editor.level().redBalls.size(); ++i) all.add(ObjectRef::redBall(i));
      editor.select(all);
      break;
    }
    case EditorAction::MoveLeft:
    case EditorAction::MoveRight:
    case EditorAction::MoveUp:
    case EditorAction::MoveDown:
    case EditorAction::MoveLeftGrid:
    case EditorAction::MoveRightGrid:
    case EditorAction::MoveUpGrid:
    case EditorAction::MoveDownGrid: {
      // Relies on the eight Move actions standing together in the enum, left, right, up, down,
      // then the same four by the grid. MoveUpGrid gives i = 6: 6 >= 4 takes the grid's step, and
      // 6 % 4 = 2 picks (0, -1), so on a grid of 10 the selection goes up 10 pixels. Another order
      // in the enum would move things the wrong way.
      const int i = static_cast<int>(action) - static_cast<int>(EditorAction::MoveLeft);
      const int by = i >= 4 ? snap : 1;
      static constexpr int kDx[] = {-1, 1, 0, 0}, kDy[] = {0, 0, -1, 1};
      edit(MoveSelection{.dx = kDx[i % 4] * by, .dy = kDy[i % 4] * by});
      break;
    }
    case EditorAction::Grid: {
      const int next = snap == 1 ? 5 : snap == 5 ? 10 : 1;
      editor.setSnap(next);
      said = "grid " + std::to_string(next) + " px";
      break;
    }
    case EditorAction::Group1:
      edit(SetGroup{.stages = StageGroup::One});
      break;
    case EditorAction::Group2:
      edit(SetGroup{.stages = StageGroup::Two});
      break;
    case EditorAction::GroupBoth:
      edit(SetGroup{.stages = StageGroup::OneTwo});
      break;
    case EditorAction::Earlier:
      edit(Reorder{.to = Order::Backward});
      break;
    case EditorAction::Later:
      edit(Reorder{.to = Order::Forward});
      break;
    case EditorAction::First:
      edit(Reorder{.to = Order::ToBack});
      break;
    case EditorAction::Last:
      edit(Reorder{.to = Order::ToFront});
      break;
    case EditorAction::ViewStage:
      // Goes round 1, 2, 3 and back to 1, as 3 % 3 + 1 is 1.
      editor.setStage(editor.model().stage % 3 + 1);
      break;
    case EditorAction::TestPlay:
      testPlay(1);
      break;
    case EditorAction::TestPlayStage:
      testPlay(editor.model().stage);
      break;
    case EditorAction::Save:
      save(false);
      break;
    case EditorAction::Help:
      help = (help + 1) % 3;
      break;
    case EditorAction::Quit:
      // Each press puts away one thing: the help first, then the chosen tool, and only with
      // neither in hand is quitting asked about.
      if (help != 0)
        help = 0;
      else if (view.tool)
        view.tool.reset();
      else
        askToQuit();
      break;
    case EditorAction::Count:
      break;
  }
}

// The three steps run in this order so that a button pressed and let go within one frame still
// makes a whole click. A drag whose button is no longer held is released even when its going up
// was not reported, which keeps a gesture from staying open.
void Session::State::mouse(const platform::EditorInput& in) {
  const LevelPoint at{in.mouseX, in.mouseY};
  if (in.left.wentDown) press(at, in.shift);
  if (drag != Drag::None && (in.left.held || in.left.wentUp)) follow(at);
  if (in.left.wentUp || (!in.left.held && drag != Drag::None)) release(at, in.shift);
}

// The first thing that claims the click ends it: an open question, a finding, the palette, the
// tool in hand, the arrow's head, an object, and last the empty ground, where a box starts. A
// question takes clicks beside its rows too, so nothing under it can be changed.
void Session::State::press(LevelPoint at, bool shift) {
  if (question) {
    if (const std::optional<Choice> choice = rowAt(at)) answer(*choice);
    return;
  }
  if (help == 2 && jumpToFinding(at)) return;
  if (const std::optional<int> item = paletteItemAt(at)) {
    // A click on the item already chosen puts it back.
    view.tool = view.tool == item ? std::nullopt : item;
    return;
  }
  if (view.tool) {
    const PaletteItem& item = palette()[static_cast<std::size_t>(*view.tool)];
    switch (item.is) {
      case PaletteItem::Is::Block:
        edit(PlaceBlock{.kind = item.kind, .at = at, .stages = groupForStage()});
        break;
      case PaletteItem::Is::RedBall:
        edit(PlaceRedBall{.at = at});
        break;
      case PaletteItem::Is::Single:
        // There is one of each of these objects in a level, so it is moved to the point and none
        // is added.
        edit(MoveObjectTo{.object = {item.single, 0}, .at = at});
        break;
    }
    // The tool is good for one click, whether or not the edit was accepted.
    view.tool.reset();
    return;
  }
  // Tried before the objects, since the head can lie over one. With a speed of 0,0 it lies on the
  // ball's own point, and a press within 4 pixels of it sets the speed where it would otherwise
  // move the ball.
  if (const std::optional<Arrow> arrow = arrowOf(editor.model());
      arrow && std::abs(at.x - arrow->head.x) <= 4 && std::abs(at.y - arrow->head.y) <= 4) {
    drag = Drag::Arrow;
    editor.beginGesture();
    return;
  }
  const std::optional<ObjectRef> hit = objectAt(editor.level(), sizes, at, kEveryStage);
  if (hit) {
    // What the stage viewed hides is outlined, and can be picked too.
    if (!editor.selection().contains(*hit) || shift) {
      // Without Shift an unselected object replaces the selection; with it, the object is added or
      // taken out. A selected object pressed without Shift does not come here, so that a drag
      // moves the whole selection.
      Selection next = shift ? editor.selection() : Selection{};
      if (shift && next.contains(*hit))
        next.remove(*hit);
      else
        next.add(*hit);
      editor.select(next);
    }
    drag = Drag::Move;
    grab = at;
    // How far the selection has been moved since the press; follow() sends only what is still
    // lacking.
    moved = {0, 0};
    // Closed by endGesture() in release(). The box drag opens none, as it changes the selection
    // and not the level.
    editor.beginGesture();
    return;
  }
  drag = Drag::Box;
  grab = at;
  view.box = Rect::spanning(at, at);
}

void Session::State::follow(LevelPoint at) {
  switch (drag) {
    case Drag::Move: {
      const int snap = editor.model().snap;
      // Measured from where the drag began, not from the last frame, so that small movements add
      // up. On a grid of 10, grabbed at x = 100, a pointer at 120 wants 20; at 130 it wants 30,
      // and with 20 already done the command moves by 10.
      const LevelPoint want{snapped(at.x - grab.x, snap), snapped(at.y - grab.y, snap)};
      if (want.x != moved.x || want.y != moved.y) {
        // Not through edit(), so the strip's message stays as it is. After a refusal `moved` is
        // unchanged, and the next frame asks for the whole remaining distance.
        const Outcome outcome = editor.apply(MoveSelection{.dx = want.x - moved.x, .dy = want.y - moved.y});
        if (outcome) moved = want;
      }
      break;
    }
    case Drag::Arrow:
      if (const std::optional<Arrow> arrow = arrowOf(editor.model())) {
        // Whole numbers, cut toward zero: a head 20 pixels to the right is a speed of 2, and one
        // less than 8 pixels away on an axis is 0 there.
        const Speed speed{(at.x - arrow->from.x) / kArrowScale, (at.y - arrow->from.y) / kArrowScale};
        const Speed now = arrow->of == SpeedOf::BlueBall ? editor.level().blueSpeed : editor.level().redWake;
        // Called on each frame of the drag, so a speed that has not changed is not sent again.
        if (!(speed == now)) edit(SetSpeed{.of = arrow->of, .speed = speed});
      }
      break;
    case Drag::Box:
      view.box = Rect::spanning(grab, at);
      break;
    case Drag::None:
      break;
  }
}

void Session::State::release(LevelPoint at, bool shift) {
  if (drag == Drag::Box) {
    editor.selectBox(grab, at, sizes, shift);
    view.box.reset();
  } else if (drag != Drag::None) {
    editor.endGesture();
    // The drag's last changes kept now, where they are kept sooner than a drag's pace.
    if (recoveryEvery < kRecoveryInDrag) recoveryDue = Clock::now();
  }
  drag = Drag::None;
}

// The row of the question's panel under the pointer.
std::optional<Session::State::Choice> Session::State::rowAt(LevelPoint at) const {
  // panel() lays a question out as its words, one blank row, then the answers. With two rows of
  // words the answers begin at row 3, hence the + 1.
  const std::optional<int> row = panelRowAt(at);
  const int first = static_cast<int>(question->words.size()) + 1;
  if (!row || *row < first || *row >= first + static_cast<int>(question->rows.size())) return std::nullopt;
  return question->rows[static_cast<std::size_t>(*row - first)].second;
}

// Repeats the sum by which draw() places the panel, and has to change with it: 14 is a row's
// height, 14 + 8 the highest the panel may start. Five rows start at (480 - 70) / 2 = 205, so y =
// 219 is row 1. Only the height is looked at, so a point beside the panel counts as well; with no
// panel there are no rows to hit.
std::optional<int> Session::State::panelRowAt(LevelPoint at) const {
  const int rows = static_cast<int>(panel().size());
  const int top = std::max(14 + 8, (480 - rows * 14) / 2);
  if (at.y < top || at.y >= top + rows * 14) return std::nullopt;
  return (at.y - top) / 14;
}

bool Session::State::jumpToFinding(LevelPoint at) {
  const std::optional<int> row = panelRowAt(at);
  // The checks are run again and not remembered, so their order must be the one panel() listed.
  // Row 0 is the heading, which puts finding 0 on row 1; the closing row about sharing is past the
  // last finding and gives false.
  const std::vector<Finding> findings = check(editor.level(), sizes);
  if (!row || *row < 1 || *row > static_cast<int>(findings.size())) return false;
  const Finding& finding = findings[static_cast<std::size_t>(*row - 1)];
  // A finding about no single object leaves the selection alone, but still closes the help.
  if (finding.object) editor.select(Selection::of(*finding.object));
  help = 0;
  return true;
}

}  // namespace editor
