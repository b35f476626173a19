#include "app/run/run.h"

#include <iostream>
#include <memory>
#include <optional>

#include "app/bests/best_run.h"
#include "app/bests/player_data.h"
#include "app/bests/splits.h"
#include "app/editor/session.h"
#include "app/levels/level_file.h"
#include "app/levels/verdict.h"
#include "app/loop/main_loop.h"
#include "app/outputs/output_checks.h"
#include "app/outputs/run_outputs.h"
#include "app/practice/ghost.h"
#include "app/practice/lasting_slots.h"
#include "app/practice/overlay.h"
#include "app/practice/practice.h"
#include "app/run/attempts.h"
#include "app/run/image_folders.h"
#include "app/run/split_link.h"
#include "app/run/stop_signals.h"
#include "app/scripts/draw_log.h"
#include "app/scripts/recorder.h"
#include "app/scripts/script_stream.h"
#include "app/scripts/timeline_recorder.h"
#include "app/scripts/trace.h"
#include "game/images.h"
#include "game/texts.h"
#include "platform/os/file_bytes.h"
#include "platform/os/player_folder.h"
#include "platform/os/process.h"
#include "platform/pure/draw_list.h"
#include "platform/pure/fingerprint.h"
#include "platform/pure/quote.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/display_loss.h"

namespace {

void sayLine(const std::string& line) {
  std::cerr << "nupureo: " << quote::printable(line) << "\n";
}

int usageError(const std::string& message) {
  std::cerr << "nupureo: " << message << "\n";
  return exit_codes::kUsage;
}

int startUpError(const std::string& message, bool window) {
  std::cerr << "nupureo: " << message << "\n";
  // A signal that asks the run to stop closes the box too.
  if (window) platform::showErrorBox("ヌプレオ", message, [] { return stop_signals::received() != 0; });
  return exit_codes::kCannotStart;
}

}  // namespace

// Declared in the order they are made: each may refer to those above it.
struct Run::State {
  Options options;
  platform::Controls controls;
  bool window;
  platform::SdlHost host;
  Level level = originalLevel();  // the level each play-through is of
  bool ownLevel = false;          // --level named one other than the original
  std::optional<script::Stream> replay;
  std::vector<std::string> imageFolders;  // where the images were looked for
  std::string imageRoot;                  // the one they are loaded from
  images::Table table;
  std::optional<RunOutputs> outputs;
  std::optional<script::Recorder> recorder;
  std::optional<DrawLog> drawLog;
  std::optional<trace::Writer> traceWriter;
  std::optional<MainLoop> loop;
  // The practice mode, and what it draws over the game (only when asked for).
  std::optional<Practice> practice;
  std::optional<script::TimelineRecorder> timelineRecorder;
  std::optional<player_data::Store> bests;
  std::optional<Ghost> ghost;
  std::optional<Attempts> attempts;          // kept with the bests, and what the timer shows of them
  std::optional<SplitLink> splitLink;        // --split-server
  std::unique_ptr<editor::Session> editing;  // --edit: the editor instead of the game
  std::string slotsFolder;                   // where the practice mode's save states last ("": nowhere)
  bool slotsKept = true;                     // the last write of them worked (a failure is said once)
  overlay::Comparison best;
  bool newBest = false;                     // the last run finished was a personal best
  std::optional<player_data::Run> offered;  // the last run finished, as offered
  long dataChanges = 0;                     // platform::playerDataChanges() as the bests last read it
  bool verifying = false;                   // --verify: the first run to finish is judged
  std::optional<RunClock> cleared;
  bool running = false;
  bool writing = true;

  State(const Options& o, const platform::Controls& c)
      : options(o),
        controls(c),
        window(!o.headless),
        host(window ? platform::SdlHost::Kind::Window : platform::SdlHost::Kind::Headless,
             platform::WindowShape{o.scale, o.fullscreen}) {
    verifying = !o.verify.empty();
  }

  // The steps of start(), in order; each gives -1 to go on, else the exit
  // code, its message given and the host ended.
  int checkWhatTheOptionsName();
  int startHost();
  int loadImages();
  int openOutputs();
  int wireInput();
  int startOverlays();
  int openEditor();
  // The outputs of the pass that just ran: its trace line and its pictures.
  bool writePass(long pass);
  // The run that reached the goal in the last frame, offered as a best.
  std::optional<RunClock> offerFinishedRun();
  // The bests read again when the player's files changed by another's hand.
  void followDataChanges();
  // --verify's answer, on standard output, and its exit code.
  int verdict() const;
  // Why --clip's passes are not in its recording, or "" (a pipe's are not
  // known before it is played: the run finds out).
  std::string clipRange() const;

