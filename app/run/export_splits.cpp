/*
 * Writes a level's kept personal best and attempt count as a splits file, to a file or to standard
 * output. The level and the output path are checked first, so a wrong argument ends with the usage
 * code before the player's data is read. The bests and the history then come from the folder that
 * belongs to the level, and lss::splitsFile() makes the text. Messages go to standard error, which
 * leaves standard output to the splits file alone.
 */
#include "app/run/export_splits.h"

#include <iostream>

#include "app/bests/history.h"
#include "app/bests/lss.h"
#include "app/bests/player_data.h"
#include "app/levels/level_file.h"
#include "app/outputs/output_checks.h"
#include "app/practice/overlay.h"
#include "platform/os/file_kind.h"
#include "platform/os/whole_file.h"
#include "platform/pure/exit_codes.h"
#include "platform/pure/quote.h"

namespace {

void sayLine(const std::string& line) {
  std::cerr << "nupureo: " << quote::printable(line) << "\n";
}

}  // namespace

int exportSplits(const std::string& path, const std::string& given) {
  Level level = originalLevel();
  std::string error;
  if (!given.empty() && !level_file::readGiven(given, level, error)) {
    std::cerr << "nupureo: " << error << "\n";
    return exit_codes::kUsage;
  }
  // Judged by digest and not by whether a level was given: a file holding the original level still
  // finds the original's bests and goes under its category.
  const bool own = level_file::digestOf(level) != level_file::digestOf(originalLevel());
  // Checked as every output is, before anything is read or written.
  if (path != "-") {
    // "-" is no path to look at, so standard output skips both checks.
    if (platform::fileKind(path) == platform::FileKind::Folder) {
      std::cerr << "nupureo: --export-splits " << quote::path(path) << " is a folder: name a file\n";
      return exit_codes::kUsage;
    }
    if (const std::string reason = output_checks::cannotWrite(path, true, "splits file"); !reason.empty()) {
      std::cerr << "nupureo: " << reason << "\n";
      return exit_codes::kUsage;
    }
  }
  // What is kept, read as a game reads it; nothing is made where nothing is.
  const std::string folder =
      player_data::folderFor(player_data::dataFolder(), own ? level_file::digestOf(level) : "");
  const player_data::Bests bests = player_data::keptBests(folder, sayLine);
  long attempts = 0;
  // The history store is made only when the folder is already there; a level never played here
  // counts 0 attempts and still gets its splits file.
  if (!folder.empty() && platform::fileKind(folder) == platform::FileKind::Folder)
    attempts = player_data::HistoryStore(folder, sayLine).history().attempts;
  // The original's runs are of the game itself; a level of one's own is its own category.
  const std::string text = lss::splitsFile(bests, attempts, own ? level_file::titleOf(level) : "Any%");
  if (path == "-") {
    std::cout << text;
    // The text may still sit in the stream's buffer, so a full disk or a closed pipe can show only
    // after the flush: the stream is tested after it.
    std::cout.flush();
    if (!std::cout) {
      std::cerr << "nupureo: cannot write the splits file to standard output\n";
      return exit_codes::kOutputFailed;
    }
  } else if (!platform::writeWholeFile(path, text, error)) {
    // A write can fail with no error text, which is taken to mean that the game was told to stop.
    std::cerr << "nupureo: "
              << (error.empty() ? quote::path(path) + ": the game was stopped while writing it" : error)
              << "; the splits file was not written\n";
    return exit_codes::kOutputFailed;
  }
  std::cerr << "nupureo: the splits of " << quote::quoted(level.name) << " written to "
            << (path == "-" ? std::string("standard output") : quote::path(path)) << ": "
            << (bests.best ? "the personal best of " + overlay::clockText(bests.best->total)
                           : std::string("no personal best yet, the stages without times"))
            << ", " << attempts << (attempts == 1 ? " attempt" : " attempts") << "\n";
  return exit_codes::kDone;
}
