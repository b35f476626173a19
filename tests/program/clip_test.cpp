// --clip: a recording rendered to an animated WebP or GIF, the same bytes on
// every run, each picture the game's own for its pass, and refusals that
// write nothing.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/outputs/clip_encoder.h"
#include "tests/support/clip_decode.h"
#include "tests/support/files.h"
#include "tests/support/replay.h"
#include "tests/support/subprocess.h"

using testing_support::fileText;
using testing_support::inFolder;
using testing_support::runGame;
using testing_support::TempDir;

namespace {

namespace fs = std::filesystem;

const std::string kClear = std::string(NUPUREO_REPLAYS) + "/clear.txt";
constexpr long kClearPasses = 1017;  // the complete play-through

// A PNG's pixels, 0xRRGGBB row by row, each scale x scale.
std::vector<std::uint32_t> pngPixels(const std::string& path, int scale = 1) {
  std::vector<std::uint32_t> pixels;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) return pixels;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
  SDL_FreeSurface(loaded);
  for (int y = 0; y < s->h * scale; ++y)
    for (int x = 0; x < s->w * scale; ++x)
      pixels.push_back(static_cast<std::uint32_t*>(s->pixels)[(y / scale) * (s->pitch / 4) + x / scale] &
                       0xFFFFFF);
  SDL_FreeSurface(s);
  return pixels;
}

testing_support::DecodedClip decoded(const std::string& path) {
  testing_support::DecodedClip clip;
  std::string error;
  EXPECT_TRUE(testing_support::decodeClip(fileText(path), clip, error)) << path << ": " << error;
  return clip;
}

// How many pixels differ.
long differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  if (a.size() != b.size()) return -1;
  long n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

