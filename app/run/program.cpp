// The program's one call from main: the settings file laid under the command
// line, then a run of the game, the editor, or one of the answers that need
// no window (--write-settings, --share-code, --export-splits).

#include <iostream>

#include "app/levels/level_file.h"
#include "app/run/export_splits.h"
#include "app/run/run.h"
#include "app/settings/settings.h"
#include "platform/os/config_folder.h"
#include "platform/os/file_kind.h"
#include "platform/pure/exit_codes.h"
#include "platform/pure/quote.h"

namespace {

// --share-code: the level's code on standard output.
int printShareCode(const std::string& fileOrCode) {
  Level level;
  std::string error;
  if (!level_file::readGiven(fileOrCode, level, error)) {
    std::cerr << "nupureo: " << error << "\n";
    return exit_codes::kUsage;
  }
  std::cout << level_file::shareCodeOf(level) << "\n";
  std::cout.flush();
  if (std::cout) return exit_codes::kDone;
  std::cerr << "nupureo: cannot write the share code to standard output\n";
  return exit_codes::kOutputFailed;
}

}  // namespace

int run(const Options& given) {
  if (given.writeSettings) return writeDefaultSettings(given.settings, given.force);
  if (!given.shareCode.empty()) return printShareCode(given.shareCode);
  if (!given.exportSplits.empty()) return exportSplits(given.exportSplits, given.level);
  // A window's run takes the player's settings under the command line's; a
  // headless one is the game's own, whatever the player chose.
  Options options = given;
  if (!given.verify.empty()) {
    // A replay without a window, judged at its end.
    options.replay = given.verify;
    options.headless = true;
  }
  if (!given.clip.empty()) {
    // A replay without a window, its pictures kept.
    options.replay = given.clipRecording;
    options.headless = true;
  }
  Settings settings;
  if (!options.headless) {
    const std::string path = given.settings.empty() ? defaultSettingsPath() : given.settings;
    if (given.verbose && path.empty())
      std::cerr << "nupureo: no settings file: " << platform::whyNoConfigFolder() << "\n";
    else if (given.verbose && platform::fileKind(path) == platform::FileKind::Missing)
      std::cerr << "nupureo: no settings file at " << quote::path(path)
                << " (nupureo --write-settings writes one)\n";
    else if (given.verbose)
      std::cerr << "nupureo: settings read from " << quote::path(path) << "\n";
    if (!path.empty())
      settings = readSettings(path, !given.settings.empty(),
                              [](const std::string& line) { std::cerr << "nupureo: " << line << "\n"; });
    options = withSettings(given, settings);
  }
  Run session(options, settings.controls);
  if (const int code = session.start(); code >= 0) return code;
  while (session.step()) {
  }
  return session.finish();
}
