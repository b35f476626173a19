// The game in a web page: the desktop program's run, its passes driven by the
// browser's frames instead of a loop that waits.
//
// The page (page.js) turns its address's parameters into the desktop
// program's options, plus two of its own: --unpaced (for tests) runs a
// replay as fast as the browser allows, many passes a frame, instead of 60 a
// second; --level-code=CODE is the address's #level=, a share code and never
// the name of a file in the game's folders; --page-editor is ?edit=1, the
// editor on a level's file of its own in /data, which the page keeps.

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/bests/data_file.h"
#include "app/bests/data_rules.h"
#include "app/command_line/options.h"
#include "app/levels/level_file.h"
#include "app/levels/share_code.h"
#include "app/run/run.h"
#include "game/texts.h"
#include "platform/os/file_bytes.h"
#include "platform/os/file_kind.h"
#include "platform/os/player_folder.h"
#include "platform/os/whole_file.h"
#include "platform/pure/exit_codes.h"
#include "platform/pure/fingerprint.h"
#include "platform/pure/pass_gate.h"
#include "platform/pure/quote.h"
#include "platform/web/web_page.h"

namespace web = platform::web_page;

namespace {

// Unpaced, a frame runs passes for about this long, so that the page still
// repaints and answers meanwhile.
constexpr double kUnpacedFrameMs = 12;

std::optional<Run> session;
Options played;  // the run's options, for "save a clip"
platform::PassGate gate;
bool unpaced = false;
bool editing = false;   // ?edit=1: the run is the editor
long editorFrames = 0;  // the editor's, which are no passes of a game

// Where the page keeps the input of the player's own play, every pass, for
// "save a clip" (web/clip.js): a recording, as --record writes it.
constexpr char kOwnRecording[] = "/tmp/nupureo-run.txt";
// A clip of one's own play: its last ten seconds.
constexpr long kClipPasses = 10 * 60;

void end(int code) {
  web::stopFrames();
  web::ended(code);
}

// One pass; false once the run is over.
bool step() {
  const long before = editing ? editorFrames++ : session->passes();
  const bool more = session->step();
  // Each pass shows the picture of the one before as it starts; so does
  // each of the editor's frames.
  if (before > 0) web::shown(before - 1);
  if (!more) end(session->finish());
  return more;
}

void frame() {
  try {
    const double start = web::now();
    if (unpaced) {
      while (step() && web::now() - start < kUnpacedFrameMs) {
      }
    } else if (gate.passDue(start, web::active())) {
      step();
    }
  } catch (const std::exception& e) {
    std::cerr << "nupureo: unexpected failure: " << e.what() << "\n";
    end(exit_codes::kUnexpected);
  }
}

constexpr std::string_view kLevelCode = "--level-code=";
constexpr std::string_view kLevel = "--level=";
constexpr std::string_view kPageEditor = "--page-editor";

// #level= that holds no share code: the codec's own words for what is wrong
// with it, rather than the game's look for a file of that name.
bool isShareCode(const std::string& code) {
  if (share_code::looksLikeCode(code)) return true;
  std::string text, error;
  share_code::decode(code, text, error);
  std::cerr << "nupureo: #level= in the address: " << error << "\n";
  return false;
}

// The file the page's editor works on, in /data/editor: without a level
// given, edited.toml, which starts as the original; with one, a file of that
// level's own, named by its fingerprint and made from it the first time.
// Later visits with the same level open that file as it was left: a level
// given never replaces what was made of it, and each level's edits stay
// apart from the others'. false with the game's message when the level is
// none, or its file cannot be made.
bool editedFile(const std::string& given, std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(platform::playerDataFolder()) / "editor";
  std::error_code failed;
  std::filesystem::create_directories(folder, failed);
  if (given.empty()) {
    path = (folder / "edited.toml").string();
    return true;
  }
  Level level;
  std::string error;
  if (!level_file::readGiven(given, level, error)) {
    std::cerr << "nupureo: " << error << "\n";
    return false;
  }
  const std::string text = level_file::fileText(level);
  path = (folder / (fingerprint::of(text) + ".toml")).string();
  if (platform::fileKind(path) != platform::FileKind::Missing) return true;
  if (!platform::writeWholeFile(path, text, error)) {
    std::cerr << "nupureo: " << error << "\n";
    return false;
  }
  platform::keepPlayerData();
  return true;
}

// What the caption says of the level the editor opened, and its name for
// the download.
void tellEditor(const std::string& path) {
  Level level = originalLevel();
  std::string error;
  if (platform::fileKind(path) != platform::FileKind::Missing) level_file::load(path, level, error);
  web::editorShown(path, level.name, level_file::titleOf(level));
}

}  // namespace

// Whether the editor's level has changes not saved in its file, for what
// the page says beside its download.
extern "C" int nupureo_edits_unsaved() {
  return session && session->unsavedEdits() ? 1 : 0;
}

// "save a clip": the recording to render (the one watched, whole, or the
// player's own, its last ten seconds) and the options that make its picture
// the page's, one a line, for the clip maker (web/clip_main.cpp).
extern "C" const char* nupureo_clip_source() {
  static std::string said;
  const bool watching = !played.replay.empty();
  said = (watching ? played.replay : std::string(kOwnRecording)) + "\n";
  if (!watching) said += "--last=" + std::to_string(kClipPasses) + "\n";
  if (!played.level.empty() && session) said += "--level=" + level_file::shareCodeOf(session->level()) + "\n";
  said += played.language == texts::Language::English ? "--lang=en\n" : "--lang=ja\n";
  if (played.timer) said += "--with-timer\n";
  if (played.showInput) said += "--with-input\n";
  return said.c_str();
}

