// The headless host's canvas, read back pixel by pixel: bitmaps, boxes,
// text, and the back buffer as a screenshot.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl/sdl_host.h"
#include "tests/platform/scratch.h"

namespace {

using namespace platform_tests;
using platform::Bitmap;
using platform::Font;
using platform::SdlHost;

// Columns of the test image, left to right: red, black, near-black, white.
constexpr Colour kStripe[4] = {kRed, kBlack, kNearBlack, kWhite};

// Gives each test its own started headless host and a scratch folder, set as the image root, with
// one 4 by 3 bitmap in it. Tests draw through canvas and read the result back from the host.
class HeadlessCanvas : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running on a host that did not start.
    ASSERT_TRUE(host.start()) << host.lastError();
    host.setImageRoot(dir.path().string());
    // The row is ignored, so all three rows are alike. The width must not exceed the four entries
    // of kStripe, which x indexes.
    writeBmp(dir.path() / "stripes.bmp", 4, 3, [](int x, int) { return kStripe[x]; });
  }

  // Reads the whole back buffer for a single pixel; the tests that scan an area keep one copy
  // instead.
  Colour pixel(int x, int y) { return at(host.readPixels(), x, y); }

  void paintBackground(Colour colour) {
    canvas.box(0, 0, platform::kScreenWidth, platform::kScreenHeight, colour, true);
  }

  // The stripes' handle; fails the test when they do not load.
  int stripes() {
    const std::optional<Bitmap> image = host.loadImage("stripes.bmp");
    EXPECT_TRUE(image.has_value());
    // -1 is no valid handle and draws nothing, so a failed load shows up as missing pixels and not
    // as a crash.
    return image ? image->handle : -1;
  }

  // The order of these three matters. canvas refers into host, so host must be built first, and
  // host is destroyed before the folder its images came from.
  TempDir dir;
  SdlHost host{SdlHost::Kind::Headless};
  platform::Canvas& canvas = host.canvas();
};

TEST_F(HeadlessCanvas, StartsOnABlackBackBufferOfTheScreenSize) {
  const std::vector<std::uint32_t> pixels = host.readPixels();
  ASSERT_EQ(pixels.size(), 640u * 480u);
  EXPECT_EQ(lit(pixels), 0);
}

TEST_F(HeadlessCanvas, ColoursReachThePixelsInRedGreenBlueOrder) {
  // Three different values, so that swapped channels would show: 255 is FF, 128 is 80 and 1 is 01.
  const Colour colour = platform::makeColour(255, 128, 1);
  EXPECT_EQ(colour, 0xFF8001u);
  canvas.box(3, 4, 5, 6, colour, true);
  EXPECT_EQ(pixel(3, 4), 0xFF8001u);
  // (4, 5) is the box's far corner, as its right and bottom edges at 5 and 6 are left out.
  EXPECT_EQ(platform::redOf(pixel(4, 5)), 255);
  EXPECT_EQ(platform::greenOf(pixel(4, 5)), 128);
  EXPECT_EQ(platform::blueOf(pixel(4, 5)), 1);
}

TEST_F(HeadlessCanvas, TransparentFlagSkipsOnlyPureBlack) {
  // On the black buffer a skipped black pixel would look the same as a drawn one; blue tells them
  // apart.
  paintBackground(kBlue);
  const int image = stripes();
  canvas.image(10, 20, image, true);
  canvas.image(100, 20, image, false);
  const std::vector<std::uint32_t> px = host.readPixels();

  // Only the pure black column lets the background through. Near-black has to survive, so the key
  // is an exact match and not a threshold.
  const Colour keyed[4] = {kRed, kBlue, kNearBlack, kWhite};
  for (int y = 20; y < 23; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(at(px, 10 + x, y), keyed[x]) << "transparent, column " << x;
      EXPECT_EQ(at(px, 100 + x, y), kStripe[x]) << "opaque, column " << x;
    }
  // Nothing outside the image's own rectangle.
  EXPECT_EQ(at(px, 14, 20), kBlue);
  // The image covers columns 10 to 13 and rows 20 to 22, so these probes lie just past its right,
  // bottom and left sides.
  EXPECT_EQ(at(px, 10, 23), kBlue);
  EXPECT_EQ(at(px, 9, 20), kBlue);
}

