#include "app/run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "app/draw_log.h"
#include "app/main_loop.h"
#include "app/recorder.h"
#include "app/script.h"
#include "app/trace.h"
#include "game/images.h"
#include "platform/desktop.h"
#include "platform/sdl_host.h"

namespace {

namespace fs = std::filesystem;

constexpr int kExitStartUp = 1;
constexpr int kExitUsage = 2;

int usageError(const std::string& message) {
  std::cerr << "nupureo: " << message << "\n";
  return kExitUsage;
}

int startUpError(const std::string& message, bool window) {
  std::cerr << "nupureo: " << message << "\n";
  if (window) platform::showErrorBox("ヌプレオ", message);
  return kExitStartUp;
}

// A screenshot path must be writable before the game starts, not at pass N.
bool writable(const std::string& path) {
  const bool existed = fs::exists(path);
  std::ofstream probe(path, std::ios::app | std::ios::binary);
  if (!probe) return false;
  probe.close();
  if (!existed) fs::remove(path);
  return true;
}

// The images live in 画像/ under the working directory, as they always did;
// failing that, next to the executable, so the binary runs from anywhere.
std::string imageRoot() {
  std::error_code ec;
  if (fs::is_directory("画像", ec)) return {};
  const std::string exeFolder = platform::executableFolder();
  if (!exeFolder.empty() && fs::is_directory(fs::path(exeFolder) / "画像", ec)) return exeFolder;
  return {};
}

// Where the images were looked for, for the message that says they are not there.
std::string lookedIn(const std::string& root) {
  std::error_code ec;
  const std::string cwd = (fs::current_path(ec) / "画像").string();
  const std::string exe = platform::executableFolder();
  const std::string beside = exe.empty() ? "" : (fs::path(exe) / "画像").string();
  if (!root.empty()) return cwd + " (no such folder) and " + beside;
  if (fs::is_directory(cwd, ec)) return cwd;
  return beside.empty() ? cwd + " (no such folder)" : cwd + " and " + beside + " (neither exists)";
}

class TraceOut {
 public:
  bool open(const std::string& path) {
    if (path.empty()) return true;
    if (path == "-") {
      out_ = &std::cout;
      return true;
    }
    file_.open(path, std::ios::binary | std::ios::trunc);
    out_ = &file_;
    return static_cast<bool>(file_);
  }
  bool enabled() const { return out_ != nullptr; }
  void write(const std::string& line) { *out_ << line; }
  void flush() {
    if (out_ != nullptr) out_->flush();
  }

 private:
  std::ofstream file_;
  std::ostream* out_ = nullptr;
};

}  // namespace

int run(const Options& options) {
  // Everything the command line names is checked before the game starts.
  std::optional<script::Playback> replay;
  if (!options.replay.empty()) {
    std::vector<script::Line> lines;
    std::string error;
    if (!script::load(options.replay, lines, error)) return usageError(error);
    replay.emplace(std::move(lines));
  }
  TraceOut traceOut;
  if (!traceOut.open(options.trace)) return usageError(options.trace + ": cannot write the trace");
  std::FILE* recordFile = nullptr;
  if (!options.record.empty()) {
    std::string error;
    recordFile = script::Recorder::open(options.record, error);
    if (recordFile == nullptr) return usageError(error);
  }
  for (const auto& [pass, path] : options.screenshots)
    if (!writable(path)) return usageError(path + ": cannot write the screenshot");

  const bool window = !options.headless;
  platform::SdlHost host(window ? platform::SdlHost::Kind::Window : platform::SdlHost::Kind::Headless);
  const std::string root = imageRoot();
  host.setImageRoot(root);
  if (!host.start()) {
    if (recordFile != nullptr) std::fclose(recordFile);
    return startUpError(host.lastError(), window);
  }
  if (options.verbose) {
    std::error_code ec;
    const fs::path folder = root.empty() ? fs::current_path(ec) / "画像" : fs::path(root) / "画像";
    std::cerr << "nupureo: renderer " << host.rendererName() << "; images from " << folder.string() << "\n";
  }
  // Every image is loaded once, here; each play-through is built from the table.
  images::Table table;
  for (int id = 0; id < images::kCount; ++id) {
    const std::optional<platform::Bitmap> bitmap = host.loadImage(images::kFiles[id]);
    if (!bitmap) {
      host.end();
      if (recordFile != nullptr) std::fclose(recordFile);
      return startUpError(std::string("cannot load the image \"") + images::kFiles[id] + "\"; looked in " +
                              lookedIn(root) +
                              ". Run the game from the folder that holds 画像/ (or keep 画像/ next to the "
                              "program), and restore the file: tools/make_images writes all twelve.",
                          window);
    }
    table[id] = *bitmap;
  }

  // Input comes from the script or the window; a recording wraps either.
  platform::InputSource& source = replay ? static_cast<platform::InputSource&>(*replay) : host.liveInput();
  std::optional<script::Recorder> recorder;
  if (recordFile != nullptr) recorder.emplace(source, recordFile);
  platform::InputSource& input = recorder ? static_cast<platform::InputSource&>(*recorder) : source;

  std::optional<DrawLog> drawLog;
  if (options.traceDraws) drawLog.emplace(host.canvas());
  platform::Canvas& canvas = drawLog ? static_cast<platform::Canvas&>(*drawLog) : host.canvas();
  const trace::Writer traceWriter(table);

  MainLoop loop(host, canvas, input, table);
  for (long pass = 0;; ++pass) {
    bool shotDue = false;
    for (const auto& shot : options.screenshots) shotDue = shotDue || shot.first == pass;
    host.setRasterising(window || shotDue);
    if (!loop.runPass()) break;
    if (traceOut.enabled()) {
      const Game* game = loop.game() ? &*loop.game() : nullptr;
      traceOut.write(traceWriter.line(pass, loop.mode(), game, drawLog ? &drawLog->calls() : nullptr));
      if (window) traceOut.flush();  // a live trace can be followed as it grows
    }
    if (drawLog) drawLog->clear();
    for (const auto& [at, path] : options.screenshots) {
      if (at != pass) continue;
      std::string error;
      if (!host.saveScreenshot(path, error)) std::cerr << "nupureo: " << path << ": " << error << "\n";
    }
  }
  traceOut.flush();
  host.end();
  return 0;
}
