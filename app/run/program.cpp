// The program's one call from main: the settings file laid under the command
// line, then a run of the game, the editor, or one of the answers that need
// no window (--write-settings, --share-code, --export-splits, --import, --export).

#include <iostream>

#include "app/bests/data_file.h"
#include "app/levels/level_file.h"
#include "app/run/export_splits.h"
#include "app/run/run.h"
#include "app/settings/settings.h"
#include "platform/os/config_folder.h"
#include "platform/os/file_bytes.h"
#include "platform/os/file_kind.h"
#include "platform/os/player_folder.h"
#include "platform/os/whole_file.h"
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

// What a data folder's store says, on standard error; noted, so that the
// exit status tells that something was not kept.
struct Said {
  bool any = false;
  void operator()(const std::string& line) {
    any = true;
    std::cerr << "nupureo: " << line << "\n";
  }
};

// The data folder, or "" when there is none (said).
std::string dataFolderOrSay() {
  const std::string folder = player_data::dataFolder();
  if (folder.empty()) std::cerr << "nupureo: no data folder: " << platform::whyNoPlayerDataFolder() << "\n";
  return folder;
}

// --import: a data file taken in, checked whole before anything is written.
int importData(const std::string& path) {
  platform::FileBytes bytes;
  std::string error;
  std::vector<data_file::LevelData> levels;
  if (!platform::readFileBytes(path, data_file::kMostBytes, bytes, error) ||
      !(error = data_file::parse(std::string_view(bytes.data.get(), bytes.size), levels)).empty()) {
    std::cerr << "nupureo: " << quote::path(path) << " " << error << "; nothing was taken in\n";
    return exit_codes::kUsage;
  }
  const std::string folder = dataFolderOrSay();
  if (folder.empty()) return exit_codes::kOutputFailed;
  if (levels.empty()) std::cerr << "nupureo: " << quote::path(path) << " holds no personal best\n";
  Said said;
  const std::vector<data_file::Taken> taken =
      data_file::takeIn(levels, folder, [&](const std::string& line) { said(line); });
  for (std::size_t i = 0; i < taken.size(); ++i)
    std::cerr << "nupureo: from " << quote::path(path) << ", " << data_file::describe(levels[i], taken[i])
              << "\n";
  return said.any ? exit_codes::kOutputFailed : exit_codes::kDone;
}

// --export: the data folder's bests in one file, written whole.
int exportData(const std::string& path) {
  const std::string folder = dataFolderOrSay();
  if (folder.empty()) return exit_codes::kOutputFailed;
  Said said;
  const std::vector<data_file::LevelData> levels =
      data_file::gather(folder, [&](const std::string& line) { said(line); });
  std::string error;
  if (!platform::writeWholeFile(path, data_file::text(levels), error)) {
    std::cerr << "nupureo: " << (error.empty() ? quote::path(path) + ": stopped while writing it" : error)
              << "\n";
    return exit_codes::kOutputFailed;
  }
  std::cerr << "nupureo: wrote the personal bests of " << levels.size()
            << (levels.size() == 1 ? " level" : " levels") << " to " << quote::path(path) << "\n";
  return exit_codes::kDone;
}

}  // namespace

int run(const Options& given) {
  if (given.writeSettings) return writeDefaultSettings(given.settings, given.force);
  if (!given.shareCode.empty()) return printShareCode(given.shareCode);
  if (!given.exportSplits.empty()) return exportSplits(given.exportSplits, given.level);
  if (!given.importData.empty()) return importData(given.importData);
  if (!given.exportData.empty()) return exportData(given.exportData);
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