 private:
  int endHost(int code) {
    host.end();
    return code;
  }
  // The digest a recording names, "" for the original level.
  std::string levelDigest() const { return ownLevel ? level_file::digestOf(level) : ""; }
  // Where the level's bests are kept.
  std::string levelFolder() const { return player_data::folderFor(player_data::dataFolder(), levelDigest()); }
  script::RecordedLevel recorded() const { return {levelDigest(), level_file::titleOf(level)}; }
  // Where the passes' input comes from: the script or the window.
  platform::InputSource& source() {
    return replay ? static_cast<platform::InputSource&>(*replay) : host.liveInput();
  }
  // What each pass takes its input from (the source, through a recorder when
  // there is one) and draws on (the host's canvas, noted for the trace when asked).
  platform::InputSource& passInput() {
    return recorder ? static_cast<platform::InputSource&>(*recorder) : source();
  }
  platform::Canvas& gameCanvas() {
    return drawLog ? static_cast<platform::Canvas&>(*drawLog) : host.canvas();
  }
};

int Run::State::checkWhatTheOptionsName() {
  if (!options.level.empty()) {
    std::string error;
    if (!level_file::readGiven(options.level, level, error)) return usageError(error);
    ownLevel = level_file::digestOf(level) != level_file::digestOf(originalLevel());
    if (ownLevel && options.stage > 1 && options.replay.empty())
      return usageError("--stage " + std::to_string(options.stage) +
                        " with --level: the way into a stage is "
                        "the original level's; watch a recording that reaches the stage (--replay FILE) or "
                        "play to it");
  }
  if (!options.replay.empty()) {
    std::string error;
    script::Stream& script = replay.emplace();
    if (!script.open(options.replay, error)) {
      if (platform::stopRequest() != 0) return exit_codes::stoppedBy(platform::stopRequest());
      return usageError(error);
    }
    // --verify judges a recording of another level rather than refusing it.
    script.expectLevel(levelDigest(), !options.level.empty() || verifying);
    if (!script.check(error)) {
      if (platform::stopRequest() != 0) return exit_codes::stoppedBy(platform::stopRequest());
      return usageError(error);
    }
    if (const std::string range = clipRange(); !range.empty()) return usageError(range);
  }
  // The outputs are only looked at here; they are created once the game has started.
  imageFolders = image_folders::candidates();
  imageRoot = image_folders::chosen(imageFolders);
  if (std::string error = output_checks::check(options, imageRoot); !error.empty()) return usageError(error);
  return -1;
}

std::string Run::State::clipRange() const {
  const std::optional<long> passes = replay->passes();
  if (options.clip.empty() || !passes) return {};
  const long last = options.clipTo >= 0 ? options.clipTo : options.clipFrom;
  if (last < *passes) return {};
  return std::string(options.clipTo >= 0 ? "--to " : "--from ") + std::to_string(last) + ": the recording " +
         quote::path(options.replay) + " holds " + std::to_string(*passes) + " passes, " +
         (*passes == 0 ? "none to show" : "0 to " + std::to_string(*passes - 1));
}

int Run::State::startHost() {
  host.setImageRoot(imageRoot);
  host.setControls(controls);
  platform::DrawList firstPicture;
  MainLoop::drawFirstPass(firstPicture, texts::forLanguage(options.language));
  host.prepareFirstPicture(firstPicture.calls());
  // A plain hyphen: SDL passes the title to X through the locale's
  // conversion, which in the C locale drops a title with a dash like "—".
  if (!options.level.empty()) host.setCaption("ヌプレオ - " + level_file::titleOf(level));
  if (!host.start()) return startUpError(host.lastError(), window);
  if (options.verbose && !options.level.empty())
    std::cerr << "nupureo: " << quote::printable(level_file::describe(level, options.level)) << "\n";
  if (options.verbose) {
    std::cerr << "nupureo: " << host.describe() << "; ";
    if (image_folders::found(imageFolders))
      std::cerr << "images from " << quote::printable(image_folders::imagesIn(imageRoot)) << "\n";
    else
      std::cerr << "no images folder: looked in " << image_folders::lookedIn(imageFolders) << "\n";
  }
  return -1;
}