TEST_F(HeadlessCanvas, ImagesAreClippedAtTheScreenEdges) {
  const int image = stripes();
  // Two columns and one row fall off the screen. Screen column 0 therefore shows image column 2,
  // near-black, and column 1 shows the white one.
  canvas.image(-2, -1, image, false);
  // Only the image's first two columns and first two rows fit on the screen here.
  canvas.image(638, 478, image, false);
  canvas.image(-100, 5000, image, true);  // wholly outside: nothing, no crash
  EXPECT_EQ(pixel(0, 0), kNearBlack);
  EXPECT_EQ(pixel(1, 0), kWhite);
  EXPECT_EQ(pixel(0, 1), kNearBlack);
  EXPECT_EQ(pixel(0, 2), kBlack);  // the image's last row is at y = 1
  EXPECT_EQ(pixel(2, 0), kBlack);
  EXPECT_EQ(pixel(638, 479), kRed);
  EXPECT_EQ(pixel(639, 478), kBlack);
}

TEST_F(HeadlessCanvas, FilledBoxLeavesTheRightAndBottomEdgesOut) {
  canvas.box(10, 20, 15, 23, kRed, true);
  const std::vector<std::uint32_t> px = host.readPixels();
  // The scan takes in a margin around the box, so an edge drawn one pixel too far would be caught.
  for (int y = 18; y < 26; ++y)
    for (int x = 8; x < 18; ++x) {
      const bool inside = x >= 10 && x < 15 && y >= 20 && y < 23;
      EXPECT_EQ(at(px, x, y), inside ? kRed : kBlack) << x << "," << y;
    }
  // The count covers the whole screen, and so also finds strays outside the scanned area.
  EXPECT_EQ(lit(px), 5 * 3);
}

TEST_F(HeadlessCanvas, OutlineIsTheEdgeOfTheSameHalfOpenArea) {
  canvas.box(10, 20, 15, 23, kRed, false);
  const std::vector<std::uint32_t> px = host.readPixels();
  for (int y = 18; y < 26; ++y)
    for (int x = 8; x < 18; ++x) {
      const bool inside = x >= 10 && x < 15 && y >= 20 && y < 23;
      // The far edges are the last pixels inside, 15 - 1 = 14 and 23 - 1 = 22, so an outline never
      // reaches beyond the filled box of the same corners.
      const bool edge = inside && (x == 10 || x == 14 || y == 20 || y == 22);
      EXPECT_EQ(at(px, x, y), edge ? kRed : kBlack) << x << "," << y;
    }
  // The top and bottom rows give 5 each. Of the three rows only the middle one is left, with a
  // pixel at either side: 12 in all.
  EXPECT_EQ(lit(px), 5 + 5 + 1 + 1);
}

