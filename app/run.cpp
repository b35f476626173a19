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
#include "app/script_stream.h"
#include "app/stop_signals.h"
#include "app/trace.h"
#include "game/images.h"
#include "game/texts.h"
#include "platform/os/process.h"
#include "platform/pure/draw_list.h"
#include "platform/pure/quote.h"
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
  std::optional<script::Stream> replay;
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
    std::string error;
    script::Stream& replay = s.replay.emplace();
    if (!replay.open(options.replay, error) || !replay.check(error)) {
      if (platform::stopRequest() != 0) return 128 + platform::stopRequest();
      return usageError(error);
    }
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
  if (options.verbose) {
    std::cerr << "nupureo: " << host.describe() << "; ";
    if (image_folders::found(imageFolders))
      std::cerr << "images from " << quote::printable(image_folders::imagesIn(root)) << "\n";
    else
      std::cerr << "no images folder: looked in " << image_folders::lookedIn(imageFolders) << "\n";
  }
  // Every image is loaded once, here; each play-through is built from the table.
  for (int id = 0; id < images::kCount; ++id) {
    const std::optional<platform::Bitmap> bitmap = host.loadImage(images::kFiles[id]);
    if (!bitmap) {
      host.end();
      return startUpError(std::string("cannot load the image \"") + images::kFiles[id] +
                              "\": " + host.lastError() + "; looked in " +
                              image_folders::lookedIn(imageFolders) + ". " + image_folders::restoreAdvice(),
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
  // A script read as it is played (a pipe) can turn out malformed midway:
  // the passes before that line ran and are written out.
  const std::string scriptError = s.replay ? s.replay->error() : std::string();
  if (!scriptError.empty()) std::cerr << "nupureo: " << scriptError << "\n";
  const int code = s.outputs->finish(s.pass, stop_signals::received());
  return code == 0 && !scriptError.empty() ? kExitUsage : code;
}

int run(const Options& options) {
  Run session(options);
  if (const int code = session.start(); code >= 0) return code;
  while (session.step()) {
  }
  return session.finish();
}
