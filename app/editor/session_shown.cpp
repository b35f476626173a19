// The editor's test-play, and what its panel and strip say.

#include "app/bests/best_run.h"
#include "app/editor/checks.h"
#include "app/editor/session_state.h"
#include "app/levels/level_file.h"
#include "app/practice/overlay.h"
#include "platform/pure/fingerprint.h"

namespace editor {

// Recovery is seen to before the game takes over the frames. The editor's keys go off before the
// practice keys come on, and endTestPlay() turns them back the same way round.
void Session::State::testPlay(int stage) {
  keepRecovery();
  host.setEditorKeys(false);
  host.setPracticeKeys(true);
  playing = std::make_unique<TestPlay>(host, images, words, editor.level(), controls, stage);
}

// One frame of the test-play; false once it is over (back to the editor).
bool Session::State::playFrame() {
  Practice& practice = playing->practice;
  const Practice::Frame frame = practice.frame();
  // The first unpractised run to the goal is the one kept; a later one in the same test-play does
  // not replace it.
  if (const std::optional<RunClock> run = practice.takeFinishedRun();
      run && !run->practised && !playing->cleared)
    playing->cleared = run;
  platform::Canvas& layer = host.overlay();
  const long shown = practice.position() - 1;
  overlay::drawTimer(layer, practice.clock(), shown, {}, false);
  overlay::drawStatus(
      layer, practice.status().empty() ? "test-play: Escape goes back to the editor" : practice.status());
  if (!frame.alive) {
    closing = true;
    return false;
  }
  // The play-through over (Escape, a fall, the goal): back to the editor.
  return !(playing->loop.mode() == Mode::Title && practice.clock().playStart < 0);
}

// Puts the editor's keys back and, if a run counted, stores it in the level as its clear. The play
// is let go of last, because the recording is made from its timeline and its finished run.
void Session::State::endTestPlay() {
  host.setPracticeKeys(false);
  host.setEditorKeys(true);
  if (playing->cleared) {
    // The play had its own copy of the level, while the digest is taken from the editor's. Both
    // must still be the same level here, so nothing may edit it during a test-play, or the clear
    // would be tied to a level that was not played.
    const Level& level = editor.level();
    const std::string recording =
        best_run::recordingOf(*playing->cleared, playing->practice.timeline(),
                              {level_file::digestOf(level), level_file::titleOf(level)});
    // Applied without edit(), since success has a message of its own here: the time and that the
    // level is verified.
    const Outcome outcome = editor.apply(SetClear{
        LevelClear{playing->cleared->total, fingerprint::of(recording), level_file::digestOf(level)}});
    said = outcome ? "cleared in " + overlay::clockText(playing->cleared->total) +
                         " with no practice tool: verified"
                   : outcome.refusal;
  }
  playing.reset();
}

// The panel's rows as text, rebuilt at each call; an empty list means no panel. A question goes
// before the help. The layout is shared with the mouse: rowAt() and jumpToFinding() work out what
// was clicked from the row's number alone, so rows added or moved here must be followed there.
std::vector<std::string> Session::State::panel() const {
  std::vector<std::string> rows;
  if (question) {
    rows = question->words;
    // The blank row that rowAt() counts between the words and the answers.
    rows.push_back("");
    for (const auto& [words, choice] : question->rows) rows.push_back("[ " + words + " ]");
    return rows;
  }
  if (help == 2) {
    // One heading row, then one row for each finding: jumpToFinding() takes 1 from the row clicked
    // to get the finding.
    rows.push_back("Before sharing (F1 again hides this):");
    for (const Finding& finding : check(editor.level(), sizes))
      rows.push_back(std::string(finding.severity == Severity::Warning ? "  ! " : "    ") + finding.text);
    rows.push_back("Share it as a file, or as a code: nupureo --share-code " + path);
    return rows;
  }
  if (help != 1) return rows;
  rows.push_back("The editor's keys (the settings file's [editor_keys] binds them; F1 again: the checks):");
  for (const platform::Action& action : platform::actionsOf(platform::ActionKind::Editor)) {
    const platform::Binding& bound = controls[static_cast<EditorAction>(action.index)];
    // Several keys for one action are joined with commas, and an action bound to none still gets
    // its row, with "(none)" in the keys' place.
    std::string keys;
    for (const std::string& key : bound.keys) keys += (keys.empty() ? "" : ", ") + key;
    rows.push_back("  " + (keys.empty() ? std::string("(none)") : keys) + ": " + action.what);
  }
  rows.push_back("The mouse: click to select (Shift adds), drag to move, drag on nothing for a box;");
  rows.push_back(
      "  a palette item at the top, then a click, places it; a selected ball's arrow sets its speed.");
  return rows;
}

// The title (with a star while there are unsaved changes), the stage, the grid and the count of
// blocks are there each time. The selection, "verified" and the last message come only when there
// is something to say, so an entry's place in the list is not fixed.
std::vector<std::string> Session::State::strip() const {
  const Level& level = editor.level();
  const Model& model = editor.model();
  std::vector<std::string> words = {level_file::titleOf(level) + (editor.unsaved() ? " *" : ""),
                                    "stage " + std::to_string(model.stage),
                                    "grid " + std::to_string(model.snap)};
  const std::vector<ObjectRef> selected = model.selection.objects();
  // One object is described with its position; several are only counted.
  if (selected.size() == 1) {
    const LevelPoint p = positionOf(level, selected[0]);
    words.push_back(describe(level, selected[0]) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
  } else if (!selected.empty()) {
    words.push_back(std::to_string(selected.size()) + " selected");
  }
  words.push_back(std::to_string(level.blocks.size()) + "/" + std::to_string(kMostLevelBlocks) + " blocks");
  if (level_file::isVerified(level)) words.push_back("verified");
  if (!said.empty()) words.push_back(said);
  return words;
}

// The two tables are indexed by the enums' values, so they must keep the order and the length of
// BlockKind and StageGroup. Numbers are shown from 1: index 0 is "block 1", the same number draw()
// writes on the block.
std::string Session::State::describe(const Level& level, ObjectRef object) {
  static constexpr const char* kKinds[] = {"pale", "floor", "light-blue", "arrow", "grey"};
  static constexpr const char* kGroups[] = {"1", "2", "1-2"};
  switch (object.kind) {
    case ObjectKind::Block: {
      // The index is used as it comes, so the object must be one that the level has.
      const LevelBlock& b = level.blocks[object.index];
      return "block " + std::to_string(object.index + 1) + ", " + kKinds[static_cast<int>(b.kind)] +
             ", stages " + kGroups[static_cast<int>(b.stages)];
    }
    case ObjectKind::RedBall:
      return "red ball " + std::to_string(object.index + 1);
    case ObjectKind::BlueBall:
      return "blue ball, speed " + std::to_string(level.blueSpeed.vx) + "," +
             std::to_string(level.blueSpeed.vy);
    case ObjectKind::Player:
      return "player";
    case ObjectKind::Start:
      return "start block";
    case ObjectKind::Relay:
      return "relay block";
    case ObjectKind::Goal:
      return "goal block";
  }
  return "";
}

}  // namespace editor
