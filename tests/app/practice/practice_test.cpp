// The practice mode's tools work on the game's state and its inputs, and
// never change the game: whatever is loaded, rewound, paused or slowed, the
// passes that run are the passes of a straight run of the same inputs.

#include "app/practice/practice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/bests/best_run.h"
#include "app/practice/ghost.h"
#include "app/practice/lasting_slots.h"
#include "app/practice/overlay.h"
#include "app/practice/record_json.h"
#include "app/practice/stage_routes.h"
#include "app/scripts/recorder.h"
#include "app/scripts/script_stream.h"
#include "app/scripts/timeline_recorder.h"
#include "app/scripts/trace.h"
#include "platform/pure/draw_list.h"
#include "tests/support/files.h"
#include "tests/support/random_play.h"
#include "tests/support/replay.h"
#include "tests/support/sim.h"

namespace {

using platform::PassInput;
using platform::PracticeAction;
using testing_support::FixedInput;

// A host whose frame is a draw list, cleared each frame, and whose practice
// keys the test sets.
class KeysHost final : public platform::Host {
 public:
  platform::DrawList drawn;
  platform::PracticeInput keys;

  bool present() override { return true; }
  bool pumpEvents() override { return true; }
  void clear() override { drawn.clear(); }
  platform::Canvas& canvas() override { return drawn; }
  platform::PracticeInput takePracticeInput() override {
    platform::PracticeInput taken = keys;
    keys.pressed.clear();
    return taken;
  }
};

// The input of pass k is always inputs[k]: after a rewind or a load the
// same inputs come again, as a player replaying the same moves.
class ByPass final : public platform::InputSource {
 public:
  ByPass(const std::vector<PassInput>& inputs, const Practice* practice)
      : inputs_(inputs), practice_(practice) {}
  bool next(PassInput& input) override {
    const long pass = practice_->position();
    if (pass >= static_cast<long>(inputs_.size())) return false;
    input = inputs_[static_cast<std::size_t>(pass)];
    return true;
  }
  void attach(const Practice* practice) { practice_ = practice; }

 private:
  const std::vector<PassInput>& inputs_;
  const Practice* practice_;
};

std::uint32_t heldBit(PracticeAction action) {
  return 1u << static_cast<int>(action);
}

// The game in the practice mode, frame by frame, with each pass that ran as a
// trace line (state and drawing), by its number. Watching, the inputs are a
// recording, read in order whatever the practice keys do.
struct Session {
  explicit Session(const std::vector<PassInput>& inputs, PracticeSettings settings = {})
      : source(inputs, nullptr),
        recording(inputs),
        practice(loop, host, settings.watching ? static_cast<platform::InputSource&>(recording) : source,
                 host.drawn, settings) {
    source.attach(&practice);
  }

  // One frame with these keys pressed (and held, for Rewind and Advance).
  Practice::Frame frame(std::vector<PracticeAction> pressed = {}, std::uint32_t held = 0) {
    host.keys.pressed = std::move(pressed);
    host.keys.held = held;
    const Practice::Frame f = practice.frame();
    if (f.ran >= 0) {
      const std::span<const DrawCall> draws = host.drawn.calls();
      const Game* game = loop.game() ? &*loop.game() : nullptr;
      lines.resize(static_cast<std::size_t>(std::max<long>(static_cast<long>(lines.size()), f.ran + 1)));
      lines[static_cast<std::size_t>(f.ran)] = writer.line(f.ran, loop.mode(), game, &draws);
    }
    return f;
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }

  KeysHost host;
  FixedInput unused;
  MainLoop loop{host, host.drawn, unused, testing_support::testImages(), texts::kJapanese};
  ByPass source;
  testing_support::InputList recording;
  Practice practice;
  trace::Writer writer{testing_support::testImages()};
  std::vector<std::string> lines;  // the last line each pass had
};

// A script's lines pass by pass.
std::vector<PassInput> expanded(const std::vector<script::Line>& lines) {
  std::vector<PassInput> inputs;
  for (const script::Line& line : lines)
    inputs.insert(inputs.end(), static_cast<std::size_t>(line.passes), line.input);
  return inputs;
}

// The committed play-through's inputs, pass by pass.
std::vector<PassInput> clearInputs() {
  std::vector<script::Line> clear;
  std::string error;
  EXPECT_TRUE(script::load(std::string(NUPUREO_REPLAYS) + "/clear.txt", clear, error)) << error;
  return expanded(clear);
}

// The run the inputs finish, if they reach the goal.
std::optional<RunClock> finishedRun(Session& session) {
  std::optional<RunClock> finished;
  while (session.frame().alive)
    if (auto run = session.practice.takeFinishedRun()) finished = run;
  return finished;
}

// The trace lines of a straight run of the inputs.
std::vector<std::string> straight(const std::vector<PassInput>& inputs) {
  Session plain(inputs);
  while (plain.frame().alive) {
  }
  return plain.lines;
}

TEST(Practice, WithNoKeyPressedItIsTheGameAsItPlays) {
  // The same passes as the loop alone runs them.
  const std::vector<PassInput> inputs = testing_support::randomPlay(3, 2000);
  testing_support::FakeHost host;
  testing_support::InputList list(inputs);
  MainLoop alone(host, host.drawn, list, testing_support::testImages(), texts::kJapanese);
  Session session(inputs);
  while (alone.runPass()) {
    ASSERT_TRUE(session.frame().alive);
    ASSERT_TRUE(session.loop.state() == alone.state()) << "pass " << alone.passes();
  }
}

TEST(Practice, RewindingAndPlayingTheSameInputsAgainGivesTheStraightRun) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<PassInput> inputs = testing_support::randomPlay(seed, 3000);
    const std::vector<std::string> expected = straight(inputs);
    Session session(inputs);
    session.frames(400 + static_cast<int>(seed) * 97);
    const long before = session.practice.position();
    // Held for some frames: back two passes a frame, the picture shown each time.
    const int held = 20 + static_cast<int>(seed) * 13;
    for (int i = 0; i < held; ++i) session.frame({}, heldBit(PracticeAction::Rewind));
    EXPECT_EQ(session.practice.position(), before - 2 * held);
    EXPECT_EQ(session.practice.counts().rewinds, 1);
    // A rewound play-through is practice: never a personal best.
    if (session.practice.clock().playStart >= 0) {
      EXPECT_TRUE(session.practice.clock().practised);
    }
    // The picture stands a moment, then the same inputs play again.
    const long back = session.practice.position();
    while (session.frame().alive) {
    }
    ASSERT_EQ(session.lines.size(), expected.size());
    for (std::size_t pass = static_cast<std::size_t>(back); pass < expected.size(); ++pass)
      ASSERT_EQ(session.lines[pass], expected[pass]) << "pass " << pass;
  }
}

