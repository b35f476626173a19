#include "app/practice/practice.h"

#include <algorithm>
#include <cstdio>

#include "app/practice/stage_routes.h"

namespace {

using platform::PracticeAction;

// A canvas that draws nothing: the passes a rewind plays again to get back
// to where it shows the game.
class NoCanvas final : public platform::Canvas {
 public:
  void image(int, int, int, bool) override {}
  void box(int, int, int, int, platform::Colour, bool) override {}
  void text(int, int, std::string_view, platform::Colour, platform::Font) override {}
};

// Draws on one canvas and notes the calls in a list.
class Noted final : public platform::Canvas {
 public:
  Noted(platform::Canvas& target, platform::DrawList& list) : target_(target), list_(list) {}
  void image(int x, int y, int handle, bool transparent) override {
    target_.image(x, y, handle, transparent);
    list_.image(x, y, handle, transparent);
  }
  void box(int x1, int y1, int x2, int y2, platform::Colour colour, bool filled) override {
    target_.box(x1, y1, x2, y2, colour, filled);
    list_.box(x1, y1, x2, y2, colour, filled);
  }
  void text(int x, int y, std::string_view text, platform::Colour colour, platform::Font font) override {
    target_.text(x, y, text, colour, font);
    list_.text(x, y, text, colour, font);
  }

 private:
  platform::Canvas& target_;
  platform::DrawList& list_;
};

// Holding the advance key this many frames runs the passes at the current speed.
constexpr int kAdvanceRepeatFrames = 20;
// How long a key's message stays up: two seconds.
constexpr int kSayFrames = 120;

}  // namespace

Practice::Practice(MainLoop& loop, platform::Host& host, platform::InputSource& source,
                   platform::Canvas& gameCanvas, PracticeSettings settings)
    : loop_(loop), host_(host), source_(source), gameCanvas_(gameCanvas), settings_(settings) {}

bool Practice::begin(const EarlyPass& early) {
  if (settings_.stage <= 1) {
    // Stage 1 is timed from the pass play starts.
    if (settings_.stageAlone) timedStage_ = 1;
    return true;
  }
  ++counts_.stageSelects;
  const bool reached = playToStage(settings_.stage, kStageSeekPasses, early);
  clock_.practised = true;
  timeStageFromHere();
  return reached;
}

void Practice::markShaped() {
  clock_.practised = true;
  stageShaped_ = true;
}

void Practice::timeStageFromHere() {
  if (!settings_.stageAlone) return;
  timedStage_ = std::max(clock_.stage(), 1);
  stageShaped_ = false;
  // A stage the way in passed through was not an attempt at it.
  finishedStage_.reset();
}

bool Practice::playToStage(int stage, long most, const EarlyPass& early) {
  // Playing, the route from the title into the stage, as a player would play
  // it; watching, the recording's own passes. Each is drawn into the picture,
  // so that a pause shows the stage's first picture.
  const std::vector<platform::PassInput>& route = stage_routes::inputs();
  for (long ran = 0; clock_.stage() != stage; ++ran) {
    if (settings_.watching ? ran >= most : ran >= static_cast<long>(route.size())) return false;
    if (!settings_.watching) timeline_.push(route[static_cast<std::size_t>(ran)]);
    const long pass = position();
    picture_.clear();
    if (!runPass(picture_)) return false;
    if (early && !early(pass, picture_)) return false;
  }
  return true;
}

std::string Practice::hint(PracticeAction action, const std::string& does) const {
  const platform::Binding& bound = settings_.controls[action];
  if (!bound.keys.empty()) return platform::keyLabel(bound.keys.front()) + " " + does;
  if (!bound.buttons.empty()) return "the button " + bound.buttons.front() + " " + does;
  return std::string("nothing is bound to ") + platform::nameOf(action) + " in [practice_keys]";
}

Snapshot Practice::snapshot() const {
  Timeline upTo = timeline_;
  upTo.truncate(position());
  return Snapshot{loop_.state(), std::move(upTo), clock_, picture_};
}

