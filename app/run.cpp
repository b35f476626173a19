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
#include "platform/desktop.h"
#include "platform/display_loss.h"
#include "platform/draw_list.h"
#include "platform/sdl_host.h"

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

int run(const Options& options) {
  stop_signals::catchThem();
  // Everything the command line names is checked before the game starts.
  std::optional<script::Playback> replay;
  if (!options.replay.empty()) {
    std::vector<script::Line> lines;
    std::string error;
    if (!script::load(options.replay, lines, error)) return usageError(error);
    replay.emplace(std::move(lines));
  }
  // The outputs are only looked at here; they are created once the game has started.
  const std::vector<std::string> imageFolders = image_folders::candidates();
  const std::string root = image_folders::chosen(imageFolders);
  if (std::string error = output_checks::check(options, root); !error.empty()) return usageError(error);

  const bool window = !options.headless;
  platform::SdlHost host(window ? platform::SdlHost::Kind::Window : platform::SdlHost::Kind::Headless,
                         platform::WindowShape{options.scale, options.fullscreen});
  host.setImageRoot(root);
  platform::DrawList firstPicture;
  MainLoop::drawFirstPass(firstPicture, texts::forLanguage(options.language));
  host.prepareFirstPicture(firstPicture.calls());
  if (!host.start()) return startUpError(host.lastError(), window);
  if (options.verbose)
    std::cerr << "nupureo: " << host.describe() << "; images from " << image_folders::imagesIn(root) << "\n";
  // Every image is loaded once, here; each play-through is built from the table.
  images::Table table;
  for (int id = 0; id < images::kCount; ++id) {
    const std::optional<platform::Bitmap> bitmap = host.loadImage(images::kFiles[id]);
    if (!bitmap) {
      host.end();
      return startUpError(std::string("cannot load the image \"") + images::kFiles[id] + "\": " +
                              host.lastError() + "; looked in " + image_folders::lookedIn(imageFolders) +
                              ". Run the game from the folder that holds 画像/ (or keep 画像/ next to the "
                              "program), and restore the file: tools/make_images writes all twelve.",
                          window);
    }
    table[id] = *bitmap;
  }

  // Every start-up check has passed: only now are the outputs created or emptied.
  RunOutputs outputs(options);
  if (stop_signals::received() != 0) {
    host.end();
    return 128 + stop_signals::received();
  }
  if (const int code = outputs.open(); code >= 0) {
    host.end();
    return code;
  }

  // Input comes from the script or the window; a recording wraps either.
  platform::InputSource& source = replay ? static_cast<platform::InputSource&>(*replay) : host.liveInput();
  std::optional<script::Recorder> recorder;
  if (outputs.record() != nullptr) recorder.emplace(source, *outputs.record());
  platform::InputSource& input = recorder ? static_cast<platform::InputSource&>(*recorder) : source;

  std::optional<DrawLog> drawLog;
  if (options.traceDraws) drawLog.emplace(host.canvas());
  platform::Canvas& canvas = drawLog ? static_cast<platform::Canvas&>(*drawLog) : host.canvas();
  trace::Writer traceWriter(table);

  MainLoop loop(host, canvas, input, table, texts::forLanguage(options.language));
  long pass = 0;
  // Each pass's trace line is made whole as soon as the pass ends and
  // written at once in a window, in 64 KiB pieces headless. A failed write
  // or SIGINT/SIGTERM ends the run between two passes.
  bool writing = !recorder || recorder->start();
  // Losing the display mid-game ends the run at once, its outputs closed
  // on whole lines.
  if (window)
    platform::watchDisplay([&] {
      if (recorder) recorder->finish();
      outputs.finish(pass, 0);
    });
  for (; writing && stop_signals::received() == 0; ++pass) {
    host.setRasterising(window || outputs.screenshotDue(pass));
    if (!loop.runPass()) break;
    if (outputs.tracing()) {
      const Game* game = loop.game() ? &*loop.game() : nullptr;
      const std::span<const DrawCall> draws = drawLog ? drawLog->calls() : std::span<const DrawCall>();
      writing = outputs.trace(traceWriter.line(pass, loop.mode(), game, drawLog ? &draws : nullptr));
    }
    if (drawLog) drawLog->clear();
    writing = writing && outputs.takeScreenshots(pass, host);
  }
  if (recorder) recorder->finish();
  platform::unwatchDisplay();
  host.end();
  return outputs.finish(pass, stop_signals::received());
}