int Run::State::loadImages() {
  // Every image is loaded once, here; each play-through is built from the table.
  for (int id = 0; id < images::kCount; ++id) {
    const std::optional<platform::Bitmap> bitmap = host.loadImage(images::kFiles[id]);
    if (!bitmap) {
      host.end();
      return startUpError(std::string("cannot load the image \"") + images::kFiles[id] +
                              "\": " + host.lastError() + "; looked in " +
                              image_folders::lookedIn(imageFolders) + ". " + image_folders::restoreAdvice(),
                          window);
    }
    table[id] = *bitmap;
  }
  return -1;
}

int Run::State::openOutputs() {
  // Every start-up check has passed: only now are the outputs created or emptied.
  RunOutputs& opened = outputs.emplace(options);
  if (stop_signals::received() != 0) return endHost(exit_codes::stoppedBy(stop_signals::received()));
  const long recorded = replay && replay->passes() ? *replay->passes() : -1;
  if (const int code = opened.open(recorded); code >= 0) return endHost(code);
  return -1;
}

int Run::State::wireInput() {
  // Input comes from the script or the window; a recording wraps either. A
  // practice run records its timeline instead, which a load or a rewind
  // changes behind it: that takes a file, whose past can be written again.
  // Only --practice binds the keys that take passes back; the timer, the
  // inputs and the ghost alone take every pass from the source once, in
  // order, so their runs record as any run does, to a pipe too.
  if (OutputFile* record = outputs->record(); record != nullptr && options.practice) {
    if (!record->seekable()) {
      std::cerr
          << "nupureo: --record " << quote::path(options.record)
          << " is not a file that can be written again in place, which a practice run's recording needs "
             "(a load or a rewind takes back what it holds): record to a file\n";
      record->discard();
      return endHost(exit_codes::kUsage);
    }
    timelineRecorder.emplace(*record, recorded());
  } else if (record != nullptr) {
    recorder.emplace(source(), *record, recorded());
  }
  if (options.traceDraws) drawLog.emplace(host.canvas());
  traceWriter.emplace(table);
  loop.emplace(host, gameCanvas(), passInput(), table, texts::forLanguage(options.language), level);
  // Each pass's trace line is made whole as soon as the pass ends and
  // written at once in a window, in 64 KiB pieces headless. A failed write
  // or SIGINT/SIGTERM ends the run between two passes.
  writing = (!recorder || recorder->start()) && (!timelineRecorder || timelineRecorder->start());
  return -1;
}

int Run::State::openEditor() {
  editor::Opened opened;
  std::string error, note;
  if (!editor::open(options.edit, opened, error, note)) return endHost(usageError(error));
  if (!note.empty()) std::cerr << "nupureo: " << quote::printable(note) << "\n";
  editing = std::make_unique<editor::Session>(host, table, texts::forLanguage(options.language), controls,
                                              options.edit, std::move(opened));
  running = true;
  return -1;
}

int Run::State::startOverlays() {
  PracticeSettings settings;
  settings.stage = options.stage;
  settings.watching = replay.has_value();
  settings.resumePauseFrames = options.rewindPauseMs * 60 / 1000;
  settings.controls = controls;
  settings.stageRoute = !ownLevel;
  settings.stageAlone = options.stageAlone;
  host.setPracticeKeys(options.practice);
  Practice& played = practice.emplace(*loop, host, passInput(), gameCanvas(), settings);
  if (options.practice) {
    // The save states of the last practice of this level come back.
    slotsFolder = levelFolder();
    played.restoreSlots(lasting_slots::load(slotsFolder, level_file::digestOf(level), sayLine));
  }
  // The passes before the window's play (the way into --stage) are the
  // game's as any other: their pictures are taken as asked.
  bool shotFailed = false;
  const auto early = [this, &shotFailed](long pass, const platform::DrawList& picture) {
    if (!outputs->screenshotDue(pass)) return true;
    host.setRasterising(true);
    host.clear();
    picture.drawOn(host.canvas());
    shotFailed = !outputs->takeScreenshots(pass, host);
    return !shotFailed;
  };
  if (!played.begin(early)) {
    host.end();
    if (shotFailed) return outputs->finish(loop->passes(), stop_signals::received());
    std::cerr << "nupureo: the input ran out before stage " << options.stage << " began";
    if (replay)
      std::cerr << " (looked " << Practice::kStageSeekPasses / 3600 << " minutes into the recording)";
    std::cerr << "\n";
    return exit_codes::kUsage;
  }
  // The personal bests beside the timer, and the best run for the ghost; a
  // clip is the same on every machine, its timer beside no one's bests.
  if ((options.timer || options.ghost) && options.clip.empty()) {
    dataChanges = platform::playerDataChanges();
    bests.emplace(levelFolder(), sayLine);
    best = best_run::comparisonOf(bests->bests());
    // A recording watched is nobody's attempt; its timer still compares.
    attempts.emplace(Attempts::Settings{levelFolder(), !replay, options.comparisons}, sayLine);
    // No recording gives no ghost: the store said why and put aside what
    // it found damaged.
    if (options.ghost && !bests->play().empty()) ghost.emplace(table, bests->play(), level);
  }
  return -1;
}