void Practice::bringBack(const Snapshot& snapshot) {
  const long from = snapshot.timeline.firstDifference(timeline_);
  if (changedFrom_ < 0 || from < changedFrom_) changedFrom_ = from;
  loop_.restore(snapshot.state);
  // Watching, a state saved in the recording is a place in it: the passes
  // after it stay, and play goes on with the recording's own.
  if (!settings_.watching || from < snapshot.timeline.size()) timeline_ = snapshot.timeline;
  clock_ = snapshot.clock;
  markShaped();
  picture_ = snapshot.picture;
  finished_.reset();
  finishedStage_.reset();
  // The history and the stage starts past the point where the timelines part belong to the other one.
  dropHistoryAfter(std::min(from, position()));
  for (auto& start : stageStarts_)
    if (start && start->state.pass > std::min(from, position())) start.reset();
}

void Practice::say(std::string what) {
  said_ = std::move(what);
  saidFrames_ = kSayFrames;
}

void Practice::save(int slot) {
  slots_[static_cast<std::size_t>(slot)] = snapshot();
  slotsChanged_ = true;
  say("saved to slot " + std::to_string(slot + 1));
}

void Practice::load(int slot) {
  const std::optional<Snapshot>& saved = slots_[static_cast<std::size_t>(slot)];
  if (!saved) {
    say("slot " + std::to_string(slot + 1) + " is empty (" +
        hint(static_cast<PracticeAction>(static_cast<int>(PracticeAction::Save1) + slot), "saves") + ")");
    return;
  }
  beforeLoad_ = snapshot();
  bringBack(*saved);
  ++counts_.loads;
  say("loaded slot " + std::to_string(slot + 1) + " (" + hint(PracticeAction::UndoLoad, "undoes") + ")");
}

void Practice::undoLoad() {
  if (!beforeLoad_) {
    say("no load to undo");
    return;
  }
  const Snapshot back = *beforeLoad_;
  beforeLoad_.reset();
  bringBack(back);
  ++counts_.loads;
  say("back to before the load");
}

void Practice::restartStage() {
  const int stage = clock_.stage();
  if (stage == 0 || !stageStarts_[static_cast<std::size_t>(stage)]) {
    const platform::Binding& start = settings_.controls[platform::GameAction::Start];
    say("no stage to restart: press " +
        (start.keys.empty() ? std::string("Enter") : platform::keyLabel(start.keys.front())) + " to play");
    return;
  }
  const Snapshot start = *stageStarts_[static_cast<std::size_t>(stage)];
  beforeLoad_ = snapshot();
  bringBack(start);
  timeStageFromHere();
  ++counts_.loads;
  say("stage " + std::to_string(stage) + " again (" + hint(PracticeAction::UndoLoad, "undoes") + ")");
}

void Practice::nextStage() {
  const int stage = clock_.stage() % 3 + 1;
  const std::optional<Snapshot> undo = beforeLoad_;
  const bool wasShaped = stageShaped_;
  beforeLoad_ = snapshot();
  if ((stage > 1 || settings_.watching) && stageStarts_[static_cast<std::size_t>(stage)]) {
    bringBack(*stageStarts_[static_cast<std::size_t>(stage)]);
  } else if (settings_.watching) {
    // Not reached yet: the recording plays on to it.
    if (!playToStage(stage, kStageSeekPasses, {})) {
      bringBack(*beforeLoad_);
      beforeLoad_ = undo;
      // Nothing changed: the play is as it was, the stage timed too.
      stageShaped_ = wasShaped;
      say("the recording reaches no stage " + std::to_string(stage) + " in the next " +
          std::to_string(kStageSeekPasses / 3600) + " minutes");
      return;
    }
  } else if (stage > 1 && !settings_.stageRoute) {
    beforeLoad_ = undo;
    say("stage " + std::to_string(stage) + " of this level is not reached yet: play to it, and then " +
        hint(PracticeAction::NextStage, "goes to it"));
    return;
  } else {
    // Not reached on this timeline: a fresh play-through from the title,
    // and the stage route into the stage.
    Snapshot title;
    title.state.game = makeGame(loop_.images(), loop_.level());
    bringBack(title);
    playToStage(stage, 0, {});
  }
  clock_.practised = true;
  timeStageFromHere();
  ++counts_.stageSelects;
  say("stage " + std::to_string(clock_.stage()) + " (" + hint(PracticeAction::UndoLoad, "goes back") + ")");
}

void Practice::pause() {
  paused_ = true;
  ++counts_.pauses;
  // A pause lets the player plan the next move: the run is practice.
  if (clock_.playStart >= 0 && clock_.total < 0) markShaped();
}

