#pragma once
// Practice mode: save states in four slots and the undoing of a load, a
// rewind, pause, frame advance and slow motion, stage select and restart,
// and the run's clock, around the main loop. Everything works on the loop's
// state (LoopState) and the pass inputs (Timeline): the game itself is
// neither changed nor reached around. The window keeps its 60 Hz; a frame
// runs one pass, none (paused, slowed, the pause after a rewind) or shows an
// earlier one (rewinding).

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/loop/main_loop.h"
#include "app/practice/practice_counts.h"
#include "app/practice/run_clock.h"
#include "app/practice/timeline.h"
#include "platform/host.h"
#include "platform/pure/controls.h"
#include "platform/pure/draw_list.h"

// A save state: the loop's state, the inputs that led there, the clock, and
// the picture on the screen.
struct Snapshot {
  LoopState state;
  Timeline timeline;
  RunClock clock;
  platform::DrawList picture;
};

struct PracticeSettings {
  int stage = 1;  // the stage to start at (reached by the stage route, or in the recording watched)
  // The source is a recording: its passes stay the timeline, so a rewind or
  // a load goes to a place in it and plays on from there.
  bool watching = false;
  int resumePauseFrames = 30;  // after a rewind, the picture stands this long before play goes on
  // The stage route leads into this level's stages: it is the original level.
  // Another level's stages are reached by play, or in the recording watched.
  bool stageRoute = true;
  // Stage practice (--stage given): the stage begun at, and then each one
  // selected or restarted, is timed by itself; no run is a whole run's best.
  bool stageAlone = false;
  platform::Controls controls = platform::defaultControls();  // the keys the messages name
};

class Practice {
 public:
  static constexpr int kSlots = 4;
  static constexpr long kKeyframeEvery = 10;        // passes
  static constexpr long kHistoryPasses = 120 * 60;  // two minutes of rewind
  static constexpr long kRewindStep = 2;            // passes back per frame while the key is held
  static constexpr int kSpeeds[] = {1, 2, 4, 8};    // a pass every n frames: 100, 50, 25, 12.5 %
  // Watching, how far ahead in the recording --stage and G look for a stage.
  static constexpr long kStageSeekPasses = 60 * 60 * 60;

  // The loop's passes draw on gameCanvas (the host's canvas, or a trace's
  // note of it); the source gives the input of each new pass (the window's,
  // or a script's when watching a recording).
  Practice(MainLoop& loop, platform::Host& host, platform::InputSource& source, platform::Canvas& gameCanvas,
           PracticeSettings settings);

  // Each pass run before the window's play begins, with its picture.
  // false stops the run (a picture of it could not be saved).
  using EarlyPass = std::function<bool(long pass, const platform::DrawList& picture)>;
  // Plays on to the stage the settings name: the stage route, or the
  // recording watched until the stage begins in it. Each of those passes is
  // handed to `early`. false when the input ran out on the way, or `early` said stop.
  bool begin(const EarlyPass& early = {});
  // The editor's test-play: play begins at once (the title, then Enter),
  // and for stage 2 or 3 the stage opens there, the player on the block
  // whose landing opens it, as stage select does (practice, then).
  void beginTestPlay(int stage);

  struct Frame {
    bool alive = true;  // false: the window closed or the input ran out
    long ran = -1;      // the number of the timeline pass that ran in this frame, or -1
  };
  // One frame of the window: presents, takes its events and the practice
  // keys, and runs (or does not run) a pass.
  Frame frame();

  // The inputs of the timeline's passes so far (what a recording holds).
  const Timeline& timeline() const { return timeline_; }
  long position() const { return loop_.passes(); }
  // The first pass whose input is not what it was at the last look (a load
  // or a rewind changed the past), or -1 when only passes were added.
  long takeChangedFrom();
  // What practice shaped the timeline with, as a recording's header says.
  const PracticeCounts& counts() const { return counts_; }
  const RunClock& clock() const { return clock_; }
  // A run that reached the goal in the last frame, once.
  std::optional<RunClock> takeFinishedRun();

