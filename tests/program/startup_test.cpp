// The game refuses to start, clearly, when its data or its machine cannot carry it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "tests/support/replay.h"
#include "tests/support/subprocess.h"

using testing_support::inFolder;
using testing_support::runGame;
using testing_support::TempDir;

namespace {

namespace fs = std::filesystem;

// The tests here run the game as a child process with one thing it needs spoiled, then check the
// exit code, the words on standard error and that no output file was made. Images are spoiled in a
// copy of their folder, fonts through a fontconfig file of the test's own named by
// FONTCONFIG_FILE, and the display through the environment. One test goes the other way and cuts
// the font file during play, feeding the script through a pipe so that the cut falls between two
// known passes. The commas in some of the names below belong to the file names.
const char* const kImages[] = {"sirosikaku.bmp",    "sikaku4.bmp",  "tama.bmp",
                               "aoball.bmp",        "akaball.bmp",  "usumurashikaku.bmp",
                               "sikaku,320,60.bmp", "sikaku11.bmp", "yazirusi,320,25.bmp",
                               "sikaku12.bmp",      "sikaku8.bmp",  "kishikaku.bmp"};

// The ways a file can be spoiled. A new one needs a case in name() and in damage(), and a place in
// the list that the image test loops over.
enum class Fault { Missing, Empty, Truncated, NotABitmap, Folder };
const char* name(Fault f) {
  switch (f) {
    case Fault::Missing:
      return "missing";
    case Fault::Empty:
      return "empty";
    case Fault::Truncated:
      return "truncated";
    case Fault::NotABitmap:
      return "not a bitmap";
    case Fault::Folder:
      return "a folder";
  }
  // Reached only by a value without a case above; without this line such a value would run off the
  // end of the function, which is undefined.
  return "";
}

// Changes the file on the disk for good, so it must be given a copy and never an image of the
// source tree.
void damage(const fs::path& file, Fault fault) {
  switch (fault) {
    case Fault::Missing:
      fs::remove(file);
      break;
    case Fault::Empty:
      // Opening with trunc already empties the file, and the unnamed stream closes it at the end
      // of the statement.
      std::ofstream(file, std::ios::trunc);
      break;
    case Fault::Truncated:
      // The first half stays as it was, so the file still begins like a real bitmap and the fault
      // shows only further in.
      fs::resize_file(file, fs::file_size(file) / 2);
      break;
    case Fault::NotABitmap:
      std::ofstream(file, std::ios::trunc) << "GIF89a this is not a bitmap at all";
      break;
    case Fault::Folder:
      // The file has to go first: a folder cannot be created under a name that a file holds.
      fs::remove(file);
      fs::create_directory(file);
      break;
  }
}

// Twelve images times five faults make 60 runs of the game, each with a fresh copy of the image
// folder, so only one image is spoiled at a time.
TEST(StartUp, EveryDamagedImageStopsTheGameBeforeTheFirstFrame) {
  std::ofstream script;
  for (const char* image : kImages) {
    for (Fault fault : {Fault::Missing, Fault::Empty, Fault::Truncated, Fault::NotABitmap, Fault::Folder}) {
      SCOPED_TRACE(std::string(image) + " " + name(fault));
      TempDir dir;
      fs::copy(fs::path(NUPUREO_SOURCE_DIR) / "画像", dir.path("画像"), fs::copy_options::recursive);
      damage(fs::path(dir.path("画像")) / image, fault);
      // The unnamed stream is flushed and closed at the end of this statement, so the script is
      // complete before the game reads it.
      std::ofstream(dir.path("run.txt")) << "5 enter 0 0 0\n";

      const auto result =
          runGame({"--headless", "--replay", "run.txt", "--trace", "trace.jsonl"}, inFolder(dir.path()));
      EXPECT_EQ(result.exitCode, 1);
      // Names the file, where it looked, and what to do.
      EXPECT_NE(result.err.find(std::string("画像/") + image), std::string::npos) << result.err;
      EXPECT_NE(result.err.find("looked in " + dir.path() + "/画像"), std::string::npos) << result.err;
      EXPECT_NE(result.err.find("tools/make_images"), std::string::npos) << result.err;
      // One newline means one line of message: the first bad image ends the start, with no further
      // errors after it.
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
      EXPECT_FALSE(fs::exists(dir.path("trace.jsonl")));  // outputs are made only once the game starts
    }
  }
}

// The temporary folder holds only the script and no 画像, so a successful run must have found its
// images somewhere other than the working folder.
TEST(StartUp, ImagesNextToTheProgramServeFromAnyFolder) {
  TempDir dir;
  std::ofstream(dir.path("run.txt")) << "3 - 0 0 0\n";
  const auto result = runGame({"--headless", "--replay", "run.txt"}, inFolder(dir.path()));
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST(StartUp, NoFontNamesTheFontAndThePackage) {
  TempDir dir;
  // A configuration that lists no font folder leaves fontconfig with no fonts at all, whatever the
  // machine has installed.
  std::ofstream(dir.path("fonts.conf")) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  const auto result =
      runGame({"--headless", "--replay", std::string(NUPUREO_REPLAYS) + "/title_and_start.txt"},
              inFolder(NUPUREO_SOURCE_DIR, {{"FONTCONFIG_FILE", dir.path("fonts.conf")}}));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("fonts-ipafont-gothic"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("Gothic"), std::string::npos) << result.err;
}

// A font folder of its own with a copy of the system's font, known to
// fontconfig (its cache made) before anything happens to the file: as a
// package upgrade or a damaged disk leaves the file fontconfig lists.
struct OwnFont {
  // Copies the font, writes a configuration that names only this folder and a cache beside it,
  // then runs the game once so that fontconfig has listed the intact file. Damage done earlier
  // could keep the font off the list, and the tests would then meet "no font" instead of a bad
  // one.
  explicit OwnFont(const TempDir& dir) : file(dir.path("fonts/ipag.ttf")), config(dir.path("fonts.conf")) {
    fs::create_directories(dir.path("fonts"));
    fs::copy_file(NUPUREO_FULL_FONT, file);
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << dir.path("fonts")
                          << "</dir><cachedir>" << dir.path("cache") << "</cachedir></fontconfig>\n";
    const auto listed =
        runGame({"--headless", "--replay", std::string(NUPUREO_REPLAYS) + "/title_and_start.txt"},
                inFolder(NUPUREO_SOURCE_DIR, env()));
    // EXPECT, because gtest's ASSERT returns from the function and cannot be used in a
    // constructor. The test therefore goes on after a failure here.
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
  }
  std::map<std::string, std::optional<std::string>> env() const { return {{"FONTCONFIG_FILE", config}}; }
  std::string file, config;
};

TEST(StartUp, ADamagedFontIsRefusedByName) {
  const struct {
    const char* label;
    std::function<void(const std::string&)> damage;
  } cases[] = {
      {"cut to 5000 bytes", [](const std::string& f) { fs::resize_file(f, 5000); }},
      {"its middle zeroed",
       [](const std::string& f) {
         // Opening for both reading and writing keeps the contents; for writing alone it would
         // empty the file.
         std::fstream file(f, std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(1000000);
         // Together with the seek this blanks bytes 1,000,000 to 4,999,999 and leaves the start of
         // the font as it was.
         const std::string zeros(4000000, '\0');
         file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const OwnFont font(dir);
    c.damage(font.file);
    const auto result =
        runGame({"--headless", "--replay", std::string(NUPUREO_REPLAYS) + "/title_and_start.txt", "--trace",
                 dir.path("t.jsonl")},
                inFolder(NUPUREO_SOURCE_DIR, font.env()));
    EXPECT_EQ(result.exitCode, 1) << result.err;
    // rfind with position 0 can match only at the very start, so the message must begin with these
    // words.
    EXPECT_EQ(result.err.rfind("nupureo: no usable font: '" + font.file + "' (IPAGothic) ", 0), 0u)
        << result.err;
    EXPECT_NE(result.err.find("fonts-ipafont-gothic"), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(fs::exists(dir.path("t.jsonl")));
  }
}

// A package upgrade rewrites the font file while the game runs: the game
// keeps a copy of its own and plays on, drawing the help lines it had not
// drawn before.
TEST(StartUp, TheFontFileCutWhileTheGamePlaysTakesNothingAway) {
  TempDir dir;
  const OwnFont font(dir);
  // A pipe with a name in place of a script file: the game has to wait for passes that the test
  // has not written yet, which lets the test act in the middle of a run.
  ASSERT_EQ(mkfifo(dir.path("script").c_str(), 0600), 0);
  // Stage 1's help is drawn in play: the screenshot at pass 100 makes its
  // pixels. The one at pass 2 says the game has started.
  const int pid = testing_support::startGame(
      {"--headless", "--replay", dir.path("script"), "--screenshot", "2:" + dir.path("started.png"),
       "--screenshot", "100:" + dir.path("play.png")},
      inFolder(NUPUREO_SOURCE_DIR, font.env()), dir.path("out"), dir.path("err"));
  {
    // Opening a pipe for writing waits until the game has opened it for reading.
    std::ofstream script(dir.path("script"));
    // Passes 0 to 2, enough for the first screenshot. Without the flush the line would stay in
    // this process's buffer and the game would never get to pass 2.
    script << "3 - 0 0 0\n" << std::flush;
    // Looks every 10 ms, 3000 times at most, so it gives up after about 30 seconds.
    for (int i = 0; i < 3000 && !fs::exists(dir.path("started.png")); ++i) usleep(10000);
    ASSERT_TRUE(fs::exists(dir.path("started.png"))) << std::ifstream(dir.path("err")).rdbuf();
    fs::resize_file(font.file, 0);
    // These bring the script to 3 + 1 + 200 = 204 passes, so pass 100 falls in play, after the
    // cut. Leaving the block closes the pipe, and that tells the game the script has ended.
    script << "1 enter 0 0 0\n200 d 320 240 0\n";
  }
  int status = 0;
  // Has to come after the block above: with the pipe still open the game would wait for more
  // script, and this call for the game.
  waitpid(pid, &status, 0);
  // A signal is told apart from an exit code because a program that reads a mapped file beyond its
  // new end is killed by SIGBUS and returns no code.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? std::string("killed by ") + strsignal(WTERMSIG(status)) : "exit status")
      << "\n"
      << std::ifstream(dir.path("err")).rdbuf();
  EXPECT_GT(fs::file_size(dir.path("play.png")), 1000u);
}

TEST(StartUp, NoDisplayPointsAtHeadless) {
  // SDL_VIDEODRIVER goes along with the two display variables because it names SDL's driver
  // directly: a value such as dummy would let the game start without a display.
  auto options = inFolder(
      NUPUREO_SOURCE_DIR,
      {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}});
  // Without --headless and a replay nothing would end a game that did open a window, so the wait
  // is limited.
  options.timeoutSeconds = 20;
  const auto result = runGame({}, options);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("display"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("--headless"), std::string::npos) << result.err;
}

}  // namespace
