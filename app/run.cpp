#include "app/run.h"

#include <iostream>
#include <memory>
#include <optional>

#include "app/draw_log.h"
#include "app/image_folders.h"
#include "app/main_loop.h"
#include "app/output_checks.h"
#include "app/recorder.h"
#include "app/run_outputs.h"
#include "app/script.h"
#include "app/stop_signals.h"
#include "app/trace.h"
#include "game/images.h"
#include "game/texts.h"
#include "platform/pure/draw_list.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/display_loss.h"

namespace {

constexpr int kExitStartUp = 1;
constexpr int kExitUsage = 2;

int usageError(const std::string& message) {
  std::cerr << "nupureo: " << message << "\n";
  return kExitUsage;
}

int startUpError(const std::string& message, bool window) {
  std::cerr << "nupureo: " << message << "\n";
  // A signal that asks the run to stop closes the box too.
  if (window) platform::showErrorBox("ヌプレオ", message, [] { return stop_signals::received() != 0; });
  return kExitStartUp;
}

}  // namespace

// Declared in the order they are made: each may refer to those above it.
struct Run::State {
  Options options;
  bool window;
  platform::SdlHost host;
  std::optional<script::Playback> replay;
  images::Table table;
  std::optional<RunOutputs> outputs;
  std::optional<script::Recorder> recorder;
  std::optional<DrawLog> drawLog;
  std::optional<trace::Writer> traceWriter;
  std::optional<MainLoop> loop;
  bool running = false;
  long pass = 0;
  bool writing = true;

  explicit State(const Options& o)
      : options(o),
        window(!o.headless),
        host(window ? platform::SdlHost::Kind::Window : platform::SdlHost::Kind::Headless,
             platform::WindowShape{o.scale, o.fullscreen}) {}
};

Run::Run(const Options& options) : s_(std::make_unique<State>(options)) {}

Run::~Run() = default;

platform::SdlHost& Run::host() {
  return s_->host;
}

long Run::passes() const {
  return s_->pass;
}

int Run::start() {
  State& s = *s_;
  const Options& options = s.options;
  stop_signals::catchThem();
  // Everything the command line names is checked before the game starts.
  if (!options.replay.empty()) {
    std::vector<script::Line> lines;
    std::string error;
    if (!script::load(options.replay, lines, error)) return usageError(error);
    s.replay.emplace(std::move(lines));
  }
  // The outputs are only looked at here; they are created once the game has started.
  const std::vector<std::string> imageFolders = image_folders::candidates();
  const std::string root = image_folders::chosen(imageFolders);
  if (std::string error = output_checks::check(options, root); !error.empty()) return usageError(error);

  platform::SdlHost& host = s.host;
  host.setImageRoot(root);
  platform::DrawList firstPicture;
  MainLoop::drawFirstPass(firstPicture, texts::forLanguage(options.language));
  host.prepareFirstPicture(firstPicture.calls());
  if (!host.start()) return startUpError(host.lastError(), s.window);
  if (options.verbose)
    std::cerr << "nupureo: " << host.describe() << "; images from " << image_folders::imagesIn(root) << "\n";
  // Every image is loaded once, here; each play-through is built from the table.
  for (int id = 0; id < images::kCount; ++id) {
    const std::optional<platform::Bitmap> bitmap = host.loadImage(images::kFiles[id]);
    if (!bitmap) {
      host.end();
      return startUpError(std::string("cannot load the image \"") + images::kFiles[id] + "\": " +
                              host.lastError() + "; looked in " + image_folders::lookedIn(imageFolders) +
                              ". Run the game from the folder that holds 画像/ (or keep 画像/ next to the "
                              "program), and restore the file: tools/make_images writes all twelve.",
                          s.window);
    }
    s.table[id] = *bitmap;
  }

  // Every start-up check has passed: only now are the outputs created or emptied.
  RunOutputs& outputs = s.outputs.emplace(options);
  if (stop_signals::received() != 0) {
    host.end();
    return 128 + stop_signals::received();
  }
  if (const int code = outputs.open(); code >= 0) {
    host.end();
    return code;
  }

  // Input comes from the script or the window; a recording wraps either.
  platform::InputSource& source =
      s.replay ? static_cast<platform::InputSource&>(*s.replay) : host.liveInput();
  if (outputs.record() != nullptr) s.recorder.emplace(source, *outputs.record());
  platform::InputSource& input = s.recorder ? static_cast<platform::InputSource&>(*s.recorder) : source;

  if (options.traceDraws) s.drawLog.emplace(host.canvas());
  platform::Canvas& canvas = s.drawLog ? static_cast<platform::Canvas&>(*s.drawLog) : host.canvas();
  s.traceWriter.emplace(s.table);

  s.loop.emplace(host, canvas, input, s.table, texts::forLanguage(options.language));
  s.pass = 0;
  // Each pass's trace line is made whole as soon as the pass ends and
  // written at once in a window, in 64 KiB pieces headless. A failed write
  // or SIGINT/SIGTERM ends the run between two passes.
  s.writing = !s.recorder || s.recorder->start();
  // Losing the display mid-game ends the run at once, its outputs closed
  // on whole lines.
  if (s.window)
    platform::watchDisplay([&s] {
      if (s.recorder) s.recorder->finish();
      s.outputs->finish(s.pass, 0);
    });
  s.running = true;
  return -1;
}

bool Run::step() {
  State& s = *s_;
  if (!s.running || !s.writing || stop_signals::received() != 0) return false;
  s.host.setRasterising(s.window || s.outputs->screenshotDue(s.pass));
  if (!s.loop->runPass()) return false;
  if (s.outputs->tracing()) {
    const Game* game = s.loop->game() ? &*s.loop->game() : nullptr;
    const std::span<const DrawCall> draws = s.drawLog ? s.drawLog->calls() : std::span<const DrawCall>();
    s.writing =
        s.outputs->trace(s.traceWriter->line(s.pass, s.loop->mode(), game, s.drawLog ? &draws : nullptr));
  }
  if (s.drawLog) s.drawLog->clear();
  s.writing = s.writing && s.outputs->takeScreenshots(s.pass, s.host);
  ++s.pass;
  return true;
}

int Run::finish() {
  State& s = *s_;
  s.running = false;
  if (s.recorder) s.recorder->finish();
  platform::unwatchDisplay();
  s.host.end();
  return s.outputs->finish(s.pass, stop_signals::received());
}

int run(const Options& options) {
  Run session(options);
  if (const int code = session.start(); code >= 0) return code;
  while (session.step()) {
  }
  return session.finish();
}
