// The game refuses to start, clearly, when its data or its machine cannot carry it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/replay.h"
#include "tests/support/subprocess.h"

using testing_support::inFolder;
using testing_support::runGame;
using testing_support::TempDir;

namespace {

namespace fs = std::filesystem;

// Bare file names inside the 画像 folder, spelled as on disk: damage() builds a path from each and
// the test looks for the same name in the error output. A name with no file behind it would make
// file_size throw in the Truncated case.
const char* const kImages[] = {"sirosikaku.bmp",    "sikaku4.bmp",  "tama.bmp",
                               "aoball.bmp",        "akaball.bmp",  "usumurashikaku.bmp",
                               "sikaku,320,60.bmp", "sikaku11.bmp", "yazirusi,320,25.bmp",
                               "sikaku12.bmp",      "sikaku8.bmp",  "kishikaku.bmp"};

// A new fault needs a case in both switches below and a place in the list the first test loops
// over, which is written out by hand.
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
  // Reached only by a value outside the enumerators, since each case above returns.
  return "";
}

void damage(const fs::path& file, Fault fault) {
  switch (fault) {
    case Fault::Missing:
      fs::remove(file);
      break;
    case Fault::Empty:
      // The temporary stream truncates the file on opening and closes it at the semicolon, leaving
      // zero bytes.
      std::ofstream(file, std::ios::trunc);
      break;
    case Fault::Truncated:
      // Keeps the first half, rounded down: 1001 bytes become 500, so the start of the file is
      // unchanged.
      fs::resize_file(file, fs::file_size(file) / 2);
      break;
    case Fault::NotABitmap:
      std::ofstream(file, std::ios::trunc) << "GIF89a this is not a bitmap at all";
      break;
    case Fault::Folder:
      // The file has to go first, because create_directory fails while a file holds that name.
      fs::remove(file);
      fs::create_directory(file);
      break;
  }
}

// Runs the game 60 times, 12 images by 5 faults, with exactly one image spoiled each time.
TEST(StartUp, EveryDamagedImageStopsTheGameBeforeTheFirstFrame) {
  std::ofstream script;
  for (const char* image : kImages) {
    for (Fault fault : {Fault::Missing, Fault::Empty, Fault::Truncated, Fault::NotABitmap, Fault::Folder}) {
      SCOPED_TRACE(std::string(image) + " " + name(fault));
      TempDir dir;
      // Each case spoils its own copy, so the source images stay whole and no fault carries over
      // to the next case.
      fs::copy(fs::path(NUPUREO_SOURCE_DIR) / "画像", dir.path("画像"), fs::copy_options::recursive);
      damage(fs::path(dir.path("画像")) / image, fault);
      std::ofstream(dir.path("run.txt")) << "5 enter 0 0 0\n";

      const auto result =
          runGame({"--headless", "--replay", "run.txt", "--trace", "trace.jsonl"}, inFolder(dir.path()));
      EXPECT_EQ(result.exitCode, 1);
      // Names the file, where it looked, and what to do.
      EXPECT_NE(result.err.find(std::string("画像/") + image), std::string::npos) << result.err;
      EXPECT_NE(result.err.find("looked in " + dir.path() + "/画像"), std::string::npos) << result.err;
      EXPECT_NE(result.err.find("tools/make_images"), std::string::npos) << result.err;
      // One newline in total: the whole message is a single line, with nothing else printed to
      // stderr.
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
      EXPECT_FALSE(fs::exists(dir.path("trace.jsonl")));  // outputs are made only once the game starts
    }
  }
}

// The folder holds only run.txt and no 画像, so a zero exit code means the images were found
// somewhere else.
TEST(StartUp, ImagesNextToTheProgramServeFromAnyFolder) {
  TempDir dir;
  std::ofstream(dir.path("run.txt")) << "3 - 0 0 0\n";
  const auto result = runGame({"--headless", "--replay", "run.txt"}, inFolder(dir.path()));
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

// The configuration lists no font folders, so fontconfig has no font to offer.
TEST(StartUp, NoFontNamesTheFontAndThePackage) {
  TempDir dir;
  std::ofstream(dir.path("fonts.conf")) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  const auto result =
      runGame({"--headless", "--replay", std::string(NUPUREO_REPLAYS) + "/title_and_start.txt"},
              inFolder(NUPUREO_SOURCE_DIR, {{"FONTCONFIG_FILE", dir.path("fonts.conf")}}));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("fonts-ipafont-gothic"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("Gothic"), std::string::npos) << result.err;
}

TEST(StartUp, NoDisplayPointsAtHeadless) {
  auto options = inFolder(
      NUPUREO_SOURCE_DIR,
      {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}});
  // No replay is passed to end the run, so the limit bounds the wait should a window open after
  // all.
  options.timeoutSeconds = 20;
  const auto result = runGame({}, options);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("display"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("--headless"), std::string::npos) << result.err;
}

}  // namespace