  // A stage timed alone, from the pass it began on to the pass the next
  // began on, or the goal's.
  struct StageRun {
    int stage = 0;
    long passes = 0;
    // A practice tool shaped the play since the stage select, the restart
    // or the play-through's start it is timed from.
    bool practised = false;
    bool operator==(const StageRun&) const = default;
  };
  // Stage practice: the stage timed alone (the one begun at, or selected or
  // restarted last); 0 otherwise.
  int timedStage() const { return timedStage_; }
  // Stage practice: whether a practice tool has shaped the play since the
  // stage timed was selected or restarted, or the play-through began.
  bool stageShaped() const { return stageShaped_; }
  // The stage timed alone when it ended in the last frame, once.
  std::optional<StageRun> takeFinishedStage();
  // The save states, to keep them past this run and to give them back to the next.
  const std::array<std::optional<Snapshot>, kSlots>& slots() const { return slots_; }
  void restoreSlots(std::array<std::optional<Snapshot>, kSlots> slots) { slots_ = std::move(slots); }
  // A slot was saved since the last look.
  bool takeSlotsChanged() { return std::exchange(slotsChanged_, false); }

  // A line saying what the practice mode is doing (paused, slowed,
  // rewinding, what a key did), for the overlay; "" when there is nothing to say.
  std::string status() const;
  // How long the rewind history reaches back, and the memory its keyframes take.
  long historyPasses() const;
  std::size_t historyBytes() const;
  // The input of the pass whose picture is shown, if one ran.
  const platform::PassInput* shownInput() const;

 private:
  Snapshot snapshot() const;
  void bringBack(const Snapshot& snapshot);
  void act(platform::PracticeAction action);
  void pause();
  void save(int slot);
  void load(int slot);
  void undoLoad();
  void restartStage();
  void nextStage();
  // A practice tool shaped the run, and the stage timed alone with it.
  void markShaped();
  // A stage is timed alone from here (stage practice), as the play stands.
  void timeStageFromHere();
  // Plays on until `stage` begins (see begin()), at most `most` passes.
  bool playToStage(int stage, long most, const EarlyPass& early);
  // "Shift+1 saves", or what to bind when nothing is bound to the action.
  std::string hint(platform::PracticeAction action, const std::string& does) const;
  // Runs the timeline's next pass (from the source, or from the timeline
  // when it holds inputs ahead), drawing on `canvas`; `shaped`: stepped by
  // frame advance or slowed.
  bool runPass(platform::Canvas& canvas, bool shaped = false);
  // Notes the clock's splits and the stage starts after a pass.
  void afterPass();
  // The stage timed alone ended on the pass just run.
  void finishStage();
  // Shows the timeline `back` passes earlier, from the history; false when
  // the history reaches no further.
  bool stepBack(long back);
  // Goes to the state before pass `pass` from the nearest keyframe.
  bool replayTo(long pass);
  void dropHistoryAfter(long pass);
  void say(std::string what);

  MainLoop& loop_;
  platform::Host& host_;
  platform::InputSource& source_;
  platform::Canvas& gameCanvas_;
  PracticeSettings settings_;

  Timeline timeline_;  // every pass's input; ahead of position() only when watching a recording
  RunClock clock_;
  platform::DrawList picture_;  // the last pass's drawing, for the frames that run none
  std::array<std::optional<Snapshot>, kSlots> slots_;
  bool slotsChanged_ = false;
  std::optional<Snapshot> beforeLoad_;
  std::array<std::optional<Snapshot>, 4> stageStarts_;  // by stage, on this timeline
  std::deque<LoopState> keyframes_;                     // before every kKeyframeEvery-th pass
  std::optional<RunClock> finished_;
  int timedStage_ = 0;
  bool stageShaped_ = false;
  std::optional<StageRun> finishedStage_;

  int speed_ = 0;  // index into kSpeeds
  bool paused_ = false;
  bool rewinding_ = false;
  int holdFrames_ = 0;   // frames to stand still before play goes on
  int advanceHeld_ = 0;  // frames the advance key has been held
  long frameCount_ = 0;
  long changedFrom_ = -1;  // see takeChangedFrom()
  PracticeCounts counts_;
  std::string said_;  // what the last key did
  int saidFrames_ = 0;
};
