#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/replay.h"
#include "tests/support/subprocess.h"

using testing_support::runReplay;
using testing_support::TempDir;

namespace {

// The picture's pixels as 0xRRGGBB, or empty when the file cannot be read.
std::vector<Uint32> pixelsOf(const std::string& png) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (loaded == nullptr) return {};
  // One fixed 32-bit layout, whatever the PNG's own depth or palette, lets the loop below read
  // each pixel as a Uint32.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  if (rgb == nullptr) return {};
  std::vector<Uint32> pixels;
  for (int y = 0; y < rgb->h; ++y) {
    // The pitch counts bytes and may exceed four times the width, so the row offset is added
    // before the cast.
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch);
    // The top byte carries no colour in this format, so it is masked off.
    for (int x = 0; x < rgb->w; ++x) pixels.push_back(row[x] & 0xFFFFFF);
  }
  SDL_FreeSurface(rgb);
  return pixels;
}

// The pictures in docs/ are the committed look of the title and each stage,
// made by scripts/screenshots from the complete play-through.
TEST(Screenshots, TitleAndEveryStageLookAsCommitted) {
  TempDir dir;
  const struct {
    int pass;
    const char* name;
  } kShots[] = {{3, "title.png"}, {120, "stage1.png"}, {470, "stage2.png"}, {860, "stage3.png"}};
  std::vector<std::string> args;
  for (const auto& shot : kShots) {
    args.push_back("--screenshot");
    args.push_back(std::to_string(shot.pass) + ":" + dir.path(shot.name));
  }
  ASSERT_EQ(runReplay("clear.txt", args).exitCode, 0);
  for (const auto& shot : kShots) {
    const std::vector<Uint32> committed = pixelsOf(std::string(NUPUREO_SOURCE_DIR) + "/docs/" + shot.name);
    const std::vector<Uint32> now = pixelsOf(dir.path(shot.name));
    // An unreadable file gives an empty vector and stops here, instead of two empty pictures
    // passing as equal.
    ASSERT_EQ(committed.size(), 640u * 480u) << shot.name;
    ASSERT_EQ(now.size(), committed.size()) << shot.name;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < now.size(); ++i) differing += now[i] != committed[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << shot.name << ": pixels that differ from docs/" << shot.name;
  }
}

// And docs/level.png, a level of one's own as the same script makes it.
TEST(Screenshots, ALevelOfOnesOwnLooksAsCommitted) {
  TempDir dir;
  const std::string source = NUPUREO_SOURCE_DIR;
  const auto run = testing_support::runGame({"--headless", "--level", source + "/levels/steps.toml",
                                             "--replay", source + "/tests/levels/picture.txt", "--screenshot",
                                             "60:" + dir.path("level.png")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<Uint32> committed = pixelsOf(source + "/docs/level.png");
  const std::vector<Uint32> now = pixelsOf(dir.path("level.png"));
  ASSERT_EQ(committed.size(), 640u * 480u);
  EXPECT_TRUE(now == committed) << "docs/level.png differs from the level's picture now";
}

// And docs/clip.webp, the README's clip of stage 1, byte for byte: the same
// recording gives the same clip.
TEST(Screenshots, TheReadmesClipIsWhatTheRecordingGives) {
  TempDir dir;
  const std::string source = NUPUREO_SOURCE_DIR;
  const auto run = testing_support::runGame(
      {"--clip", source + "/tests/replays/clear.txt", dir.path("clip.webp"), "--from", "100", "--to", "399"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(testing_support::fileText(dir.path("clip.webp")) ==
              testing_support::fileText(source + "/docs/clip.webp"))
      << "docs/clip.webp differs from the clip of its passes now (scripts/screenshots makes it)";
}

}  // namespace