TEST(Practice, TheRewindHistoryStaysWithinItsMemoryOverAnHourOfPlay) {
  const std::vector<PassInput> inputs = testing_support::randomPlay(11, 216000);
  Session session(inputs);
  std::size_t most = 0;
  while (session.frame().alive) most = std::max(most, session.practice.historyBytes());
  EXPECT_GE(session.practice.historyPasses(), 60 * 60) << "a minute of history at the least";
  EXPECT_LE(session.practice.historyPasses(), Practice::kHistoryPasses + Practice::kKeyframeEvery);
  std::printf("[ measured ] rewind history: %.2f MB for %ld passes (%.1f s)\n", most / 1e6,
              session.practice.historyPasses(), session.practice.historyPasses() / 60.0);
  EXPECT_LE(most, 4u << 20);
}

TEST(Practice, ALoadBringsBackTheStateAndItsInputsAndUndoGoesBackToBefore) {
  const std::vector<PassInput> inputs = testing_support::randomPlay(5, 4000);
  Session session(inputs);
  session.frames(300);
  const LoopState atSave = session.loop.state();
  session.frame({PracticeAction::Save2});  // saved before the frame's pass runs
  session.frames(500);
  const LoopState beforeLoad = session.loop.state();
  // The key held over many frames loads once: one press, one action.
  session.frame({PracticeAction::Load2}, heldBit(PracticeAction::Load2));
  for (int i = 0; i < 30; ++i) session.frame({}, heldBit(PracticeAction::Load2));
  EXPECT_EQ(session.practice.counts().loads, 1);
  EXPECT_EQ(session.practice.timeline().size(), session.practice.position());
  // The load's frame ran a pass from the loaded state, and so did the 30 after.
  EXPECT_EQ(session.practice.position(), atSave.pass + 31);
  session.frame({PracticeAction::UndoLoad});
  EXPECT_EQ(session.practice.position(), beforeLoad.pass + 1);
  EXPECT_EQ(session.practice.counts().loads, 2);
  EXPECT_TRUE(session.practice.clock().practised || session.practice.clock().playStart < 0);
  // An empty slot changes nothing.
  const long at = session.practice.position();
  session.frame({PracticeAction::Load4});
  EXPECT_EQ(session.practice.position(), at + 1);
  EXPECT_NE(session.practice.status().find("slot 4 is empty"), std::string::npos);
}

TEST(Practice, PauseStepsAndSlowMotionRunThePassesOfTheStraightRun) {
  const std::vector<PassInput> inputs = testing_support::randomPlay(9, 1500);
  const std::vector<std::string> expected = straight(inputs);
  Session session(inputs);
  session.frames(200);
  session.frame({PracticeAction::Pause});
  const long paused = session.practice.position();
  session.frames(50);
  EXPECT_EQ(session.practice.position(), paused) << "paused, nothing runs";
  session.frame({PracticeAction::Advance});
  EXPECT_EQ(session.practice.position(), paused + 1) << "one pass a press";
  // Held, the key steps at the current speed once it has been held a moment.
  for (int i = 0; i < 60; ++i) session.frame({}, heldBit(PracticeAction::Advance));
  EXPECT_GT(session.practice.position(), paused + 30);
  session.frame({PracticeAction::Pause});
  // 50, 25 and 12 %: a pass every 2, 4 and 8 frames.
  for (const int every : {2, 4, 8}) {
    session.frame({PracticeAction::Slower});
    const long from = session.practice.position();
    session.frames(every * 20);
    EXPECT_EQ(session.practice.position() - from, 20) << "a pass every " << every << " frames";
  }
  EXPECT_TRUE(session.practice.clock().practised || session.practice.clock().playStart < 0);
  while (session.frame().alive) {
  }
  EXPECT_EQ(session.lines, expected);
}

TEST(Practice, TheClockStartsAtZeroWithPlayAndSplitsOnThePassTheStageChanges) {
  // The committed play-through, checked against what its own trace says.
  const std::vector<PassInput>& route = stage_routes::inputs();
  const std::vector<PassInput> inputs = clearInputs();
  ASSERT_GT(inputs.size(), route.size());

  Session session(inputs);
  std::optional<RunClock> finished;
  long stage2 = -1, stage3 = -1, goal = -1;
  std::vector<long> shown;  // the time shown with each pass's picture
  while (session.frame().alive) {
    const long pass = session.practice.position() - 1;
    const auto& game = session.loop.game();
    shown.push_back(session.practice.clock().at(pass));
    if (game && session.loop.mode() == Mode::Play) {
      if (stage2 < 0 && !game->special(kRelay).hidden) stage2 = pass;
      if (stage3 < 0 && !game->special(kGoal).hidden) stage3 = pass;
      if (goal < 0 && game->player.finished) goal = pass;
    }
    if (auto run = session.practice.takeFinishedRun()) finished = run;
  }
  ASSERT_TRUE(finished.has_value()) << "the play-through reached no goal";
  // The first pass of play is the one after Enter's, where the trace's mode turns 0.
  const long enter = std::find_if(inputs.begin(), inputs.end(),
                                  [](const PassInput& i) { return i.held(platform::kBitEnter); }) -
                     inputs.begin();
  EXPECT_EQ(finished->playStart, enter + 1);
  // Enter's pass still shows the title, and 0 (never -1); play counts from its first pass.
  ASSERT_GT(shown.size(), static_cast<std::size_t>(enter + 2));
  EXPECT_EQ(shown[static_cast<std::size_t>(enter)], 0);
  EXPECT_EQ(shown[static_cast<std::size_t>(enter + 1)], 0);
  EXPECT_EQ(shown[static_cast<std::size_t>(enter + 2)], 1);
  EXPECT_EQ(finished->splits[0], 0);
  EXPECT_EQ(finished->playStart + finished->splits[1], stage2);
  EXPECT_EQ(finished->playStart + finished->splits[2], stage3);
  EXPECT_EQ(finished->playStart + finished->total, goal);
  EXPECT_FALSE(finished->practised);
}