bool Run::State::writePass(long pass) {
  bool written = true;
  if (outputs->tracing()) {
    const Game* game = loop->game() ? &*loop->game() : nullptr;
    const std::span<const DrawCall> draws = drawLog ? drawLog->calls() : std::span<const DrawCall>();
    written = outputs->trace(traceWriter->line(pass, loop->mode(), game, drawLog ? &draws : nullptr));
  }
  return written && outputs->takeScreenshots(pass, host);
}

std::optional<RunClock> Run::State::offerFinishedRun() {
  // A run played here that reached the goal with no practice tool may be a
  // personal best; a recording watched is nobody's run.
  const std::optional<RunClock> run = practice->takeFinishedRun();
  if (run && verifying && !cleared) cleared = run;
  if (!run || run->practised || replay || !bests) return run;
  offered = best_run::splitsOf(*run);
  newBest = bests->offer(*offered, best_run::recordingOf(*run, practice->timeline(), recorded())).total;
  best = best_run::comparisonOf(bests->bests());
  return run;
}

void Run::State::followDataChanges() {
  if (!bests || platform::playerDataChanges() == dataChanges) return;
  dataChanges = platform::playerDataChanges();
  // In the page, another tab's better best, or none once nothing is kept:
  // the timer shows what is kept, and this run's best is no longer one
  // unless it is that.
  bests->readAgain();
  best = best_run::comparisonOf(bests->bests());
  newBest = newBest && bests->bests().best == offered;
}

int Run::State::verdict() const {
  // The splits of the run judged (the first to reach the goal, else the one
  // the recording ends in) against the level's personal best.
  const splits::Progress run = splits::progressOf(cleared ? *cleared : practice->clock(), loop->passes() - 1);
  const verdict::Verdict said =
      verdict::judge({options.verify, replay->recordedLevel(), replay->recordedCounts(),
                      cleared ? std::optional<long>(cleared->total) : std::nullopt, loop->passes(),
                      splits::report(run, player_data::keptBests(levelFolder(), sayLine))},
                     level, ownLevel);
  std::cout << said.text;
  return said.clean ? exit_codes::kDone : exit_codes::kNotCleared;
}

Run::Run(const Options& options, const platform::Controls& controls)
    : s_(std::make_unique<State>(options, controls)) {}

Run::~Run() = default;

platform::SdlHost& Run::host() {
  return s_->host;
}

long Run::passes() const {
  return s_->loop ? s_->loop->passes() : 0;
}

const Level& Run::level() const {
  return s_->level;
}

bool Run::unsavedEdits() const {
  return s_->editing && s_->editing->unsaved();
}

int Run::start() {
  State& s = *s_;
  stop_signals::catchThem();
  // Everything the command line names is checked before the game starts.
  for (int (State::*step)() : {&State::checkWhatTheOptionsName, &State::startHost, &State::loadImages})
    if (const int code = (s.*step)(); code >= 0) return code;
  if (!s.options.edit.empty()) return s.openEditor();
  for (int (State::*step)() : {&State::openOutputs, &State::wireInput})
    if (const int code = (s.*step)(); code >= 0) return code;
  if (s.options.overlays() || s.verifying)
    if (const int code = s.startOverlays(); code >= 0) return code;
  if (s.options.splitServer) s.splitLink.emplace(*s.options.splitServer, sayLine, s.options.verbose);
  // Losing the display mid-game ends the run at once, its outputs closed
  // on whole lines.
  if (s.window)
    platform::watchDisplay([&s] {
      if (s.recorder) s.recorder->finish();
      s.outputs->finish(s.loop->passes(), 0);
    });
  s.running = true;
  return -1;
}