void Practice::act(PracticeAction action) {
  switch (action) {
    case PracticeAction::Save1:
    case PracticeAction::Save2:
    case PracticeAction::Save3:
    case PracticeAction::Save4:
      save(static_cast<int>(action) - static_cast<int>(PracticeAction::Save1));
      break;
    case PracticeAction::Load1:
    case PracticeAction::Load2:
    case PracticeAction::Load3:
    case PracticeAction::Load4:
      load(static_cast<int>(action) - static_cast<int>(PracticeAction::Load1));
      break;
    case PracticeAction::UndoLoad:
      undoLoad();
      break;
    case PracticeAction::Pause:
      if (!paused_)
        pause();
      else
        paused_ = false;
      advanceHeld_ = 0;
      break;
    case PracticeAction::Advance:
      if (!paused_) pause();
      advanceHeld_ = 0;
      break;
    case PracticeAction::Slower:
      // What it shapes is each pass run slowed (see frame()).
      speed_ = std::min(speed_ + 1, static_cast<int>(std::size(kSpeeds)) - 1);
      break;
    case PracticeAction::Faster:
      speed_ = std::max(speed_ - 1, 0);
      break;
    case PracticeAction::Restart:
      restartStage();
      break;
    case PracticeAction::NextStage:
      nextStage();
      break;
    case PracticeAction::Rewind:
    case PracticeAction::Count:
      break;
  }
}

bool Practice::runPass(platform::Canvas& canvas, bool shaped) {
  const long pass = position();
  platform::PassInput input;
  if (pass < timeline_.size()) {
    input = timeline_[pass];
  } else {
    if (!source_.next(input)) return false;
    timeline_.push(input);
  }
  if (pass % kKeyframeEvery == 0) {
    keyframes_.push_back(loop_.state());
    while (!keyframes_.empty() && keyframes_.front().pass < pass - kHistoryPasses) keyframes_.pop_front();
  }
  const Mode before = loop_.mode();
  loop_.step(input, canvas);
  if (before == Mode::Title && loop_.mode() == Mode::Play) {
    clock_.begin(position());
    stageStarts_ = {};
    // Stage practice: every run is practice, and a fresh play-through is a
    // clean start for the stage timed.
    if (settings_.stageAlone) clock_.practised = true;
    stageShaped_ = false;
  }
  // Stepped or slowed, the player had more time for the pass than play
  // gives (the pass Enter starts play on included), up to the goal's own.
  if (shaped) {
    ++(paused_ ? counts_.steps : counts_.slowed);
    if (clock_.playStart >= 0 && clock_.total < 0) markShaped();
  }
  afterPass();
  return true;
}

void Practice::afterPass() {
  if (loop_.mode() != Mode::Play || !loop_.game()) {
    if (loop_.mode() == Mode::Title) clock_.leftPlay();
    return;
  }
  const Game& game = *loop_.game();
  const int stageBefore = clock_.stage();
  clock_.stagesBegun(game, position());
  // Stage practice: the stage timed ends where the next begins.
  for (int passed = std::max(stageBefore + 1, 2); passed <= clock_.stage(); ++passed)
    if (passed - 1 == timedStage_) finishStage();
  const int stage = stageOf(game);
  if (!stageStarts_[static_cast<std::size_t>(stage)])
    stageStarts_[static_cast<std::size_t>(stage)] = snapshot();
  if (clock_.goalReached(game, position())) {
    finished_ = clock_;
    if (timedStage_ == 3) finishStage();
  }
}

void Practice::dropHistoryAfter(long pass) {
  while (!keyframes_.empty() && keyframes_.back().pass > pass) keyframes_.pop_back();
}

bool Practice::replayTo(long pass) {
  // The latest keyframe at or before the pass.
  auto it = std::find_if(keyframes_.rbegin(), keyframes_.rend(),
                         [&](const LoopState& state) { return state.pass <= pass; });
  if (it == keyframes_.rend()) return false;
  const LoopState from = *it;
  loop_.restore(from);
  NoCanvas nowhere;
  for (long p = from.pass; p < pass; ++p) loop_.step(timeline_[p], nowhere);
  return true;
}

bool Practice::stepBack(long back) {
  const long target = std::max(position() - back, 1L);
  if (target >= position() || keyframes_.empty() || target - 1 < keyframes_.front().pass) return false;
  if (!replayTo(target - 1)) return false;
  // The pass before the new place is played again for its picture.
  picture_.clear();
  Noted noted(host_.canvas(), picture_);
  loop_.step(timeline_[target - 1], noted);
  return true;
}