TEST_F(HeadlessCanvas, BoxesLightOnlyTheirOnScreenPart) {
  struct Case {
    int x1, y1, x2, y2;
    bool filled;
    int expectedLit;
  };
  // For the outline from (-5, -5) to (2, 3), the right edge shows 3 pixels at x = 1 and the bottom
  // edge 2 at y = 2; they share a corner, hence 3 + 2 - 1 = 4. From INT_MIN to INT_MAX the width
  // does not fit in an int, so clipping has to come before any subtraction of the corners.
  const Case cases[] = {
      {10, 10, 10, 20, true, 0},          // no width
      {10, 10, 20, 10, true, 0},          // no height
      {20, 10, 10, 20, true, 0},          // reversed
      {-5, -5, 2, 3, true, 2 * 3},        // clipped at the top-left
      {635, 475, 700, 900, true, 5 * 5},  // clipped at the bottom-right
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, true, 640 * 480},
      {-20, -20, -10, -10, true, 0},  // wholly off-screen
      {10, 10, 10, 20, false, 0},
      {20, 10, 10, 20, false, 0},
      {10, 10, 11, 11, false, 1},
      // Clipped outlines keep their on-screen edges where they were and
      // gain none at the screen's edges.
      {-5, -5, 2, 3, false, 3 + 2 - 1},                // only the right and bottom edges show
      {600, 10, 700, 20, false, 40 + 40 + 8},          // no right edge
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, false, 0},  // every edge off-screen
      {-1, -1, 641, 481, false, 0},
      {0, 0, 640, 480, false, 2 * 640 + 2 * 478},
      {-20, -20, -10, -10, false, 0},
  };
  for (const Case& c : cases) {
    // All the cases share one host, and the count is of the whole screen, so the last box must go
    // first.
    host.clear();
    canvas.box(c.x1, c.y1, c.x2, c.y2, kWhite, c.filled);
    EXPECT_EQ(lit(host.readPixels()), c.expectedLit)
        << (c.filled ? "filled " : "outline ") << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

TEST_F(HeadlessCanvas, ClearPaintsEverythingBlack) {
  // The buffer starts black, so it has to be painted before clearing can show anything.
  paintBackground(kWhite);
  host.clear();
  EXPECT_EQ(lit(host.readPixels()), 0);
}

TEST_F(HeadlessCanvas, LoadedImagesCarryTheirSizesAndRelativePathsFollowTheRoot) {
  // Both sides differ from the stripes' 4 by 3, so a mixed-up image or a swapped width and height
  // would show.
  writeBmp(dir.path() / "other.bmp", 7, 5, [](int, int) { return kWhite; });
  const std::optional<Bitmap> first = host.loadImage("stripes.bmp");
  const std::optional<Bitmap> other = host.loadImage("other.bmp");
  const std::optional<Bitmap> absolute = host.loadImage((dir.path() / "other.bmp").string());
  // Fatal, because the optionals are dereferenced from here on.
  ASSERT_TRUE(first && other && absolute);
  EXPECT_EQ(first->width, 4);
  EXPECT_EQ(first->height, 3);
  EXPECT_EQ(other->width, 7);
  EXPECT_EQ(other->height, 5);
  // An absolute path ignores the image root.
  EXPECT_EQ(absolute->width, 7);
  EXPECT_EQ(absolute->height, 5);
  EXPECT_NE(first->handle, other->handle);

  // Each handle draws its own picture.
  canvas.image(0, 0, other->handle, false);
  canvas.image(20, 0, first->handle, false);
  // The probes are the far corners of each picture: (6, 4) for the 7 by 5 one, and (23, 2) for the
  // stripes drawn at x = 20.
  EXPECT_EQ(pixel(6, 4), kWhite);
  EXPECT_EQ(pixel(20, 0), kRed);
  EXPECT_EQ(pixel(23, 2), kWhite);
}

TEST_F(HeadlessCanvas, UnloadableFilesGiveNothing) {
  const fs::path d = dir.path();
  { std::ofstream(d / "empty.bmp"); }
  { std::ofstream(d / "text.bmp") << "this is not a bitmap at all, just some words\n"; }
  {
    std::ifstream whole(d / "stripes.bmp", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // Without its last 20 bytes the file still begins as a real bitmap but ends early. The unnamed
    // stream closes at the end of the statement, so the bytes are on disk before the load.
    std::ofstream(d / "truncated.bmp", std::ios::binary) << bytes.substr(0, bytes.size() - 20);
  }
  // A path that exists and has a bitmap's name, but is a folder.
  fs::create_directory(d / "folder.bmp");

  for (const char* name : {"missing.bmp", "empty.bmp", "text.bmp", "truncated.bmp", "folder.bmp", ""})
    EXPECT_FALSE(host.loadImage(name).has_value()) << name;
  // A failed load does not poison a later good one.
  const std::optional<Bitmap> good = host.loadImage("stripes.bmp");
  ASSERT_TRUE(good.has_value());
  EXPECT_EQ(good->width, 4);
}

TEST_F(HeadlessCanvas, InvalidHandlesDrawNothing) {
  // The first image loaded gets handle 0, which makes 1 the nearest handle that was never given
  // out.
  ASSERT_EQ(stripes(), 0);
  for (int handle : {-1, 1, 1000, INT_MIN})
    for (bool transparent : {false, true}) canvas.image(0, 0, handle, transparent);
  EXPECT_EQ(lit(host.readPixels()), 0);
}

TEST_F(HeadlessCanvas, RasterisingOffDrawsNothingButStillLoads) {
  host.setRasterising(false);
  // Only the drawing is turned off. Loading still gives the true sizes, so code that lays things
  // out by them behaves the same.
  const std::optional<Bitmap> image = host.loadImage("stripes.bmp");
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 4);
  EXPECT_EQ(image->height, 3);
  canvas.box(0, 0, 640, 480, kWhite, true);
  canvas.box(0, 0, 640, 480, kWhite, false);
  canvas.image(0, 0, image->handle, false);
  canvas.text(0, 0, "ヌプレオ", kWhite, Font{});
  canvas.image(0, 0, -1, false);
  EXPECT_EQ(lit(host.readPixels()), 0);

  // Clearing is drawing too.
  host.setRasterising(true);
  // This needs rasterising on, or there would be no white for the skipped clear to leave standing.
  paintBackground(kWhite);
  host.setRasterising(false);
  host.clear();
  // All 307200 pixels are still white: the clear was skipped, and the pixels can be read with
  // rasterising off.
  EXPECT_EQ(lit(host.readPixels()), 640 * 480);
}

TEST_F(HeadlessCanvas, TextIsDrawnWithoutAntiAliasingAtItsTopLeft) {
  for (Colour ink : {kWhite, kRed}) {
    host.clear();
    canvas.text(120, 200, "目的:緑ブロックを足場に", ink, Font{});
    const std::vector<std::uint32_t> px = host.readPixels();
    const std::set<std::uint32_t> colours(px.begin(), px.end());
    // Smoothed edges would add shades between ink and black, so exactly two colours may appear.
    EXPECT_EQ(colours, (std::set<std::uint32_t>{kBlack, ink}));
    // These start beyond the far side of the screen, so the first lit pixel replaces them.
    int minX = 640, minY = 480, maxY = -1;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (at(px, x, y) != 0) {
          minX = std::min(minX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
    EXPECT_GE(minX, 120);
    // A glyph may have a little blank space on its left, so up to 3 columns are allowed before the
    // first ink.
    EXPECT_LT(minX, 120 + 4);
    EXPECT_GE(minY, 200);
    EXPECT_LE(maxY, 200 + 20);
  }
}

TEST_F(HeadlessCanvas, EmptyTextDrawsNothing) {
  canvas.text(10, 10, "", kWhite, Font{});
  EXPECT_EQ(lit(host.readPixels()), 0);
}

// Bounding-box height and lit pixel count of a string drawn alone.
struct Ink {
  // Counted from the first lit row to the last, and 0 when nothing was drawn.
  int height = 0;
  int lit = 0;
};

class HeadlessText : public HeadlessCanvas {
 protected:
  // Clears the screen first and leaves the text on it, at (10, 10), so that a caller can go on to
  // compare the pixels themselves.
  Ink measure(const char* text, Font font) {
    host.clear();
    canvas.text(10, 10, text, kWhite, font);
    const std::vector<std::uint32_t> px = host.readPixels();
    int top = 480, bottom = -1;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (at(px, x, y) != 0) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    // Both rows are part of the text, hence the + 1: rows 12 to 25 make 14. With nothing lit,
    // bottom stays at -1, below top's 480, and the height is 0.
    return Ink{bottom >= top ? bottom - top + 1 : 0, lit(px)};
  }
};

TEST_F(HeadlessText, ThickerStrokesLightMorePixels) {
  const char* line = "全3面,クリアしたらこの画面にもどります。";
  // The pair is size, then thickness. The sample of each group is 2 for 0 to 4, 6 for 5 to 7, and
  // 8 for 8 and 9.
  const Ink thin = measure(line, {16, 2});
  const Ink normal = measure(line, {16, 6});
  const Ink heavy = measure(line, {16, 8});
  // Rules out an empty drawing, which the comparisons with thin that follow could not tell from a
  // very light one.
  EXPECT_GT(thin.lit, 0);
  EXPECT_GT(normal.lit, thin.lit);
  EXPECT_GT(heavy.lit, normal.lit);
  // The ten thickness steps fold into those three.
  for (int thickness : {0, 1, 3, 4}) EXPECT_EQ(measure(line, {16, thickness}).lit, thin.lit) << thickness;
  for (int thickness : {5, 7}) EXPECT_EQ(measure(line, {16, thickness}).lit, normal.lit) << thickness;
  EXPECT_EQ(measure(line, {16, 9}).lit, heavy.lit);
}

TEST_F(HeadlessText, CharacterHeightFollowsTheFontSize) {
  // A kanji fills nearly the whole em square.
  for (int size : {16, 32, 64}) {
    const Ink ink = measure("目", {size, 2});
    // For size 16 the height must lie between 12 and 16, and for 64 between 48 and 64. A font
    // stuck at one size would fail.
    EXPECT_GE(ink.height, size * 3 / 4) << size;
    EXPECT_LE(ink.height, size) << size;
  }
}

TEST_F(HeadlessText, DefaultFontIsSize16Thickness6AndSwitchingBackRepeatsTheSamePicture) {
  const char* line = "Enterを押したらスタート";
  // The place and colour must match those in measure, as its pictures are compared with this one
  // pixel for pixel.
  canvas.text(10, 10, line, kWhite, Font{});
  const std::vector<std::uint32_t> byDefault = host.readPixels();
  ASSERT_GT(lit(byDefault), 0);

  // Big title in between, as the title screen does every frame.
  for (int round = 0; round < 2; ++round) {
    // The next measure wipes this title, so its only effect is to make the host change fonts and
    // back.
    measure("ヌプレオ", {64, 8});
    measure(line, {16, 6});
    EXPECT_EQ(host.readPixels(), byDefault) << "round " << round;
  }
  // A size that is no size falls back to the default one.
  measure(line, {0, 6});
  EXPECT_EQ(host.readPixels(), byDefault);
}

TEST_F(HeadlessCanvas, ScreenshotHoldsTheBackBuffer) {
  // Half the screen in red gives 320 * 480 lit pixels, so any count above that must come from the
  // text.
  canvas.box(0, 0, 320, 480, kRed, true);
  canvas.text(400, 100, "ヌプレオ", kWhite, Font{});
  const fs::path png = dir.path() / "shot.png";
  std::string error;
  ASSERT_TRUE(host.saveScreenshot(png.string(), error)) << error;

  SDL_Surface* loaded = IMG_Load(png.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // The loaded PNG may have another pixel layout. This one is 32 bits a pixel with red, green and
  // blue in the same places as a Colour.
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  // Freed before the next check, which may leave the test early.
  SDL_FreeSurface(loaded);
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->w, 640);
  ASSERT_EQ(shot->h, 480);
  const std::vector<std::uint32_t> expected = host.readPixels();
  ASSERT_GT(lit(expected), 320 * 480);  // the text is in it too
  // Differences are counted and checked once, so a wrong picture gives one failure and not up to
  // 307200.
  std::size_t differing = 0;
  for (int y = 0; y < 480; ++y) {
    // pitch is in bytes and may be more than 640 * 4, so the row is stepped to as bytes and only
    // then read as pixels.
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(shot->pixels) + y * shot->pitch);
    // The top byte of each pixel holds no colour and is masked off before comparing.
    for (int x = 0; x < 640; ++x)
      if ((row[x] & 0xFFFFFF) != at(expected, x, y)) ++differing;
  }
  SDL_FreeSurface(shot);
  EXPECT_EQ(differing, 0u);

  // The folder is not created on the way: saving fails and leaves a reason in error.
  EXPECT_FALSE(host.saveScreenshot((dir.path() / "no-such-folder" / "x.png").string(), error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
