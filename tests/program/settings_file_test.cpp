// --write-settings through the real program: the default file written
// whole where the game reads it, or where --settings says, and what is there
// kept without --force.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "tests/support/files.h"
#include "tests/support/replay.h"
#include "tests/support/subprocess.h"

using testing_support::inFolder;
using testing_support::runGame;
using testing_support::TempDir;

using testing_support::fileText;
using testing_support::writeFile;

namespace {

namespace fs = std::filesystem;

using Env = std::map<std::string, std::optional<std::string>>;

TEST(WriteSettings, WritesTheDefaultsWholeWhereTheGameReadsThem) {
  TempDir dir;
  const Env env = {{"XDG_CONFIG_HOME", dir.path("config")}};
  const std::string file = dir.path("config/nupureo/settings.toml");
  // The folder is made on the way.
  auto result = runGame({"--write-settings"}, inFolder(dir.path(), env));
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "nupureo: the default settings written to '" + file + "'\n");
  EXPECT_EQ(fileText(file), defaultSettingsText());

  // What the player made of it is kept, and the message says how to replace it.
  writeFile(file, "[keys]\njump = [\"K\"]\n");
  result = runGame({"--write-settings"}, inFolder(dir.path(), env));
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("'" + file + "' is there already and is kept"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("--force"), std::string::npos) << result.err;
  EXPECT_EQ(fileText(file), "[keys]\njump = [\"K\"]\n");

  result = runGame({"--write-settings", "--force"}, inFolder(dir.path(), env));
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(fileText(file), defaultSettingsText());
  // Written beside and renamed: nothing is left over.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path("config/nupureo")), fs::directory_iterator()), 1);
}