// The share code of the level file the page was given at `path` (dropped on
// it or picked), for the address the page reloads with; "" when it is not a
// level, with the game's one line about it, naming it `name`, on stderr.
extern "C" const char* nupureo_share_code(const char* path, const char* name) {
  static std::string said;
  said.clear();
  try {
    platform::FileBytes bytes;
    std::string error;
    Level level;
    // Whatever its size, so that a file far too large is said to be so.
    if (!platform::readFileBytes(path, std::numeric_limits<std::size_t>::max(), bytes, error))
      error = quote::path(name) + ": " + error;
    else if (level_file::parse(std::string_view(bytes.data.get(), bytes.size), name, level, error))
      said = level_file::shareCodeOf(level);
    if (said.empty()) std::cerr << "nupureo: " << error << "\n";
  } catch (const std::exception& e) {
    std::cerr << "nupureo: unexpected failure: " << e.what() << "\n";
  }
  return said.c_str();
}

// The page's "save my data": the player's data (/data) as one file's text,
// as --export writes it (app/bests/data_file.h); "" when it cannot be had.
extern "C" const char* nupureo_export() {
  static std::string text;
  text.clear();
  try {
    const auto say = [](const std::string& line) { std::cerr << "nupureo: " << line << "\n"; };
    text = data_file::text(data_file::gather(player_data::dataFolder(), say));
  } catch (const std::exception& e) {
    std::cerr << "nupureo: unexpected failure: " << e.what() << "\n";
  }
  return text.c_str();
}

// The page's "load data…": the file at `path` (the player's `name`) taken
// into /data as --import takes it in; what came of it, a line a level (the
// problems too, each on standard error as well).
extern "C" const char* nupureo_import(const char* path, const char* name) {
  static std::string said;
  said.clear();
  const auto say = [](const std::string& line) {
    std::cerr << "nupureo: " << line << "\n";
    said += line + "\n";
  };
  try {
    platform::FileBytes bytes;
    std::string error;
    std::vector<data_file::LevelData> levels;
    if (!platform::readFileBytes(path, data_file::kMostBytes, bytes, error) ||
        !(error = data_file::parse(std::string_view(bytes.data.get(), bytes.size), levels)).empty()) {
      say(quote::path(name) + " " + error + "; nothing was taken in");
      return said.c_str();
    }
    if (levels.empty()) say(quote::path(name) + " holds no personal best");
    const std::vector<data_file::Taken> taken = data_file::takeIn(levels, player_data::dataFolder(), say);
    for (std::size_t i = 0; i < taken.size(); ++i)
      say("from " + quote::path(name) + ", " + data_file::describe(levels[i], taken[i]));
  } catch (const std::exception& e) {
    say(std::string("unexpected failure: ") + e.what());
  }
  return said.c_str();
}

int main(int argc, char** argv) {
  // The page's store merges each write with another tab's by the game's rules.
  web::setDataRules({data_rules::groupOf, data_rules::merge});
  try {
    std::vector<std::string> given(argv, argv + argc);
    std::vector<char*> args;
    std::string startLevel;  // the page's editor starts from it
    for (std::string& arg : given) {
      if (arg == "--unpaced") {
        unpaced = true;
        continue;
      }
      if (arg == kPageEditor) {
        editing = true;
        continue;
      }
      if (arg.starts_with(kLevelCode)) {
        const std::string code = arg.substr(kLevelCode.size());
        if (!isShareCode(code)) {
          web::ended(exit_codes::kUsage);
          return exit_codes::kUsage;
        }
        arg = std::string(kLevel) + code;
      }
      args.push_back(arg.data());
    }
    std::string edited;
    if (editing) {
      for (auto at = args.begin(); at != args.end(); ++at)
        if (std::string_view(*at).starts_with(kLevel)) {
          startLevel = *at + kLevel.size();
          args.erase(at);
          break;
        }
      std::string path;
      if (!editedFile(startLevel, path)) {
        web::ended(exit_codes::kUsage);
        return exit_codes::kUsage;
      }
      edited = "--edit=" + path;
      args.push_back(edited.data());
    }
    // The player's own play is recorded, every pass, for "save a clip";
    // the editor's is no play of a game.
    std::string record = std::string("--record=") + kOwnRecording;
    if (!editing && std::none_of(given.begin(), given.end(),
                                 [](const std::string& arg) { return arg.starts_with("--replay"); }))
      args.push_back(record.data());
    Options& options = played;
    if (const int code = parseOptions(static_cast<int>(args.size()), args.data(), options); code >= 0) {
      web::ended(code);
      return code;
    }
    session.emplace(options);
    session->host().setInPage(true);
    web::prepare();
    if (const int code = session->start(); code >= 0) {
      web::ended(code);
      return code;
    }
    if (!options.level.empty())
      web::levelShown(level_file::titleOf(session->level()), level_file::shareCodeOf(session->level()));
    if (editing) tellEditor(options.edit);
    // The editor's test-play has the practice mode's keys.
    web::takeKeys(options.practice || editing, editing);
    web::runFrames(frame);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "nupureo: unexpected failure: " << e.what() << "\n";
    web::ended(exit_codes::kUnexpected);
    return exit_codes::kUnexpected;
  }
}