TEST(Practice, ABestRunsRecordingReplaysToItsGoalAndGivesTheGhostItsPlay) {
  const std::vector<PassInput> inputs = clearInputs();
  Session session(inputs);
  const std::optional<RunClock> run = finishedRun(session);
  ASSERT_TRUE(run.has_value());
  ASSERT_FALSE(run->practised);
  const player_data::Run splits = best_run::splitsOf(*run);
  EXPECT_EQ(splits.splits, run->splits);
  EXPECT_EQ(splits.total, run->total);

  // The recording is the timeline from the title to the goal, and replays
  // straight to the same run.
  const std::string recording = best_run::recordingOf(*run, session.practice.timeline());
  EXPECT_EQ(recording.rfind(script::headerLine({}), 0), 0u);
  std::vector<script::Line> lines;
  std::string error;
  ASSERT_TRUE(script::parse(recording, "recording", lines, error)) << error;
  const std::vector<PassInput> recorded = expanded(lines);
  const auto goal = static_cast<std::size_t>(run->playStart + run->total);
  ASSERT_EQ(recorded.size(), goal + 1);
  EXPECT_TRUE(std::equal(recorded.begin(), recorded.end(), inputs.begin()));
  EXPECT_LT(lines.size(), recorded.size() / 4) << "equal passes were not put in one line";
  Session again(recorded);
  EXPECT_EQ(finishedRun(again), run);

  // Kept as the best, it feeds the ghost the play, from the pass play
  // started to the goal, in its lines: so too when the next game reads it.
  testing_support::TempDir dir;
  const auto unsaid = [](const std::string& line) { ADD_FAILURE() << line; };
  player_data::Store store(dir.path("data"), unsaid);
  ASSERT_TRUE(store.offer(splits, recording).total);
  player_data::Store next(dir.path("data"), unsaid);
  for (const player_data::Store* kept : {&store, &next}) {
    const std::vector<PassInput> play = expanded(kept->play());
    ASSERT_EQ(play.size(), static_cast<std::size_t>(run->total) + 1);
    EXPECT_TRUE(std::equal(play.begin(), play.end(), inputs.begin() + run->playStart));
    EXPECT_LT(kept->play().size(), play.size() / 4) << "equal passes were not kept in one line";
  }
}

TEST(Practice, AStageSelectedOrStartedAtIsReachedByTheGameItselfAndRestartsWhereItBegan) {
  for (const int stage : {2, 3}) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    std::vector<PassInput> idle(6000);
    PracticeSettings settings;
    settings.stage = stage;
    Session session(idle, settings);
    ASSERT_TRUE(session.practice.begin());
    EXPECT_EQ(session.practice.clock().stage(), stage);
    EXPECT_TRUE(session.practice.clock().practised);
    // The state the route leads to is what a straight run of it gives.
    const long start = session.practice.position();
    std::vector<PassInput> route(stage_routes::inputs().begin(), stage_routes::inputs().begin() + start);
    testing_support::FakeHost host;
    testing_support::InputList list(route);
    MainLoop alone(host, host.drawn, list, testing_support::testImages(), texts::kJapanese);
    while (alone.runPass()) {
    }
    EXPECT_TRUE(alone.state() == session.loop.state());
    ASSERT_TRUE(session.loop.game().has_value());
    EXPECT_EQ(stageOf(*session.loop.game()), stage);
    // Played on a while, then restarted: the stage's first state again.
    const LoopState begun = session.loop.state();
    session.frames(200);
    session.frame({PracticeAction::Restart});
    LoopState restarted = session.loop.state();
    // The restart's frame ran one pass from the start: take it back to compare.
    EXPECT_EQ(restarted.pass, begun.pass + 1);
    // And G goes on to the next stage (3: round to stage 1's start, from the title).
    session.frame({PracticeAction::NextStage});
    EXPECT_EQ(session.practice.clock().stage(), stage % 3 + 1);
    session.frame({PracticeAction::UndoLoad});
    EXPECT_EQ(session.practice.clock().stage(), stage);
  }
}

}  // namespace

namespace {

TEST(Practice, ARecordingWithLoadsAndRewindsReplaysStraightToTheFinalTimeline) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<PassInput> inputs = testing_support::randomPlay(seed, 5000);
    // Another hand's inputs after a load: the player tries something else.
    const std::vector<PassInput> other = testing_support::randomPlay(seed + 100, 5000);
    testing_support::TempDir dir;
    OutputFile file;
    ASSERT_TRUE(file.open(dir.path("run.txt")) && file.truncate()) << file.error();
    script::TimelineRecorder recorder(file);
    ASSERT_TRUE(recorder.start());
    std::vector<PassInput> mixed = inputs;
    Session session(mixed);
    const auto frame = [&](std::vector<PracticeAction> pressed = {}, std::uint32_t held = 0) {
      session.frame(std::move(pressed), held);
      Practice& p = session.practice;
      ASSERT_TRUE(recorder.sync(p.timeline(), p.position(), p.takeChangedFrom(), p.counts())) << file.error();
    };
    for (int i = 0; i < 600; ++i) frame();
    frame({PracticeAction::Save1});
    for (int i = 0; i < 400; ++i) frame();
    for (int i = 0; i < 50; ++i) frame({}, heldBit(PracticeAction::Rewind));
    // From here on the player's moves differ from the first try's.
    std::copy(other.begin() + session.practice.position(), other.end(),
              mixed.begin() + session.practice.position());
    for (int i = 0; i < 300; ++i) frame();
    frame({PracticeAction::Load1});
    for (int i = 0; i < 200; ++i) frame();
    frame({PracticeAction::UndoLoad});
    for (int i = 0; i < 100; ++i) frame();
    for (int i = 0; i < 30; ++i) frame({}, heldBit(PracticeAction::Rewind));
    for (int i = 0; i < 200; ++i) frame();
    ASSERT_TRUE(file.close()) << file.error();

    std::vector<script::Line> recorded;
    std::string error;
    ASSERT_TRUE(script::load(dir.path("run.txt"), recorded, error)) << error;
    std::vector<PassInput> replayed;
    for (const script::Line& line : recorded)
      replayed.insert(replayed.end(), static_cast<std::size_t>(line.passes), line.input);
    ASSERT_EQ(static_cast<long>(replayed.size()), session.practice.position());
    const std::vector<std::string> expected = straight(replayed);
    for (std::size_t pass = 0; pass < replayed.size(); ++pass)
      ASSERT_EQ(session.lines[pass], expected[pass]) << "pass " << pass;
    // Its header says what practice went into it.
    std::ifstream in(dir.path("run.txt"));
    std::string header;
    std::getline(in, header);
    EXPECT_NE(header.find("format 2"), std::string::npos) << header;
    EXPECT_NE(header.find("loads          2; rewinds          2; pauses          0;"), std::string::npos)
        << header;
  }
}

}  // namespace