// The practice mode's frame: a pass or none, the outputs of the pass that
// ran, the timeline's recording, and what is drawn over the game.
bool Run::practiseStep() {
  State& s = *s_;
  s.host.setRasterising(true);
  const Practice::Frame frame = s.practice->frame();
  if (!frame.alive) return false;
  if (frame.ran >= 0) s.writing = s.writePass(frame.ran);
  if (s.drawLog) s.drawLog->clear();
  Practice& practice = *s.practice;
  if (s.timelineRecorder)
    s.writing = s.writing && s.timelineRecorder->sync(practice.timeline(), practice.position(),
                                                      practice.takeChangedFrom(), practice.counts());
  s.followDataChanges();
  const std::optional<RunClock> finished = s.offerFinishedRun();
  if (s.attempts) s.attempts->afterFrame(practice, finished, s.bests ? &s.bests->bests() : nullptr);
  if (s.splitLink) s.splitLink->follow(practice.clock(), practice.position() - 1);
  if (practice.takeSlotsChanged()) {
    const bool kept = lasting_slots::keep(
        s.slotsFolder, level_file::digestOf(s.level), practice.slots(),
        s.slotsKept ? sayLine : [](const std::string&) {});
    s.slotsKept = kept;
  }
  drawOverlays();
  // A clip's picture has what is drawn over the game, as the window shows it.
  if (frame.ran >= 0 && s.outputs->clipDue(frame.ran))
    s.writing = s.outputs->takeClip(frame.ran, s.host, true) && s.writing;
  return true;
}

void Run::drawOverlays() {
  State& s = *s_;
  const Practice& practice = *s.practice;
  platform::Canvas& over = s.host.overlay();
  const long shown = practice.position() - 1;
  const RunClock& clock = practice.clock();
  if (s.ghost && clock.playStart >= 0) s.ghost->drawAt(shown - clock.playStart, over);
  // The runners' timer or the stage alone's, else the plain one.
  int lines = 0;
  if (s.options.timer && s.attempts)
    lines = s.attempts->draw(over, practice, s.bests ? &s.bests->bests() : nullptr,
                             s.newBest && clock.total >= 0);
  if (s.options.timer && lines == 0)
    overlay::drawTimer(over, clock, shown, s.best, s.newBest && clock.total >= 0);
  if (s.options.timer && !s.options.level.empty())
    overlay::drawLevel(over,
                       level_file::titleOf(s.level) + (level_file::isVerified(s.level) ? "  verified" : ""),
                       lines == 0 ? 5 : lines);
  if (s.options.showInput && practice.shownInput() != nullptr)
    overlay::drawInput(over, *practice.shownInput(), shown);
  if (s.options.practice) overlay::drawStatus(over, practice.status());
}

bool Run::step() {
  State& s = *s_;
  if (s.editing) return s.running && s.editing->frame();
  if (!s.running || !s.writing || stop_signals::received() != 0) return false;
  if (s.practice) return practiseStep();
  const long pass = s.loop->passes();
  const bool playBefore = s.loop->mode() == Mode::Play;
  s.host.setRasterising(s.window || s.outputs->screenshotDue(pass) || s.outputs->clipDue(pass));
  if (!s.loop->runPass()) return false;
  if (s.splitLink) s.splitLink->afterPass(playBefore, *s.loop);
  s.writing = s.writePass(pass);
  if (s.outputs->clipDue(pass)) s.writing = s.outputs->takeClip(pass, s.host, false) && s.writing;
  if (s.drawLog) s.drawLog->clear();
  return true;
}

int Run::finish() {
  State& s = *s_;
  s.running = false;
  if (s.attempts) s.attempts->end();
  if (s.editing) {
    s.host.end();
    return s.editing->finish();
  }
  if (s.recorder) s.recorder->finish();
  // What the split timer was still to be told goes out.
  s.splitLink.reset();
  platform::unwatchDisplay();
  s.host.end();
  // A script read as it is played (a pipe) can turn out malformed midway:
  // the passes before that line ran and are written out.
  const std::string scriptError = s.replay ? s.replay->error() : std::string();
  if (!scriptError.empty()) std::cerr << "nupureo: " << scriptError << "\n";
  const int code = s.outputs->finish(passes(), stop_signals::received());
  if (code == 0 && !scriptError.empty()) return exit_codes::kUsage;
  return code == 0 && s.verifying ? s.verdict() : code;
}
