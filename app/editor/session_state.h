#pragma once
// The editor session's state, shared by the files that make it up:
// session.cpp (the frame, the files and the questions), session_edits.cpp
// (the keys and the mouse made edits), session_shown.cpp (test-play, and
// what the panel and the strip say). Not for anything else to include.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/editor.h"
#include "app/editor/session.h"
#include "app/editor/view.h"
#include "app/loop/main_loop.h"
#include "app/practice/practice.h"

namespace editor {

struct Session::State {
  using EditorAction = platform::EditorAction;
  using Clock = std::chrono::steady_clock;
  // Changes not saved are in the recovery file at most this long after they
  // were made; in a web page at once, since a tab is closed or reloaded
  // without a word to the game, and its files cost no disk.
  static constexpr auto kRecoveryEvery = std::chrono::seconds(30);
  // A drag changes the level on every frame: while one is in hand its
  // changes are kept at most this often, and as it ends, where they are
  // kept more often otherwise (the page, whose store each write goes to).
  static constexpr Clock::duration kRecoveryInDrag = std::chrono::seconds(1);

  // A question over the level: what each row does when clicked.
  enum class Choice { None, TakeRecovery, DropRecovery, SaveAndQuit, QuitUnsaved, KeepEditing, Overwrite };
  struct Question {
    std::vector<std::string> words;
    std::vector<std::pair<std::string, Choice>> rows;
    Choice onEscape = Choice::KeepEditing;  // None: it must be answered
  };

  // A test-play: the game and its practice mode over a copy of the level.
  struct TestPlay {
    TestPlay(platform::SdlHost& host, const images::Table& images, const texts::Table& words,
             const Level& level, const platform::Controls& controls, int stage)
        : loop(host, host.canvas(), host.liveInput(), images, words, level),
          practice(loop, host, host.liveInput(), host.canvas(), settingsFor(controls)) {
      practice.beginTestPlay(stage);
    }
    static PracticeSettings settingsFor(const platform::Controls& controls) {
      PracticeSettings settings;
      settings.controls = controls;
      settings.stageRoute = false;
      return settings;
    }
    MainLoop loop;
    Practice practice;
    std::optional<RunClock> cleared;  // an unpractised run to the goal, if one came
  };

  platform::SdlHost& host;
  images::Table images;
  texts::Table words;
  platform::Controls controls;
  std::string path;
  std::string fingerprint;  // of the file on the disk as last read or written
  ObjectSizes sizes;
  Editor editor;
  ViewState view;
  std::optional<Question> question;
  int help = 0;  // the help's page shown: 0 none, 1 the keys, 2 the checks before sharing
  std::unique_ptr<TestPlay> playing;
  std::string said;  // the strip's last message
  bool over = false;
  bool closing = false;  // the window was asked to close during a test-play
  bool saved = false;    // something was saved this session
  // The drag in hand.
  enum class Drag { None, Move, Box, Arrow } drag = Drag::None;
  LevelPoint grab, moved;
  // The recovery file: what it holds, and when it was written.
  std::optional<Level> recovered;
  Clock::duration recoveryEvery;
  Clock::time_point recoveryDue;

  State(platform::SdlHost& h, const images::Table& i, const texts::Table& w, const platform::Controls& c,
        std::string p, Opened opened);

  void keepRecovery();
  void save(bool overwrite);
  void askToQuit();
  void answer(Choice choice);
  void takeUp(const Level& level);
  void edit(Command command);
  void act(EditorAction action);
  void mouse(const platform::EditorInput& in);
  void press(LevelPoint at, bool shift);
  void follow(LevelPoint at);
  void release(LevelPoint at, bool shift);
  std::optional<Choice> rowAt(LevelPoint at) const;
  void testPlay(int stage);
  bool playFrame();
  void endTestPlay();
  std::vector<std::string> panel() const;
  std::vector<std::string> strip() const;
  static std::string describe(const Level& level, ObjectRef object);
  // What a new block placed in the stage viewed is: of that stage.
  StageGroup groupForStage() const { return editor.model().stage == 2 ? StageGroup::Two : StageGroup::One; }
  // The panel's row under the pointer, as view.cpp lays the panel out.
  std::optional<int> panelRowAt(LevelPoint at) const;
  // A finding of the checks clicked: what it is about is selected.
  bool jumpToFinding(LevelPoint at);
};

}  // namespace editor