TEST(WriteSettings, ToTheFileNamedAndNowhereElse) {
  struct Case {
    const char* label;
    std::vector<std::string> args;  // in a folder with mine.toml ("mine") and sub/
    int exitCode;
    std::string mentions;
    std::optional<std::string> written;  // the file that then holds the defaults
  };
  const Case cases[] = {
      {"a new file", {"--write-settings", "--settings", "new.toml"}, 0, "written to 'new.toml'", "new.toml"},
      {"an existing file", {"--write-settings", "--settings", "mine.toml"}, 2, "--force", std::nullopt},
      {"an existing file, --force",
       {"--write-settings", "--force", "--settings", "mine.toml"},
       0,
       "written to 'mine.toml'",
       "mine.toml"},
      {"a folder",
       {"--write-settings", "--force", "--settings", "sub"},
       2,
       "'sub' is a folder",
       std::nullopt},
      {"in a folder that is not there",
       {"--write-settings", "--settings", "none/new.toml"},
       2,
       "'none/new.toml': no such folder 'none'",
       std::nullopt},
      {"--force alone", {"--force"}, 2, "--write-settings", std::nullopt},
      {"with --headless",
       {"--write-settings", "--headless", "--replay", "x.txt"},
       2,
       "--headless",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    fs::create_directories(dir.path("sub"));
    writeFile(dir.path("mine.toml"), "mine");
    const auto result = runGame(c.args, inFolder(dir.path(), {{"XDG_CONFIG_HOME", dir.path("config")}}));
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_NE(result.err.find(c.mentions), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    if (c.written) {
      EXPECT_EQ(fileText(dir.path(*c.written)), defaultSettingsText());
    }
    if (c.written != "mine.toml") {
      EXPECT_EQ(fileText(dir.path("mine.toml")), "mine");
    }
    // The usual place is left alone.
    EXPECT_FALSE(fs::exists(dir.path("config")));
  }
}

// Checked and written as every output is: standard output and pipes take the
// text as a stream, a file is replaced whole, what takes no file is refused
// by name before anything is touched.
TEST(WriteSettings, GoesWhereAnyOutputGoesAndIsRefusedWithTheSameWords) {
  const std::string text = defaultSettingsText();
  const std::string write = "\"$NUPUREO\" --write-settings ";
  struct Case {
    const char* label;
    // In a folder with mine.toml ("mine"), the socket sock and the named pipe
    // fifo; a pipeline notes the game's status in the file status.
    std::string command;
    int exitCode;
    std::string err;                     // all of standard error
    std::optional<std::string> written;  // the file that then holds the defaults
  };
  const Case cases[] = {
      {"a socket", write + "--force --settings sock", 2,
       "nupureo: 'sock': is a socket, which takes no settings file; give a file, a named pipe or a device\n",
       std::nullopt},
      {"/dev/stdout, closed", write + "--settings /dev/stdout >&-", 3,
       "nupureo: standard output: Bad file descriptor; the settings were not written\n", std::nullopt},
      {"-, closed", write + "--settings - >&-", 3,
       "nupureo: standard output: Bad file descriptor; the settings were not written\n", std::nullopt},
      {"a full disk", write + "--settings /dev/full", 3,
       "nupureo: '/dev/full': No space left on device; the settings were not written\n", std::nullopt},
      {"- into a pipe", "{ " + write + "--settings -; echo $? >status; } | cat >got.toml; exit $(cat status)",
       0, "nupureo: the default settings written to standard output\n", "got.toml"},
      {"/dev/stdout into a pipe",
       "{ " + write + "--settings /dev/stdout; echo $? >status; } | cat >got.toml; exit $(cat status)", 0,
       "nupureo: the default settings written to '/dev/stdout'\n", "got.toml"},
      {"- into a file", write + "--settings - >got.toml", 0,
       "nupureo: the default settings written to standard output\n", "got.toml"},
      {"a named pipe", "cat fifo >got.toml & " + write + "--settings fifo; status=$?; wait; exit $status", 0,
       "nupureo: the default settings written to 'fifo'\n", "got.toml"},
      {"a new file", write + "--settings new.toml", 0,
       "nupureo: the default settings written to 'new.toml'\n", "new.toml"},
      {"an existing file", write + "--settings mine.toml", 2,
       "nupureo: 'mine.toml' is there already and is kept: move it aside, or add --force to replace it with "
       "the default settings\n",
       std::nullopt},
      {"an existing file, --force", write + "--force --settings mine.toml", 0,
       "nupureo: the default settings written to 'mine.toml'\n", "mine.toml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    writeFile(dir.path("mine.toml"), "mine");
    ASSERT_TRUE(testing_support::bindSocket(dir.path("sock")));
    ASSERT_EQ(mkfifo(dir.path("fifo").c_str(), 0600), 0);
    const auto result = testing_support::runShell(c.command, inFolder(dir.path()));
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_EQ(result.err, c.err);
    if (c.written) {
      EXPECT_EQ(fileText(dir.path(*c.written)), text);
    }
    if (c.written != "mine.toml") {
      EXPECT_EQ(fileText(dir.path("mine.toml")), "mine");
    }
    // Nothing made beside the places written: no temporary file left, no settings folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().filename() != "status") names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {"fifo", "mine.toml", "sock"};
    if (c.written && *c.written != "mine.toml") expected.push_back(*c.written);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
  }
}

// XDG_CONFIG_HOME names a folder that cannot be made: what stands in the way
// is named, with the fix, and nothing is made.
TEST(WriteSettings, AFolderThatCannotBeMadeIsSaidWithWhatStandsInItsWay) {
  struct Case {
    const char* label;
    std::string configHome;  // in the test's folder
    std::string says;  // after "'FOLDER', the settings' folder, cannot be made: "; DIR is the test's folder
  };
  const Case cases[] = {
      {"a link to nothing", "dangling",
       "'DIR/dangling' is a symbolic link to 'DIR/nothing', which does not exist: make the folder "
       "'DIR/nothing', or point the link at one that does"},
      {"a link to a link to nothing", "twice",
       "'DIR/twice' is a symbolic link to 'DIR/nothing', which does not exist: make the folder "
       "'DIR/nothing', or point the link at one that does"},
      {"a link to nothing further up", "dangling/deeper",
       "'DIR/dangling' is a symbolic link to 'DIR/nothing', which does not exist: make the folder "
       "'DIR/nothing', or point the link at one that does"},
      {"links in a circle", "circle",
       "'DIR/circle' is a symbolic link that leads round in a circle: point it at a folder"},
      {"a file", "file", "'DIR/file' is a file, not a folder"},
      {"under a file", "file/config", "'DIR/file' is a file, not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    fs::create_symlink("nothing", dir.path("dangling"));
    fs::create_symlink("dangling", dir.path("twice"));
    fs::create_symlink("round", dir.path("circle"));
    fs::create_symlink("circle", dir.path("round"));
    writeFile(dir.path("file"), "mine");
    const auto result =
        runGame({"--write-settings"}, inFolder(dir.path(), {{"XDG_CONFIG_HOME", dir.path(c.configHome)}}));
    EXPECT_EQ(result.exitCode, 3) << result.err;
    std::string says = c.says;
    for (std::size_t at = says.find("DIR"); at != std::string::npos; at = says.find("DIR", at))
      says.replace(at, 3, dir.path());
    EXPECT_EQ(result.err, "nupureo: '" + dir.path(c.configHome + "/nupureo") +
                              "', the settings' folder, cannot be made: " + says + "\n");
    EXPECT_FALSE(fs::exists(dir.path("nothing")));
    EXPECT_EQ(fileText(dir.path("file")), "mine");
  }
}

TEST(WriteSettings, WithoutAFolderForItNamesTheOption) {
  TempDir dir;
  const auto result =
      runGame({"--write-settings"},
              inFolder(dir.path(), {{"XDG_CONFIG_HOME", std::nullopt}, {"HOME", std::nullopt}}));
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("no folder for the settings (HOME is not set)"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("--settings FILE"), std::string::npos) << result.err;
}

}  // namespace