long Practice::takeChangedFrom() {
  const long from = changedFrom_;
  changedFrom_ = -1;
  return from;
}

std::optional<RunClock> Practice::takeFinishedRun() {
  std::optional<RunClock> run = finished_;
  finished_.reset();
  return run;
}

void Practice::finishStage() {
  const std::size_t stage = static_cast<std::size_t>(timedStage_);
  const long began = stage == 1 ? 0 : clock_.splits[stage - 1];
  const long ended = stage == 3 ? clock_.total : clock_.splits[stage];
  finishedStage_ = StageRun{timedStage_, ended - began, stageShaped_};
}

std::optional<Practice::StageRun> Practice::takeFinishedStage() {
  return std::exchange(finishedStage_, std::nullopt);
}

long Practice::historyPasses() const {
  return keyframes_.empty() ? 0 : position() - keyframes_.front().pass;
}

std::size_t Practice::historyBytes() const {
  return keyframes_.size() * sizeof(LoopState);
}

const platform::PassInput* Practice::shownInput() const {
  return position() > 0 && position() <= timeline_.size() ? &timeline_[position() - 1] : nullptr;
}

std::string Practice::status() const {
  std::string text;
  if (rewinding_)
    text = "<< rewind";
  else if (paused_)
    text =
        "paused: " + hint(PracticeAction::Advance, "steps") + ", " + hint(PracticeAction::Pause, "goes on");
  if (speed_ > 0) text += std::string(text.empty() ? "" : "  ") + speedText(kSpeeds[speed_]);
  if (saidFrames_ > 0) text += std::string(text.empty() ? "" : "  ") + said_;
  return text;
}

Practice::Frame Practice::frame() {
  Frame result;
  if (!host_.present() || !host_.pumpEvents()) {
    result.alive = false;
    return result;
  }
  ++frameCount_;
  if (saidFrames_ > 0) --saidFrames_;
  const platform::PracticeInput keys = host_.takePracticeInput();
  for (const PracticeAction action : keys.pressed) act(action);
  host_.clear();

  // Rewinding while the key is held; on its release the timeline goes on
  // from there, after a moment to take it in.
  const bool rewind = keys.isHeld(PracticeAction::Rewind);
  if (rewind) {
    if (!rewinding_) {
      ++counts_.rewinds;
      markShaped();
    }
    rewinding_ = true;
    if (stepBack(kRewindStep)) {
      finished_.reset();
      // The clock and the stage starts follow the game back.
      if (clock_.playStart >= position()) clock_ = RunClock{};
      markShaped();
      for (std::size_t i = 1; i < clock_.splits.size(); ++i)
        if (clock_.splits[i] >= 0 && clock_.playStart + clock_.splits[i] >= position()) clock_.splits[i] = -1;
      if (clock_.total >= 0 && clock_.playStart + clock_.total >= position()) clock_.total = -1;
      for (auto& start : stageStarts_)
        if (start && start->state.pass >= position()) start.reset();
    }
    picture_.drawOn(host_.canvas());
    return result;
  }
  if (rewinding_) {
    rewinding_ = false;
    holdFrames_ = settings_.resumePauseFrames;
    // A player's timeline goes on from here; a recording's passes ahead are kept.
    if (!settings_.watching) {
      const long from = position();
      if (from < timeline_.size() && (changedFrom_ < 0 || from < changedFrom_)) changedFrom_ = from;
      timeline_.truncate(from);
    }
  }

  bool run = false;
  if (holdFrames_ > 0) {
    --holdFrames_;
  } else if (paused_) {
    const bool advanceHeld = keys.isHeld(PracticeAction::Advance);
    advanceHeld_ = advanceHeld ? advanceHeld_ + 1 : 0;
    bool pressed = false;
    for (const PracticeAction action : keys.pressed) pressed = pressed || action == PracticeAction::Advance;
    run = pressed || (advanceHeld_ > kAdvanceRepeatFrames && frameCount_ % kSpeeds[speed_] == 0);
  } else {
    run = frameCount_ % kSpeeds[speed_] == 0;
  }
  if (!run) {
    picture_.drawOn(host_.canvas());
    return result;
  }
  const long pass = position();
  picture_.clear();
  Noted noted(gameCanvas_, picture_);
  if (!runPass(noted, paused_ || speed_ > 0)) {
    result.alive = false;
    return result;
  }
  result.ran = pass;
  return result;
}