namespace {

TEST(StageRoute, IsTheCommittedPlayThroughsBeginning) {
  std::ifstream in(std::string(NUPUREO_REPLAYS) + "/clear.txt", std::ios::binary);
  const std::string clear((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(clear.rfind(std::string(stage_routes::kScript), 0), 0u) << "the route and clear.txt went apart";
  EXPECT_GT(stage_routes::inputs().size(), 600u);
}

TEST(Ghost, IsThePlayersRunAgainDrawnFaintlyAndNeverTheGame) {
  // The committed play-through's play, as a best run's recording holds it.
  const std::vector<PassInput> all = clearInputs();
  Session session(all);
  // Where each pass of play drew the player (a tick draws it first).
  std::vector<std::pair<int, int>> places;
  long playStart = -1;
  for (;;) {
    const bool playing = session.loop.mode() == Mode::Play;
    if (!session.frame().alive) break;
    if (!playing) continue;
    if (playStart < 0) playStart = session.practice.clock().playStart;
    const DrawCall& first = session.host.drawn.calls()[0];
    places.emplace_back(first.x1, first.y1);
  }
  ASSERT_GT(playStart, 0);
  // The first pass of play is the first that ticks; the ghost's play starts
  // there, equal passes in one line as the recording has them.
  std::ifstream in(std::string(NUPUREO_REPLAYS) + "/clear.txt", std::ios::binary);
  const std::string clear((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<script::Line> play;
  std::int64_t held = 0;
  std::string error;
  ASSERT_TRUE(script::parseLast(clear, "clear.txt", static_cast<std::int64_t>(all.size()) - playStart, play,
                                held, error))
      << error;
  ASSERT_EQ(expanded(play), std::vector<PassInput>(all.begin() + playStart, all.end()));
  ASSERT_LT(play.size(), places.size() / 4) << "the ghost is to be fed lines, not passes";
  Ghost ghost(testing_support::testImages(), play);
  const images::Table images = testing_support::testImages();
  const platform::Bitmap& ball = images[images::kPlayer];
  // Forwards, then back (a rewind), then forwards again.
  std::vector<long> times;
  for (long t = 0; t < static_cast<long>(places.size()); t += 37) times.push_back(t);
  for (long t = static_cast<long>(places.size()) - 1; t >= 0; t -= 53) times.push_back(t);
  for (const long t : times) {
    platform::DrawList drawn;
    ghost.drawAt(t, drawn);
    ASSERT_EQ(drawn.calls().size(), 1u) << "time " << t;
    const DrawCall& call = drawn.calls()[0];
    EXPECT_TRUE(call.faint);
    EXPECT_EQ(call.image, ball.handle);
    EXPECT_EQ(call.x1, places[static_cast<std::size_t>(t)].first) << "time " << t;
    EXPECT_EQ(call.y1, places[static_cast<std::size_t>(t)].second) << "time " << t;
  }
}

}  // namespace

namespace {

TEST(Practice, WatchingARecordingARewindPlaysItsOwnPassesAgain) {
  const std::vector<PassInput> inputs = testing_support::randomPlay(21, 2500);
  const std::vector<std::string> expected = straight(inputs);
  KeysHost host;
  FixedInput unused;
  MainLoop loop{host, host.drawn, unused, testing_support::testImages(), texts::kJapanese};
  testing_support::InputList recording(inputs);
  PracticeSettings settings;
  settings.watching = true;
  Practice practice(loop, host, recording, host.drawn, settings);
  trace::Writer writer{testing_support::testImages()};
  std::vector<std::string> lines(inputs.size());
  const auto frame = [&](std::uint32_t held) {
    host.keys.held = held;
    const Practice::Frame f = practice.frame();
    if (f.ran >= 0) {
      const std::span<const DrawCall> draws = host.drawn.calls();
      lines[static_cast<std::size_t>(f.ran)] =
          writer.line(f.ran, loop.mode(), loop.game() ? &*loop.game() : nullptr, &draws);
    }
    return f.alive;
  };
  for (int i = 0; i < 1500; ++i) frame(0);
  for (int i = 0; i < 200; ++i) frame(heldBit(PracticeAction::Rewind));
  EXPECT_EQ(practice.position(), 1100);
  while (frame(0)) {
  }
  // The recording's passes ran again from where the rewind let go, and it
  // ended where the recording does.
  EXPECT_EQ(practice.position(), static_cast<long>(inputs.size()));
  EXPECT_EQ(lines, expected);
}

TEST(Overlay, ClockTextIsMinutesSecondsAndHundredths) {
  const std::pair<long, const char*> cases[] = {
      {0, "0:00.00"},    {1, "0:00.01"},    {59, "0:00.98"},      {60, "0:01.00"},
      {3599, "0:59.98"}, {3600, "1:00.00"}, {216000, "60:00.00"},
  };
  for (const auto& [passes, text] : cases) EXPECT_EQ(overlay::clockText(passes), text) << passes;
}

}  // namespace

namespace {

using Keys = std::vector<PracticeAction>;

// Plays the inputs to their end, pressing what `keys` gives for each frame
// (by the frame's number and the pass about to run); the last run finished.
std::optional<RunClock> playWith(Session& session, const std::function<Keys(long frame, long pass)>& keys) {
  std::optional<RunClock> finished;
  for (long frame = 0; session.frame(keys(frame, session.practice.position())).alive; ++frame)
    if (auto run = session.practice.takeFinishedRun()) finished = run;
  return finished;
}

TEST(Practice, ARunShapedByAnyToolIsPracticeAndTheCountsSayWhich) {
  const std::vector<PassInput> inputs = clearInputs();
  Session plain(inputs);
  const std::optional<RunClock> straightRun = finishedRun(plain);
  ASSERT_TRUE(straightRun.has_value());
  ASSERT_FALSE(straightRun->practised);
  const long playStart = straightRun->playStart;
  const long goal = straightRun->playStart + straightRun->total;
  const long all = static_cast<long>(inputs.size());
  struct Case {
    const char* what;
    std::function<Keys(long frame, long pass)> keys;
    bool practised;
    PracticeCounts counts;
  };
  const auto at = [](long when, PracticeAction action) {
    return [=](long, long pass) { return pass == when ? Keys{action} : Keys{}; };
  };
  const Case cases[] = {
      {"slowed on the title and kept slowed",
       [](long frame, long) { return frame == 0 ? Keys{PracticeAction::Slower} : Keys{}; },
       true,
       {.slowed = all}},
      {"slowed on the title, back to full speed before Enter",
       [](long frame, long) {
         return frame == 0   ? Keys{PracticeAction::Slower}
                : frame == 1 ? Keys{PracticeAction::Faster}
                             : Keys{};
       },
       false,
       {}},
      {"paused, then every pass stepped",
       [](long frame, long) { return Keys{frame == 0 ? PracticeAction::Pause : PracticeAction::Advance}; },
       true,
       {.pauses = 1, .steps = all}},
      {"paused on the title only",
       [](long frame, long) { return frame == 0 || frame == 3 ? Keys{PracticeAction::Pause} : Keys{}; },
       false,
       {.pauses = 1}},
      {"a pause in play",
       [&, pausedAt = -1L](long frame, long pass) mutable {
         if (pass == playStart + 100 && pausedAt < 0) {
           pausedAt = frame;
           return Keys{PracticeAction::Pause};
         }
         return pausedAt >= 0 && frame == pausedAt + 10 ? Keys{PracticeAction::Pause} : Keys{};
       },
       true,
       {.pauses = 1}},
      {"the goal's pass stepped",
       [&, pausedAt = -1L](long frame, long pass) mutable {
         if (pass == goal && pausedAt < 0) {
           pausedAt = frame;
           return Keys{PracticeAction::Pause};
         }
         if (pausedAt >= 0 && frame == pausedAt + 1) return Keys{PracticeAction::Advance};
         return pausedAt >= 0 && frame == pausedAt + 2 ? Keys{PracticeAction::Pause} : Keys{};
       },
       true,
       {.pauses = 1, .steps = 1}},
      {"slowed from the goal's pass on", at(goal, PracticeAction::Slower), true, {.slowed = all - goal}},
      {"slowed after the goal", at(goal + 1, PracticeAction::Slower), false, {.slowed = all - goal - 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session session(inputs);
    const std::optional<RunClock> run = playWith(session, c.keys);
    ASSERT_TRUE(run.has_value()) << "the run reached no goal";
    EXPECT_EQ(run->practised, c.practised);
    EXPECT_EQ(run->total, straightRun->total) << "the tools changed the game";
    EXPECT_EQ(session.practice.counts(), c.counts);
  }
}

TEST(Practice, BackspaceUndoesARestartAsItDoesALoad) {
  const std::vector<PassInput> inputs = clearInputs();
  Session session(inputs), twin(inputs);
  session.frames(400);  // well into stage 2
  twin.frames(400);
  session.frame({PracticeAction::Save1});
  twin.frame({PracticeAction::Save1});
  session.frames(100);
  twin.frames(100);
  session.frame({PracticeAction::Load1});  // an earlier load: not what Backspace undoes
  twin.frame({PracticeAction::Load1});
  session.frames(50);
  twin.frames(50);
  const long before = session.practice.position();
  session.frame({PracticeAction::Restart});
  EXPECT_LT(session.practice.position(), before) << "T went back to the stage's start";
  EXPECT_NE(session.practice.status().find("Backspace undoes"), std::string::npos)
      << session.practice.status();
  session.frame({PracticeAction::UndoLoad});
  twin.frame();
  EXPECT_EQ(session.practice.position(), before + 1);
  EXPECT_TRUE(session.loop.state() == twin.loop.state()) << "Backspace went elsewhere than before T";
  EXPECT_EQ(session.practice.counts().loads, 3);
  EXPECT_TRUE(session.practice.clock().practised);
}

// Watching, a load or a restart goes to a place in the recording and plays
// the recording on from there: every pass is the straight run's, to its goal.
TEST(Practice, WatchingALoadRestartOrStageSelectPlaysTheRecordingOnFromThere) {
  const std::vector<PassInput> inputs = clearInputs();
  const std::vector<std::string> expected = straight(inputs);
  struct Case {
    const char* what;
    std::vector<std::pair<long, PracticeAction>> presses;  // at these frames
  };
  const Case cases[] = {
      {"save, load", {{300, PracticeAction::Save1}, {600, PracticeAction::Load1}}},
      {"save, load, undo",
       {{300, PracticeAction::Save1}, {600, PracticeAction::Load1}, {650, PracticeAction::UndoLoad}}},
      {"restart in stage 2", {{400, PracticeAction::Restart}, {500, PracticeAction::Restart}}},
      {"restart, undo", {{400, PracticeAction::Restart}, {420, PracticeAction::UndoLoad}}},
      {"G from the title", {{1, PracticeAction::NextStage}}},
      {"G ahead to stage 2, then 3", {{20, PracticeAction::NextStage}, {30, PracticeAction::NextStage}}},
      {"G ahead, then back", {{20, PracticeAction::NextStage}, {40, PracticeAction::UndoLoad}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PracticeSettings settings;
    settings.watching = true;
    Session session(inputs, settings);
    const std::optional<RunClock> run = playWith(session, [&](long frame, long) {
      for (const auto& [when, action] : c.presses)
        if (when == frame) return Keys{action};
      return Keys{};
    });
    EXPECT_TRUE(run.has_value()) << "the recording's goal was not reached";
    ASSERT_LE(session.lines.size(), expected.size());
    long shown = 0;
    for (std::size_t pass = 0; pass < session.lines.size(); ++pass) {
      if (session.lines[pass].empty()) continue;  // run while G looked ahead, never shown
      ++shown;
      ASSERT_EQ(session.lines[pass], expected[pass]) << "pass " << pass;
    }
    EXPECT_GT(shown, 100);
    EXPECT_EQ(session.practice.timeline().size(), static_cast<long>(inputs.size()));
  }
}

TEST(Practice, WatchingGSaysSoWhenTheRecordingReachesNoFurtherStage) {
  // The title and a little play, no stage 2.
  std::vector<PassInput> inputs = clearInputs();
  inputs.resize(100);
  PracticeSettings settings;
  settings.watching = true;
  Session session(inputs, settings);
  session.frames(20);
  const LoopState before = session.loop.state();
  session.frame({PracticeAction::NextStage});
  EXPECT_NE(session.practice.status().find("the recording reaches no stage 2"), std::string::npos)
      << session.practice.status();
  EXPECT_EQ(session.practice.position(), before.pass + 1) << "play goes on where it was";
  session.frame({PracticeAction::UndoLoad});
  EXPECT_NE(session.practice.status().find("no load to undo"), std::string::npos)
      << session.practice.status();
  // Started at a stage the recording never reaches: said by begin().
  settings.stage = 2;
  Session late(inputs, settings);
  EXPECT_FALSE(late.practice.begin());
}

TEST(Practice, TheMessagesNameTheKeysTheControlsBind) {
  PracticeSettings rebound;
  rebound.controls[PracticeAction::Save1].keys = {"Shift+F1"};
  rebound.controls[PracticeAction::Save2].keys = {};
  rebound.controls[PracticeAction::Save3].keys = {};
  rebound.controls[PracticeAction::Save3].buttons = {"leftshoulder"};
  rebound.controls[PracticeAction::UndoLoad].keys = {"Delete"};
  rebound.controls[PracticeAction::Pause].keys = {"F5"};
  rebound.controls[PracticeAction::Advance].keys = {"F6"};
  rebound.controls[platform::GameAction::Start].keys = {"Keypad Enter"};
  struct Case {
    const char* what;
    PracticeSettings settings;
    Keys presses;
    const char* said;
  };
  const Case cases[] = {
      {"default: an empty slot", {}, {PracticeAction::Load1}, "slot 1 is empty (Shift+1 saves)"},
      {"default: paused", {}, {PracticeAction::Pause}, "paused: N steps, P goes on"},
      {"default: a load",
       {},
       {PracticeAction::Save1, PracticeAction::Load1},
       "loaded slot 1 (Backspace undoes)"},
      {"default: no stage yet", {}, {PracticeAction::Restart}, "no stage to restart: press Enter to play"},
      {"rebound: an empty slot", rebound, {PracticeAction::Load1}, "slot 1 is empty (Shift+F1 saves)"},
      {"rebound: unbound", rebound, {PracticeAction::Load2}, "slot 2 is empty (nothing is bound to save_2"},
      {"rebound: a button",
       rebound,
       {PracticeAction::Load3},
       "slot 3 is empty (the button leftshoulder saves)"},
      {"rebound: paused", rebound, {PracticeAction::Pause}, "paused: F6 steps, F5 goes on"},
      {"rebound: a load",
       rebound,
       {PracticeAction::Save1, PracticeAction::Load1},
       "loaded slot 1 (Delete undoes)"},
      {"rebound: no stage yet",
       rebound,
       {PracticeAction::Restart},
       "no stage to restart: press Keypad Enter to play"},
      {"the slowest speed",
       {},
       {PracticeAction::Slower, PracticeAction::Slower, PracticeAction::Slower},
       "12.5 %"},
  };
  const std::vector<PassInput> idle(100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session session(idle, c.settings);
    for (const PracticeAction action : c.presses) session.frame({action});
    EXPECT_NE(session.practice.status().find(c.said), std::string::npos) << session.practice.status();
  }
  EXPECT_EQ(speedText(1), "100 %");
  EXPECT_EQ(speedText(2), "50 %");
  EXPECT_EQ(speedText(8), "12.5 %");
}

// A stage begun by the route shows its first picture at once, paused or not:
// the picture of that pass in a straight run of the route.
TEST(Practice, AStageReachedByTheRouteShowsItsFirstPictureWhilePaused) {
  const std::vector<PassInput> idle(3000);
  for (const int stage : {2, 3}) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    const auto firstPicture = [](long passes) {
      testing_support::FakeHost host;
      testing_support::InputList list(
          {stage_routes::inputs().begin(), stage_routes::inputs().begin() + passes});
      MainLoop alone(host, host.drawn, list, testing_support::testImages(), texts::kJapanese);
      platform::DrawList picture;
      for (long p = 0; p < passes; ++p) {
        picture.clear();
        platform::PassInput input;
        list.next(input);
        alone.step(input, picture);
      }
      return std::vector<DrawCall>(picture.calls().begin(), picture.calls().end());
    };
    // --stage, then a pause before any frame's pass.
    PracticeSettings settings;
    settings.stage = stage;
    Session started(idle, settings);
    std::vector<std::pair<long, std::vector<DrawCall>>> shots;
    ASSERT_TRUE(started.practice.begin([&](long pass, const platform::DrawList& picture) {
      shots.emplace_back(pass, std::vector<DrawCall>(picture.calls().begin(), picture.calls().end()));
      return true;
    }));
    const long begun = started.practice.position();
    ASSERT_EQ(shots.size(), static_cast<std::size_t>(begun)) << "every early pass is handed on";
    EXPECT_EQ(shots[9].second, firstPicture(10)) << "pass 9's picture";
    started.frame({PracticeAction::Pause});
    const std::vector<DrawCall> expected = firstPicture(begun);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(std::vector<DrawCall>(started.host.drawn.calls().begin(), started.host.drawn.calls().end()),
              expected);
    // G while paused: the same.
    Session selected(idle);
    selected.frame({PracticeAction::Pause});
    for (int s = 0; s < stage; ++s) selected.frame({PracticeAction::NextStage});  // the title, 1, 2 …
    ASSERT_EQ(selected.practice.clock().stage(), stage);
    EXPECT_EQ(std::vector<DrawCall>(selected.host.drawn.calls().begin(), selected.host.drawn.calls().end()),
              firstPicture(selected.practice.position()));
  }
}

}  // namespace

namespace {

// The editor's test-play begins play at once, at the stage asked for, as a
// landing opens it; only from the start can its run be an unpractised clear.
TEST(Practice, ATestPlayBeginsAtTheStageAskedFor) {
  const std::vector<PassInput> idle(600);
  for (const int stage : {1, 2, 3}) {
    SCOPED_TRACE(stage);
    Session session(idle);
    session.practice.beginTestPlay(stage);
    ASSERT_EQ(session.loop.mode(), Mode::Play);
    ASSERT_TRUE(session.loop.game().has_value());
    EXPECT_EQ(stageOf(*session.loop.game()), stage);
    EXPECT_EQ(session.practice.clock().stage(), stage);
    EXPECT_EQ(session.practice.clock().practised, stage > 1);
    EXPECT_EQ(session.practice.counts().stageSelects, stage > 1 ? 1 : 0);
    const Game& game = *session.loop.game();
    if (stage > 1) {
      const Block& on = game.special(stage == 3 ? kRelay : kStart);
      EXPECT_EQ(game.player.x, on.x);
      EXPECT_TRUE(game.player.onGround);
    }
    // Play goes on from there; T goes back to where it began.
    session.frames(60);
    session.frame({PracticeAction::Restart});
    EXPECT_EQ(stageOf(*session.loop.game()), stage);
  }
}

}  // namespace

// ---- save states that last --------------------------------------------------

namespace {

const std::string kLevel = "the level's digest";

// Slots 1 and 3 saved in random play, 2 and 4 empty.
lasting_slots::Slots savedSlots(const std::vector<PassInput>& inputs) {
  Session session(inputs);
  session.frames(400);
  session.frame({PracticeAction::Save1});
  session.frames(1500);
  EXPECT_TRUE(session.loop.game().has_value());  // a game's doubles to keep, not the title
  session.frame({PracticeAction::Save3});
  session.frames(100);
  EXPECT_TRUE(session.practice.takeSlotsChanged());
  return session.practice.slots();
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(LastingSlots, SlotsReadBackFromTheirTextPlayOnAsTheStraightRun) {
  const std::vector<PassInput> inputs = testing_support::randomPlay(7, 4000);
  const lasting_slots::Slots saved = savedSlots(inputs);
  lasting_slots::Slots back;
  std::string problem;
  std::vector<std::string> refused;
  ASSERT_TRUE(lasting_slots::read(lasting_slots::textOf(saved, kLevel), kLevel, back, problem, refused))
      << problem;
  EXPECT_TRUE(refused.empty());
  for (std::size_t i = 0; i < saved.size(); ++i) {
    SCOPED_TRACE("slot " + std::to_string(i + 1));
    ASSERT_EQ(back[i].has_value(), saved[i].has_value());
    if (!saved[i]) continue;
    // The state exactly, its doubles to the last bit, as a restored one must be.
    EXPECT_TRUE(back[i]->state == saved[i]->state);
    EXPECT_EQ(back[i]->clock, saved[i]->clock);
    EXPECT_EQ(back[i]->timeline.firstDifference(saved[i]->timeline), saved[i]->timeline.size());
    EXPECT_EQ(back[i]->timeline.size(), saved[i]->timeline.size());
    EXPECT_TRUE(back[i]->picture.sameAs(saved[i]->picture));
  }
  // The next game loads them and plays on as if it had never closed.
  const std::vector<std::string> expected = straight(inputs);
  Session next(inputs);
  next.practice.restoreSlots(back);
  next.frames(10);
  next.frame({PracticeAction::Load3});
  const long from = back[2]->state.pass;
  EXPECT_EQ(next.practice.position(), from + 1);
  next.frames(300);
  for (long pass = from; pass < from + 300; ++pass)
    ASSERT_EQ(next.lines[static_cast<std::size_t>(pass)], expected[static_cast<std::size_t>(pass)])
        << "pass " << pass;
}

// A fall speed is a sum of steps: its last bit is the game's too.
TEST(LastingSlots, DoublesComeBackToTheLastBit) {
  for (const double speed : {0.1 + 0.2, 1.0 / 3.0, -7.450580596923828e-9, 1e300, 0.0}) {
    rapidjson::StringBuffer text;
    record_json::Writer out(text);
    record_json::write(out, speed);
    rapidjson::Document in;
    in.Parse<rapidjson::kParseFullPrecisionFlag>(text.GetString());
    double back = -1;
    ASSERT_TRUE(record_json::read(in, back)) << text.GetString();
    EXPECT_EQ(std::memcmp(&back, &speed, sizeof speed), 0) << text.GetString();
  }
}

TEST(LastingSlots, ASlotOfAnotherVersionOrLevelIsRefusedByNameAndTheOthersLoad) {
  const lasting_slots::Slots saved = savedSlots(testing_support::randomPlay(8, 3000));
  const std::string text = lasting_slots::textOf(saved, kLevel);
  // The version the slots were saved by, as this game writes it.
  const std::size_t at = text.find("\"game\":\"") + 8;
  const std::string version = text.substr(at, text.find('"', at) - at);
  const std::string thisGame = ": not loaded (this is nupureo " + version + ")";
  struct Case {
    const char* what;
    std::string text;
    std::string level;
    std::vector<std::string> refused;
    bool thirdLoads;
  };
  const std::vector<Case> cases = {
      {"another version, slot 1",
       replaced(text, "\"game\":\"" + version, "\"game\":\"0.9.0"),
       kLevel,
       {"slot 1 was saved by nupureo 0.9.0" + thisGame},
       true},
      {"another level",
       text,
       "another digest",
       {"slot 1 was saved by nupureo " + version + " on another level" + thisGame,
        "slot 3 was saved by nupureo " + version + " on another level" + thisGame},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lasting_slots::Slots back;
    std::string problem;
    std::vector<std::string> refused;
    ASSERT_TRUE(lasting_slots::read(c.text, c.level, back, problem, refused)) << problem;
    EXPECT_EQ(refused, c.refused);
    EXPECT_FALSE(back[0].has_value());
    EXPECT_EQ(back[2].has_value(), c.thirdLoads);
  }
}

TEST(LastingSlots, ADamagedFileIsNamedAndLoadsNothing) {
  const lasting_slots::Slots saved = savedSlots(testing_support::randomPlay(9, 3000));
  const std::string text = lasting_slots::textOf(saved, kLevel);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"format\": 1, \"slots\": [", "is not JSON"},
      {"[]", "is not JSON"},
      {replaced(text, "{\"format\":1,", "{"), "is damaged (no format number)"},
      {replaced(text, "{\"format\":1,", "{\"format\":2,"), "was written by a newer nupureo (format 2)"},
      {replaced(text, "null,", ""), "is damaged (not four slots)"},
      // A state whose inputs do not lead to it.
      {replaced(text, "\"state\":{\"pass\":", "\"state\":{\"pass\":1"), "is damaged (slot 1)"},
      {replaced(text, "\"picture\":[[", "\"picture\":[[99,"), "is damaged (slot 1)"},
      {replaced(text, "\"timeline\":\"", "\"timeline\":\"x"), "is damaged (slot 1)"},
  };
  for (const auto& [damaged, said] : cases) {
    SCOPED_TRACE(said);
    lasting_slots::Slots back = saved;
    std::string problem;
    std::vector<std::string> refused;
    EXPECT_FALSE(lasting_slots::read(damaged, kLevel, back, problem, refused));
    EXPECT_EQ(problem, said);
    // What was there before stays.
    EXPECT_TRUE(back[2].has_value() && back[2]->state == saved[2]->state);
  }
}

TEST(LastingSlots, TheFileIsKeptWholeAndADamagedOneIsPutAsideOnce) {
  const lasting_slots::Slots saved = savedSlots(testing_support::randomPlay(10, 3000));
  testing_support::TempDir dir;
  const std::string folder = dir.path("data/level");
  std::vector<std::string> said;
  const auto sink = [&said](const std::string& line) { said.push_back(line); };
  EXPECT_FALSE(lasting_slots::load(folder, kLevel, sink)[0].has_value());  // none yet
  ASSERT_TRUE(lasting_slots::keep(folder, kLevel, saved, sink));
  const lasting_slots::Slots back = lasting_slots::load(folder, kLevel, sink);
  EXPECT_TRUE(back[0].has_value() && back[0]->state == saved[0]->state);
  EXPECT_TRUE(said.empty());

  const std::string path = lasting_slots::pathIn(folder);
  const std::string damaged = testing_support::fileText(path).substr(0, 500);
  testing_support::writeFile(path, damaged);
  EXPECT_FALSE(lasting_slots::load(folder, kLevel, sink)[0].has_value());
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("is not JSON: put aside as"), std::string::npos) << said[0];
  EXPECT_EQ(testing_support::fileText(path + ".bad"), damaged);
  EXPECT_FALSE(std::filesystem::exists(path));

  // A folder that cannot hold it: said, and play goes on with the slots in memory.
  said.clear();
  testing_support::writeFile(dir.path("file"), "");
  EXPECT_FALSE(lasting_slots::keep(dir.path("file/level"), kLevel, saved, sink));
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("the save states are kept only until the game closes"), std::string::npos);
}

}  // namespace

namespace {

// Stage practice times a stage by itself, from the pass it began to the pass
// the next began (or the goal's): as long as the same stage of a straight
// run of the same inputs. No run of it is ever a whole run's best.
TEST(Practice, StagePracticeTimesAStageAloneAsLongAsInAStraightRun) {
  const std::vector<PassInput> inputs = clearInputs();
  Session straight(inputs);
  const std::optional<RunClock> run = finishedRun(straight);
  ASSERT_TRUE(run.has_value());
  const player_data::Run whole = best_run::splitsOf(*run);
  for (const int stage : {1, 2, 3}) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    PracticeSettings settings;
    settings.stage = stage;
    settings.stageAlone = true;
    Session session(inputs, settings);
    ASSERT_TRUE(session.practice.begin());
    EXPECT_EQ(session.practice.timedStage(), stage);
    EXPECT_FALSE(session.practice.stageShaped());
    std::vector<Practice::StageRun> ended;
    std::optional<RunClock> finished;
    while (session.frame().alive) {
      if (const auto timed = session.practice.takeFinishedStage()) ended.push_back(*timed);
      if (const auto done = session.practice.takeFinishedRun()) finished = done;
    }
    ASSERT_EQ(ended.size(), 1u) << "the stage timed, once";
    EXPECT_EQ(ended[0], (Practice::StageRun{stage, player_data::segment(whole, stage - 1), false}));
    ASSERT_TRUE(finished.has_value());
    EXPECT_EQ(finished->total, run->total) << "the game is the same game";
    EXPECT_TRUE(finished->practised) << "stage practice is never a whole run's best";
  }
  // Without stage practice nothing is timed alone.
  Session plain(inputs);
  while (plain.frame().alive) EXPECT_FALSE(plain.practice.takeFinishedStage().has_value());
  EXPECT_EQ(plain.practice.timedStage(), 0);
}

TEST(Practice, AStageAloneIsPracticeOnceAToolShapesItAndCleanAgainFromARestart) {
  const std::vector<PassInput> inputs = clearInputs();
  PracticeSettings settings;
  settings.stage = 2;
  settings.stageAlone = true;
  const auto timedTo = [](Session& session) {
    std::vector<Practice::StageRun> ended;
    while (ended.empty() && session.frame().alive)
      if (const auto timed = session.practice.takeFinishedStage()) ended.push_back(*timed);
    return ended;
  };
  Session paused(inputs, settings);
  ASSERT_TRUE(paused.practice.begin());
  paused.frames(30);
  paused.frame({PracticeAction::Pause});
  paused.frame({PracticeAction::Pause});
  EXPECT_TRUE(paused.practice.stageShaped());
  const std::vector<Practice::StageRun> shaped = timedTo(paused);
  ASSERT_EQ(shaped.size(), 1u);
  EXPECT_TRUE(shaped[0].practised);

  Session restarted(inputs, settings);
  ASSERT_TRUE(restarted.practice.begin());
  restarted.frames(30);
  restarted.frame({PracticeAction::Pause});
  restarted.frame({PracticeAction::Pause});
  restarted.frame({PracticeAction::Restart});
  EXPECT_FALSE(restarted.practice.stageShaped()) << "the restart times the stage afresh";
  const std::vector<Practice::StageRun> clean = timedTo(restarted);
  ASSERT_EQ(clean.size(), 1u);
  EXPECT_FALSE(clean[0].practised);
  EXPECT_EQ(clean[0].passes, shaped[0].passes) << "the same inputs from the stage's start";
  // G times the stage it goes to, from its start.
  Session selected(inputs, settings);
  ASSERT_TRUE(selected.practice.begin());
  selected.frames(30);
  selected.frame({PracticeAction::Pause});
  selected.frame({PracticeAction::Pause});
  selected.frame({PracticeAction::NextStage});
  EXPECT_EQ(selected.practice.timedStage(), 3);
  EXPECT_FALSE(selected.practice.stageShaped());
  selected.frame({PracticeAction::Load1});  // an empty slot: nothing happens
  EXPECT_FALSE(selected.practice.stageShaped());
  const std::vector<Practice::StageRun> third = timedTo(selected);
  ASSERT_EQ(third.size(), 1u);
  EXPECT_EQ(third[0].stage, 3);
  EXPECT_FALSE(third[0].practised);
}

}  // namespace
