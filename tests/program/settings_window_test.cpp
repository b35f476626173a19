// The settings file in a window's run of the real program: read under the
// command line and the environment, never by a headless run, and a bad one
// said and played without. A window without the focus stands still, so
// these run one at a time (see tests/CMakeLists.txt).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/texts.h"
#include "tests/support/files.h"
#include "tests/support/replay.h"
#include "tests/support/subprocess.h"

using testing_support::inFolder;
using testing_support::runGame;
using testing_support::TempDir;

using testing_support::writeFile;

namespace {

namespace fs = std::filesystem;

using Env = std::map<std::string, std::optional<std::string>>;

// What one run leaves to check. The trace is the run's whole standard output, so two runs can be
// compared draw for draw.
struct Played {
  int exitCode;
  std::string err;
  std::string firstText;  // the title's first line, drawn first
  std::string trace;
};

// One pass of the title in a window (or headless), its drawing traced.
Played play(const TempDir& dir, std::vector<std::string> extra, const Env& env) {
  // Three passes with no key held and the button up: nothing presses Enter, so the run stays on
  // the title, where the language shows.
  writeFile(dir.path("one.txt"), "3 - 0 0 0\n");
  // The trace goes to standard output, which is why result.out holds it. Without --headless in
  // extra the game opens a window.
  std::vector<std::string> args = {"--replay", dir.path("one.txt"), "--trace", "-", "--trace-draws"};
  args.insert(args.end(), extra.begin(), extra.end());
  // The game runs in the source folder, not in dir, so any file a caller names in extra has to be
  // a full path.
  const auto result = runGame(args, inFolder(NUPUREO_SOURCE_DIR, env));
  Played played{result.exitCode, result.err, "", result.out};
  std::istringstream lines(result.out);
  std::string first;
  // A run that traced nothing, or whose first line is not JSON, leaves firstText empty: the
  // caller's checks then fail and show standard error, where parse would throw. In a traced draw,
  // element 3 is the text.
  if (std::getline(lines, first) && nlohmann::json::accept(first))
    played.firstText = nlohmann::json::parse(first)["draws"][0][3];
  return played;
}

// The command line, then NUPUREO_LANG, then the settings file; a headless
// run is the game's own.
TEST(SettingsRun, TheFilesLanguageUnderTheCommandLineAndTheEnvironment) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
  TempDir dir;
  fs::create_directories(dir.path("config/nupureo"));
  // The file asks for English while the game's own language is Japanese, so each Japanese result
  // below shows that the file was overruled or not read.
  writeFile(dir.path("config/nupureo/settings.toml"), "[display]\nlanguage = \"en\"\n");
  writeFile(dir.path("japanese.toml"), "[display]\nlanguage = \"ja\"\n");
  const std::string english(texts::kEnglish.aim), japanese(texts::kJapanese.aim);
  const struct {
    const char* label;
    std::vector<std::string> args;
    // std::nullopt runs the game with the variable unset, so a NUPUREO_LANG in the tester's own
    // environment cannot decide a case.
    std::optional<std::string> variable;
    std::string aim;
  } cases[] = {
      {"the file", {}, std::nullopt, english},
      {"--lang", {"--lang", "ja"}, std::nullopt, japanese},
      {"NUPUREO_LANG", {}, "ja", japanese},
      {"headless", {"--headless"}, std::nullopt, japanese},
      {"--settings instead of the usual file",
       {"--settings", dir.path("japanese.toml")},
       std::nullopt,
       japanese},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Played played =
        play(dir, c.args, {{"XDG_CONFIG_HOME", dir.path("config")}, {"NUPUREO_LANG", c.variable}});
    EXPECT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.err, "");
    EXPECT_EQ(played.firstText, c.aim);
  }
}

