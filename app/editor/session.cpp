/*
 * Runs the editor one frame at a time: each frame checks for a stop, runs a test play if one is
 * on, handles a closing window, then feeds keys and mouse to the editor, draws, and refreshes the
 * recovery file when due. A pending question takes over the keys until it is answered, and answers
 * lead to saving, quitting or taking up recovered work. The State object carries all of this
 * between frames, and frame() returns false once the session is over.
 */
#include "app/editor/session.h"

#include <algorithm>
#include <iostream>

#include "app/editor/session_state.h"
#include "app/levels/level_file.h"
#include "app/run/stop_signals.h"
#include "platform/pure/exit_codes.h"
#include "platform/pure/quote.h"

namespace editor {

// In the web page the interval is zero, so the recovery is due on every drawn frame; elsewhere it
// waits kRecoveryEvery.
Session::State::State(platform::SdlHost& h, const images::Table& i, const texts::Table& w,
                      const platform::Controls& c, std::string p, Opened opened)
    : host(h),
      images(i),
      words(w),
      controls(c),
      path(std::move(p)),
      fingerprint(opened.fingerprint),
      sizes(sizesFrom(i)),
      editor(opened.level),
      recoveryEvery(h.inPage() ? Clock::duration::zero() : Clock::duration(kRecoveryEvery)),
      recoveryDue(Clock::now() + recoveryEvery) {
  if (opened.recovery) {
    // This copy also spares a rewrite: once the recovered level is taken up, keepRecovery finds it
    // equal to what the file holds. The question's escape choice is None, which answer ignores, so
    // the quit key cannot dismiss it.
    recovered = opened.recovery;
    // Answered before anything else: an edit would write over the recovery file.
    question = Question{
        {"A recovery file holds changes to " + quote::path(path) + " that were not saved."},
        {{"take them up", Choice::TakeRecovery}, {"drop them: the level as saved", Choice::DropRecovery}},
        Choice::None};
  }
  if (!opened.existed)
    said = "no file yet: the level starts from the original, saved as " + quote::path(path);
}

void Session::State::keepRecovery() {
  // Nothing is written while the level matches its save, nor when the last recovery written holds
  // this same level, which keeps frequent calls cheap on the disk.
  if (!editor.unsaved() || (recovered && *recovered == editor.level())) return;
  std::string error;
  if (writeRecovery(path, editor.level(), error))
    recovered = editor.level();
  else
    said = error;
}

void Session::State::save(bool overwrite) {
  std::string error;
  switch (editor::save(path, editor.level(), fingerprint, overwrite, error)) {
    case Saved::Written:
      editor.markSaved();
      // The save removed the recovery file. Were the copy kept, an undo back to that same level
      // would look already written and have no recovery.
      recovered.reset();
      saved = true;
      said = "saved " + quote::path(path);
      return;
    case Saved::ChangedOnDisk:
      question = Question{
          {error + "."},
          {{"write over it with this level", Choice::Overwrite}, {"keep editing", Choice::KeepEditing}}};
      return;
    case Saved::Failed:
      said = error + ": not saved";
      return;
  }
}

void Session::State::askToQuit() {
  if (!editor.unsaved()) {
    over = true;
    return;
  }
  question = Question{{"The level has changes that are not saved."},
                      {{"save them and quit", Choice::SaveAndQuit},
                       {"quit without them", Choice::QuitUnsaved},
                       {"keep editing", Choice::KeepEditing}}};
}

void Session::State::answer(Choice choice) {
  if (choice == Choice::None) return;
  // Cleared before acting, because a save that finds the file changed asks a new question, which
  // clearing afterwards would wipe out.
  question.reset();
  switch (choice) {
    case Choice::TakeRecovery:
      // One step, undone like any other, back to the level as saved.
      editor.select(Selection{});
      takeUp(*recovered);
      break;
    case Choice::DropRecovery:
      dropRecovery(path);
      recovered.reset();
      break;
    case Choice::SaveAndQuit:
      save(false);
      // A save that failed or was held back leaves the changes unsaved, so the editor stays open
      // with the reason or a new question showing.
      over = !editor.unsaved();
      break;
    case Choice::QuitUnsaved:
      dropRecovery(path);
      over = true;
      break;
    case Choice::Overwrite:
      save(true);
      break;
    case Choice::KeepEditing:
    case Choice::None:
      break;
  }
}

// The recovered level, as the edits that make it: the blocks and balls
// set anew, then the rest put where it was.
void Session::State::takeUp(const Level& level) {
  // Collects the blocks and balls of the level as it stands, so that one delete clears them before
  // the recovered ones are placed.
  Selection all;
  for (int i = 0; i < editor.level().blocks.size(); ++i) all.add(ObjectRef::block(i));
  for (int i = 0; i < editor.level().redBalls.size(); ++i) all.add(ObjectRef::redBall(i));
  editor.beginGesture();
  if (!all.empty()) {
    editor.select(all);
    editor.apply(DeleteSelection{});
  }
  // Placed in list order, since that order decides which block is drawn on top.
  for (const LevelBlock& b : level.blocks)
    editor.apply(PlaceBlock{.kind = b.kind, .at = {b.x, b.y}, .stages = b.stages});
  for (const LevelPoint& red : level.redBalls) editor.apply(PlaceRedBall{.at = red});
  // These can be neither deleted nor added, so they are moved to their recovered places.
  for (const ObjectKind single :
       {ObjectKind::Player, ObjectKind::Start, ObjectKind::Relay, ObjectKind::Goal, ObjectKind::BlueBall})
    editor.apply(MoveObjectTo{.object = {single, 0}, .at = positionOf(level, {single, 0})});
  editor.apply(SetSpeed{.of = SpeedOf::BlueBall, .speed = level.blueSpeed});
  editor.apply(SetSpeed{.of = SpeedOf::RedWake, .speed = level.redWake});
  editor.apply(Rename{.name = level.name});
  editor.apply(SetAuthor{.author = level.author});
  editor.endGesture();
  said = "the recovered changes taken up (undo gives back the level as saved)";
}

Session::Session(platform::SdlHost& host, const images::Table& images, const texts::Table& words,
                 const platform::Controls& controls, std::string path, Opened opened)
    : s_(std::make_unique<State>(host, images, words, controls, std::move(path), std::move(opened))) {
  host.setEditorKeys(true);
}

// Defaulted here, where State is a complete type, as destroying it through its owning pointer
// requires.
Session::~Session() = default;

bool Session::frame() {
  State& s = *s_;
  // Checked before anything else, so a stop during a test play keeps the unsaved edits too.
  if (stop_signals::received() != 0) {
    // Nothing unsaved is lost to a stop: it is in the recovery file.
    s.keepRecovery();
    return false;
  }
  if (s.playing) {
    if (!s.playFrame()) s.endTestPlay();
    // A close asked for during the test play goes on to the closing branch below instead of
    // waiting for another frame.
    if (!s.closing) return !s.over;
  }
  // When closing is already set, the short circuit skips present and pumpEvents.
  if (s.closing || !s.host.present() || !s.host.pumpEvents()) {
    // Closing the window with changes unsaved asks first.
    s.closing = false;
    // The question is asked only if the host can call the close off. Otherwise, or after a stop
    // signal, the changes go to the recovery file and the session ends.
    if (stop_signals::received() == 0 && s.editor.unsaved() && s.host.cancelClose()) {
      s.askToQuit();
      return true;
    }
    s.keepRecovery();
    return false;
  }
  s.host.clear();
  const platform::EditorInput in = s.host.takeEditorInput();
  for (const platform::EditorAction action : in.pressed) {
    if (s.question && action == platform::EditorAction::Quit) {
      s.answer(s.question->onEscape);
    } else if (s.question && action == platform::EditorAction::Save) {
      // The save key answers a question that offers saving.
      for (const auto& [words, choice] : s.question->rows)
        if (choice == State::Choice::SaveAndQuit || choice == State::Choice::Overwrite) {
          // Answering clears the question and with it the rows being walked, so the loop must end
          // right here.
          s.answer(choice);
          break;
        }
    } else if (!s.question)
      s.act(action);
    // Once the session ends or a test play begins, the remaining key presses of this frame are
    // dropped.
    if (s.over || s.playing) return !s.over;
  }
  s.mouse(in);
  s.view.strip = s.strip();
  s.view.panel = s.panel();
  draw(s.editor, s.images, s.sizes, s.view, s.host.canvas(), s.host.overlay());
  // Timed from after the write, and stretched to at least kRecoveryInDrag during a drag, so that a
  // page with a zero interval does not write on every frame of it.
  if (State::Clock::now() >= s.recoveryDue) {
    s.keepRecovery();
    s.recoveryDue =
        State::Clock::now() +
        (s.drag == State::Drag::None ? s.recoveryEvery : std::max(s.recoveryEvery, State::kRecoveryInDrag));
  }
  return !s.over;
}

bool Session::unsaved() const {
  return s_->editor.unsaved();
}

int Session::finish() {
  State& s = *s_;
  if (s.editor.unsaved() && s.recovered)
    std::cerr << "nupureo: the changes not saved are in " << quote::path(recoveryPath(s.path))
              << ": nupureo --edit " << quote::path(s.path) << " offers them again\n";
  // A stop by signal is reported through the exit code, so it is tested before the ordinary kDone.
  if (stop_signals::received() != 0) return exit_codes::stoppedBy(stop_signals::received());
  return exit_codes::kDone;
}

}  // namespace editor