TEST(Clip, TheSameRecordingGivesTheSameBytesAndSaysHowFarItHasCome) {
  TempDir dir;
  for (const char* name : {"run.webp", "run.gif"}) {
    const std::string first = dir.path(std::string("1-") + name), second = dir.path(std::string("2-") + name);
    const auto a = runGame({"--clip", kClear, first});
    const auto b = runGame({"--clip", kClear, second});
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    const std::string bytes = fileText(first);
    EXPECT_GT(bytes.size(), 10'000u);
    EXPECT_TRUE(bytes == fileText(second)) << name << ": two renders differ";
    // Ten lines for a clip longer than a few seconds, the last at its end.
    EXPECT_NE(a.err.find(": 102 of 1017 passes\n"), std::string::npos) << a.err;
    EXPECT_NE(a.err.find(": 1017 of 1017 passes\n"), std::string::npos) << a.err;
    const testing_support::DecodedClip clip = decoded(first);
    EXPECT_EQ(clip.loops, 0) << name << " loops for ever";
    EXPECT_EQ(clip.width, 640);
    // Stills are merged: far fewer pictures than passes.
    EXPECT_LT(clip.pictures.size(), static_cast<std::size_t>(kClearPasses));
    const clip::Format format = *clip::formatOf(name);
    EXPECT_EQ(clip.end, clip::startOf(format, kClearPasses)) << name << ": the clip lasts as the run does";
  }
  // A short clip is quiet.
  const auto quiet = runGame({"--clip", kClear, dir.path("short.webp"), "--from", "100", "--to", "399"});
  EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
}

TEST(Clip, EveryPictureIsTheScreenshotOfItsPass) {
  TempDir dir;
  const long from = 180, to = 540;
  // Passes of the title, of play, of a jump; each a pass a GIF shows (every
  // sixth from the clip's first is shown at its own time).
  const std::vector<long> passes = {180, 186, 300, 402, 540};
  std::vector<std::string> args = {"--headless", "--replay", kClear};
  for (long pass : passes) {
    args.push_back("--screenshot");
    args.push_back(std::to_string(pass) + ":" + dir.path(std::to_string(pass) + ".png"));
  }
  const auto shots = runGame(args);
  ASSERT_EQ(shots.exitCode, 0) << shots.err;
  struct Case {
    const char* name;
    int scale;
  };
  for (const Case& c : {Case{"clip.webp", 1}, Case{"clip.gif", 1}, Case{"big.webp", 2}, Case{"big.gif", 3}}) {
    const std::string path = dir.path(c.name);
    const auto made = runGame({"--clip", kClear, path, "--from", std::to_string(from), "--to",
                               std::to_string(to), "--scale", std::to_string(c.scale)});
    ASSERT_EQ(made.exitCode, 0) << c.name << ": " << made.err;
    const testing_support::DecodedClip clip = decoded(path);
    ASSERT_EQ(clip.width, 640 * c.scale) << c.name;
    ASSERT_EQ(clip.height, 480 * c.scale) << c.name;
    const clip::Format format = *clip::formatOf(c.name);
    for (long pass : passes) {
      const std::vector<std::uint32_t> shot = pngPixels(dir.path(std::to_string(pass) + ".png"), c.scale);
      ASSERT_FALSE(shot.empty());
      EXPECT_EQ(differing(clip.at(clip::startOf(format, pass - from)), shot), 0)
          << c.name << ": the picture of pass " << pass << " is not its screenshot";
    }
    EXPECT_EQ(clip.end, clip::startOf(format, to - from + 1)) << c.name;
  }
  // With the timer and the inputs drawn over it, as the window draws them:
  // the game's picture changes only under them (the timer at the top right,
  // the inputs along the bottom).
  const std::string over = dir.path("over.webp");
  const auto made =
      runGame({"--clip", kClear, over, "--from", "300", "--to", "300", "--with-timer", "--with-input"});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::vector<std::uint32_t> picture = decoded(over).at(0), shot = pngPixels(dir.path("300.png"));
  ASSERT_EQ(picture.size(), shot.size());
  long timer = 0, inputs = 0, elsewhere = 0;
  for (std::size_t i = 0; i < shot.size(); ++i) {
    if (picture[i] == shot[i]) continue;
    const std::size_t x = i % 640, y = i / 640;
    (x >= 540 && y < 60 ? timer : y >= 460 ? inputs : elsewhere) += 1;
  }
  EXPECT_GT(timer, 100);
  EXPECT_GT(inputs, 100);
  EXPECT_EQ(elsewhere, 0);
}

TEST(Clip, RefusalsSayWhyAndWriteNothing) {
  TempDir dir;
  fs::create_directory(dir.path("locked"));
  chmod(dir.path("locked").c_str(), 0555);
  const bool asRoot = geteuid() == 0;  // root writes in any folder
  struct Case {
    std::vector<std::string> args;
    std::string out;  // the file that must stay unwritten
    int code;
    std::string said;
  };
  const std::vector<Case> cases = {
      {{"--clip", kClear, "run.png"}, "run.png", 2, "its name must end in .webp or .gif"},
      {{"--clip", kClear, "none/run.webp"}, "none/run.webp", 2, "no such folder"},
      {{"--clip", kClear, "run.webp", "--from", "1017"},
       "run.webp",
       2,
       "--from 1017: the recording '" + kClear + "' holds 1017 passes, 0 to 1016"},
      {{"--clip", kClear, "run.webp", "--to", "5000"}, "run.webp", 2, "--to 5000: the recording"},
      {{"--clip", kClear, "run.gif", "--from", "50", "--to", "40"},
       "run.gif",
       2,
       "--from 50 is after --to 40: the clip would hold no pass"},
      {{"--clip", kClear, "run.webp", "--from", "-3"}, "run.webp", 2, "take pass numbers from 0, not -3"},
      {{"--clip", kClear, "run.webp", "--scale", "auto"}, "run.webp", 2, "--scale with --clip"},
      {{"--clip", kClear, "run.webp", "--replay", kClear}, "run.webp", 2, "not with --replay"},
      {{"--clip", kClear, "run.webp", "--timer"}, "run.webp", 2, "not with --timer (--with-timer"},
      {{"--clip", kClear, kClear + ".webp", "--trace", kClear + ".webp"},
       kClear + ".webp",
       2,
       "are the same file"},
      {{"--from", "3"}, "", 2, "--from requires --clip"},
      {{"--clip", kClear}, "", 2, "--clip"},
      {{"--clip", dir.path("missing.txt"), "run.webp"}, "run.webp", 2, "cannot open the input script"},
  };
  for (const Case& c : cases) {
    const auto result = runGame(c.args, inFolder(dir.path()));
    EXPECT_EQ(result.exitCode, c.code) << c.args.back() << ": " << result.err;
    EXPECT_NE(result.err.find(c.said), std::string::npos) << "said: " << result.err;
    if (!c.out.empty()) {
      EXPECT_FALSE(fs::exists(fs::path(dir.path()) / c.out)) << c.out;
    }
  }
  if (!asRoot) {
    const auto result = runGame({"--clip", kClear, "locked/run.webp"}, inFolder(dir.path()));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("cannot create a file in"), std::string::npos) << result.err;
  }
  // A recording from a pipe is not known to be long enough before it is
  // played: past its end, the clip is not written and the file there is kept.
  testing_support::writeFile(dir.path("kept.webp"), "the user's own");
  const auto piped = testing_support::runShell(
      "head -n 5 '" + kClear + "' | \"$NUPUREO\" --clip /dev/stdin kept.webp --from 900",
      inFolder(dir.path()));
  EXPECT_EQ(piped.exitCode, 3) << piped.err;
  EXPECT_NE(piped.err.find("'kept.webp': not written: the run ended after"), std::string::npos) << piped.err;
  EXPECT_EQ(fileText(dir.path("kept.webp")), "the user's own");
  chmod(dir.path("locked").c_str(), 0755);
}

// A clip stopped before its end is not written: the file there stays as it was.
TEST(Clip, AStoppedClipLeavesTheFileAsItWas) {
  TempDir dir;
  {
    // Walking and jumping for ten minutes of the game.
    std::ofstream long_(dir.path("long.txt"));
    long_ << "2 - 0 0 0\n1 enter 0 0 0\n";
    for (int i = 0; i < 600; ++i) long_ << "50 d 320 240 0\n10 d+space 320 240 0\n";
  }
  testing_support::writeFile(dir.path("kept.gif"), "the user's own");
  const int pid = testing_support::startGame({"--clip", "long.txt", "kept.gif"}, inFolder(dir.path()),
                                             dir.path("out"), dir.path("err"));
  // Stopped once it has said how far it has come.
  for (int i = 0; i < 3000 && fileText(dir.path("err")).find(" passes\n") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << fileText(dir.path("err"));
  EXPECT_NE(fileText(dir.path("err")).find("'kept.gif': not written: the run was stopped"), std::string::npos)
      << fileText(dir.path("err"));
  EXPECT_EQ(fileText(dir.path("kept.gif")), "the user's own");
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path() << " left behind";
}

}  // namespace