TEST(SettingsRun, ABadFileIsSaidAndTheGamePlaysAsWithout) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
  TempDir dir;
  // The usual folder exists but holds no settings.toml, so the plain run below plays on the
  // defaults.
  fs::create_directories(dir.path("config/nupureo"));
  fs::create_directories(dir.path("folder.toml"));
  writeFile(dir.path("entries.toml"), "[display]\nlanguage = \"fr\"\n[keys]\njump = [\"Spcae\"]\n");
  // The header's 8 characters end without a bracket, so the error is at 1:9.
  writeFile(dir.path("broken.toml"), "[display\nlanguage = \"en\"\n");
  // One table header of 350 000 dotted parts, and as many in a key: 700 KB each.
  std::string parts = "a";
  // Starts from one part and adds 349 999, which makes 699 999 characters.
  for (int i = 1; i < 350000; ++i) parts += ".a";
  // The valid English line above the bad header must not take effect either: the trace has to
  // match the Japanese plain run, so a file that fails to parse counts for nothing.
  writeFile(dir.path("deep header.toml"), "[display]\nlanguage = \"en\"\n[" + parts + "]\n");
  writeFile(dir.path("deep key.toml"), "[display]\nlanguage = \"en\"\n" + parts + " = 1\n");
  const Env env = {{"XDG_CONFIG_HOME", dir.path("config")}};
  // The baseline for every case below, hence the ASSERTs: a failed plain run would make the
  // comparisons meaningless.
  const Played plain = play(dir, {}, env);
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  ASSERT_EQ(plain.err, "");
  ASSERT_EQ(plain.firstText, texts::kJapanese.aim);
  const struct {
    const char* label;
    std::string file;
    std::vector<std::string> mentions;  // on standard error, in this order
  } cases[] = {
      {"bad entries",
       dir.path("entries.toml"),
       {"nupureo: '" + dir.path("entries.toml") + "':2:12: [display] language is 'fr'",
        "nupureo: '" + dir.path("entries.toml") + "':4:9: [keys] jump: 'Spcae'"}},
      {"not TOML",
       dir.path("broken.toml"),
       {"nupureo: '" + dir.path("broken.toml") + "':1:9: not a settings file"}},
      {"a header of 350 000 parts",
       dir.path("deep header.toml"),
       {"nupureo: '" + dir.path("deep header.toml") + "':3:2: a table header of more than 32 dotted parts"}},
      {"a key of 350 000 parts",
       dir.path("deep key.toml"),
       {"nupureo: '" + dir.path("deep key.toml") + "':3:1: a key of more than 32 dotted parts"}},
      {"a folder", dir.path("folder.toml"), {"is a folder, not a settings file"}},
      {"missing", dir.path("none.toml"), {"no such settings file", "--write-settings --settings"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Played played = play(dir, {"--settings", c.file}, env);
    EXPECT_EQ(played.exitCode, 0) << played.err;
    std::size_t at = 0;
    for (const std::string& words : c.mentions) {
      // Each search starts where the last match began, which enforces the order. After a miss, at
      // is npos and the remaining searches miss too.
      at = played.err.find(words, at);
      EXPECT_NE(at, std::string::npos) << words << " in\n" << played.err;
    }
    EXPECT_EQ(played.trace, plain.trace);
  }
}

TEST(SettingsRun, VerboseSaysWhichFileWasRead) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
  TempDir dir;
  fs::create_directories(dir.path("config/nupureo"));
  const Env env = {{"XDG_CONFIG_HOME", dir.path("config")}};
  const std::string file = dir.path("config/nupureo/settings.toml");
  EXPECT_NE(
      play(dir, {"--verbose"}, env)
          .err.find("nupureo: no settings file at '" + file + "' (nupureo --write-settings writes one)\n"),
      std::string::npos);
  // An empty file is a valid one: it is reported as read, not as missing.
  writeFile(file, "");
  EXPECT_NE(play(dir, {"--verbose"}, env).err.find("nupureo: settings read from '" + file + "'\n"),
            std::string::npos);
  // With neither variable set there is no folder to look in, so the message names HOME in place of
  // a path.
  const Played homeless =
      play(dir, {"--verbose"}, {{"XDG_CONFIG_HOME", std::nullopt}, {"HOME", std::nullopt}});
  EXPECT_NE(homeless.err.find("nupureo: no settings file: HOME is not set\n"), std::string::npos)
      << homeless.err;
}

}  // namespace
