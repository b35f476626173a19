/*
 * Drives an SdlPlatform through its public calls and checks the results by reading pixels, handles
 * and return codes back. Most tests use a headless platform: a fixture starts it, writes a
 * four-colour bitmap into a temporary folder, draws, and compares the back buffer with expected
 * values. Input comes from a scripted source that hands over one sample per pass and ends the run
 * when it is used up. A second fixture opens a real window and needs an X server with keyboard
 * focus before processMessages may be called. Font lookup is tested apart from both, with its
 * configuration swapped through environment variables.
 */
#include "platform/sdl_platform.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/font_finder.h"

namespace {

namespace fs = std::filesystem;
using platform::Colour;
using platform::PassInput;
using platform::SdlPlatform;

// Colours are packed as 0xRRGGBB, the form readPixels returns, so pixels can be compared with them
// directly. kNearBlack is one step above black in each channel, which exposes a transparency test
// that accepts "almost black" instead of exactly 0.
constexpr Colour kBlack = 0x000000;
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kRed = 0xFF0000;
constexpr Colour kBlue = 0x0000FF;
constexpr Colour kNearBlack = 0x010101;

// Stands in for a player: each call to next hands out the following sample. Once the samples are
// used up it returns false and leaves the caller's input untouched, which the platform reports as
// the end of the run.
class ScriptedInput : public platform::InputSource {
 public:
  explicit ScriptedInput(std::vector<PassInput> passes = {}) : passes_(std::move(passes)) {}
  bool next(PassInput& input) override {
    // at_ stops at the size of the list, so further calls keep returning false.
    if (at_ >= passes_.size()) return false;
    input = passes_[at_++];
    return true;
  }

 private:
  std::vector<PassInput> passes_;
  std::size_t at_ = 0;
};

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  // The old value is copied into a string before the change, because setenv or unsetenv may
  // invalidate the pointer that getenv returned. A null value removes the variable for the scope.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_.c_str(), old_->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  // Empty optional means the variable was not set at all, which is different from being set to an
  // empty text; the destructor unsets it in that case.
  std::optional<std::string> old_;
};

// Owns a fresh folder and deletes it with everything in it at the end of the scope. Files that
// tests write there need no cleanup of their own.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable string and
    // not a literal.
    std::string pattern = (fs::temp_directory_path() / "nupureo-platform-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    // The overload with an error code is used because a destructor must not throw when the removal
    // fails.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Writes a 24-bit BMP whose pixels come from `pixel(x, y)`.
void writeBmp(const fs::path& file, int width, int height, const std::function<Colour(int, int)>& pixel) {
  // BGR24 stores three bytes per pixel in the order blue, green, red, which is why p[0] below
  // takes blue.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_BGR24);
  // A fatal assertion returns from this helper only. Called from SetUp it still keeps the test
  // body from running, since googletest skips the body after a fatal failure; called from a test,
  // the test goes on.
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Colour c = pixel(x, y);
      // Rows are stepped by pitch, not by width * 3, because SDL may pad them: a row 7 pixels wide
      // has 21 bytes of colour but takes 24.
      auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 3;
      p[0] = static_cast<Uint8>(platform::blueOf(c));
      p[1] = static_cast<Uint8>(platform::greenOf(c));
      p[2] = static_cast<Uint8>(platform::redOf(c));
    }
  ASSERT_EQ(SDL_SaveBMP(s, file.string().c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(s);
}

// Columns of the test image, left to right: red, black, near-black, white.
constexpr Colour kStripe[4] = {kRed, kBlack, kNearBlack, kWhite};

// Gives each test its own started headless platform, an image root in a new temporary folder and
// stripes.bmp, 4 by 3 pixels. The platform starts with an empty image list, so handles begin
// afresh in each test.
class HeadlessPlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(platform.startKit(), 0) << platform.lastError();
    platform.setImageRoot(dir.path().string());
    writeBmp(dir.path() / "stripes.bmp", 4, 3, [](int x, int) { return kStripe[x]; });
  }

  // Copies the whole back buffer for one pixel, so tests that look at many positions call
  // readPixels once and index the copy. Pixels run row by row: (1, 2) is at 2 * 640 + 1 = 1281. An
  // x beyond the row is not caught; it lands in the next row.
  Colour pixel(int x, int y) {
    const std::vector<std::uint32_t> pixels = platform.readPixels();
    return pixels.at(static_cast<std::size_t>(y) * platform::kScreenWidth + static_cast<std::size_t>(x));
  }

  // Pixels that are not black.
  static int lit(const std::vector<std::uint32_t>& pixels) {
    // Counting values other than 0 works only while the top byte of each pixel stays 0; an alpha
    // value there would make black count as lit.
    return static_cast<int>(
        std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p != 0; }));
  }

  void paintBackground(Colour colour) {
    ASSERT_EQ(platform.fillBox(0, 0, platform::kScreenWidth, platform::kScreenHeight, colour, 1), 0);
  }

  // The order of these members matters. The platform holds a pointer to input, so it is declared
  // last and destroyed first.
  TempDir dir;
  // The script is empty, so a call to processMessages in these tests would end the run at once.
  // They only draw and read back.
  ScriptedInput input;
  SdlPlatform platform{SdlPlatform::Kind::Headless, &input};
};

TEST_F(HeadlessPlatform, StartsOnABlackBackBufferOfTheScreenSize) {
  const std::vector<std::uint32_t> pixels = platform.readPixels();
  // The size is spelled out because the tests below index rows with a literal 640 and scan 480
  // rows.
  ASSERT_EQ(pixels.size(), 640u * 480u);
  EXPECT_EQ(lit(pixels), 0);
  EXPECT_EQ(platform.setDrawScreen(platform::kBackBuffer), 0);
  // Three different channel values, so that swapped channels cannot go unnoticed.
  EXPECT_EQ(platform.colour(255, 128, 1), platform::makeColour(255, 128, 1));
}

TEST_F(HeadlessPlatform, TransparentFlagSkipsOnlyPureBlack) {
  // The background must not be black, or a skipped black pixel would look the same as a drawn one.
  paintBackground(kBlue);
  const int image = platform.loadImage("stripes.bmp");
  ASSERT_GE(image, 0);
  ASSERT_EQ(platform.drawImage(10, 20, image, 1), 0);
  ASSERT_EQ(platform.drawImage(100, 20, image, 0), 0);
  const std::vector<std::uint32_t> px = platform.readPixels();
  auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)]; };

  // Only column 1 differs from the source: it is pure black, so the blue background shows through.
  // Near-black is drawn as it is.
  const Colour keyed[4] = {kRed, kBlue, kNearBlack, kWhite};
  for (int y = 20; y < 23; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(at(10 + x, y), keyed[x]) << "transparent, column " << x;
      EXPECT_EQ(at(100 + x, y), kStripe[x]) << "opaque, column " << x;
    }
  // Nothing outside the image's own rectangle.
  EXPECT_EQ(at(14, 20), kBlue);
  // Row 23 is the first below the image, as 20 + 3 = 23; likewise column 14 is the first to its
  // right and column 9 the last to its left.
  EXPECT_EQ(at(10, 23), kBlue);
  EXPECT_EQ(at(9, 20), kBlue);
}

TEST_F(HeadlessPlatform, ImagesAreClippedAtTheScreenEdges) {
  const int image = platform.loadImage("stripes.bmp");
  ASSERT_GE(image, 0);
  // At (-2, -1) the first two columns and the first row are cut off. Screen pixel (0, 0) therefore
  // shows image column 2, near-black, and image rows 1 and 2 land on y = 0 and y = 1.
  ASSERT_EQ(platform.drawImage(-2, -1, image, 0), 0);
  // At (638, 478) only image columns 0 and 1 and rows 0 and 1 fit, so x = 638 is red and x = 639
  // is black.
  ASSERT_EQ(platform.drawImage(638, 478, image, 0), 0);
  EXPECT_EQ(pixel(0, 0), kNearBlack);
  EXPECT_EQ(pixel(1, 0), kWhite);
  EXPECT_EQ(pixel(0, 1), kNearBlack);
  EXPECT_EQ(pixel(0, 2), kBlack);  // the image's last row is at y = 1
  EXPECT_EQ(pixel(2, 0), kBlack);
  EXPECT_EQ(pixel(638, 479), kRed);
  EXPECT_EQ(pixel(639, 478), kBlack);
  EXPECT_EQ(platform.drawImage(-100, 5000, image, 1), 0);  // wholly outside: nothing, no error
}

TEST_F(HeadlessPlatform, FillBoxLeavesTheRightAndBottomEdgesOut) {
  ASSERT_EQ(platform.fillBox(10, 20, 15, 23, kRed, 1), 0);
  const std::vector<std::uint32_t> px = platform.readPixels();
  // The scan takes in a margin of at least two pixels around the box, so an edge that is off by
  // one shows up on any side.
  for (int y = 18; y < 26; ++y)
    for (int x = 8; x < 18; ++x) {
      const bool inside = x >= 10 && x < 15 && y >= 20 && y < 23;
      EXPECT_EQ(px[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)], inside ? kRed : kBlack)
          << x << "," << y;
    }
  // Counts the whole screen, which also catches stray pixels outside the scanned area.
  EXPECT_EQ(lit(px), 5 * 3);
}

TEST_F(HeadlessPlatform, FillBoxCountsOnlyTheHalfOpenArea) {
  struct Case {
    int x1, y1, x2, y2;
    int expectedLit;
  };
  // Expected counts are the part of the half-open box that lies on the screen. From (-5, -5) to
  // (2, 3), columns 0 and 1 and rows 0 to 2 remain, 6 pixels. In the INT_MIN to INT_MAX case x2 -
  // x1 does not fit an int, so the corners have to be clipped before a width is computed.
  const Case cases[] = {
      {10, 10, 10, 20, 0},          // no width
      {10, 10, 20, 10, 0},          // no height
      {20, 10, 10, 20, 0},          // reversed
      {-5, -5, 2, 3, 2 * 3},        // clipped at the top-left
      {635, 475, 700, 900, 5 * 5},  // clipped at the bottom-right
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 640 * 480},
      {-20, -20, -10, -10, 0},  // wholly off-screen
  };
  for (const Case& c : cases) {
    // Each case starts from black, otherwise pixels of the previous box would be counted again.
    ASSERT_EQ(platform.clearScreen(), 0);
    EXPECT_EQ(platform.fillBox(c.x1, c.y1, c.x2, c.y2, kWhite, 1), 0);
    EXPECT_EQ(lit(platform.readPixels()), c.expectedLit)
        << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

TEST_F(HeadlessPlatform, ClearScreenPaintsEverythingBlack) {
  paintBackground(kWhite);
  ASSERT_EQ(platform.clearScreen(), 0);
  EXPECT_EQ(lit(platform.readPixels()), 0);
}

TEST_F(HeadlessPlatform, TheSamePathSharesOneImage) {
  // 7 by 5 differs from the 4 by 3 stripes in both directions, so mixed-up images or swapped width
  // and height are noticed.
  writeBmp(dir.path() / "other.bmp", 7, 5, [](int, int) { return kWhite; });
  const int first = platform.loadImage("stripes.bmp");
  const int again = platform.loadImage("stripes.bmp");
  const int other = platform.loadImage("other.bmp");
  // Sharing goes by the file a name leads to, not by its spelling: the relative and the absolute
  // name must give one handle.
  const int absolute = platform.loadImage((dir.path() / "other.bmp").string().c_str());
  ASSERT_GE(first, 0);
  EXPECT_EQ(again, first);
  EXPECT_NE(other, first);
  EXPECT_EQ(absolute, other);  // an absolute path ignores the image root

  int w = 0, h = 0;
  ASSERT_EQ(platform.imageSize(first, &w, &h), 0);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 3);
  ASSERT_EQ(platform.imageSize(other, &w, &h), 0);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 5);
}

TEST_F(HeadlessPlatform, UnloadableFilesGiveMinusOne) {
  const fs::path d = dir.path();
  { std::ofstream(d / "empty.bmp"); }
  { std::ofstream(d / "text.bmp") << "this is not a bitmap at all, just some words\n"; }
  {
    std::ifstream whole(d / "stripes.bmp", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // The three rows hold 3 * 12 = 36 bytes of pixels at the end of the file. Cutting 20 leaves
    // the header whole and 16 bytes of pixels, so the damage shows only while pixels are read. The
    // temporary stream closes at the end of the statement, before the file is loaded.
    std::ofstream(d / "truncated.bmp", std::ios::binary) << bytes.substr(0, bytes.size() - 20);
  }
  fs::create_directory(d / "folder.bmp");

  for (const char* name : {"missing.bmp", "empty.bmp", "text.bmp", "truncated.bmp", "folder.bmp", ""})
    EXPECT_EQ(platform.loadImage(name), -1) << name;
  EXPECT_EQ(platform.loadImage(nullptr), -1);
  // A failed load does not poison a later good one.
  EXPECT_GE(platform.loadImage("stripes.bmp"), 0);
}

TEST_F(HeadlessPlatform, InvalidHandlesWriteNothingAndDrawNothing) {
  const int image = platform.loadImage("stripes.bmp");
  // The first image must get handle 0, since the loop below counts on 1 being the first handle
  // past the end.
  ASSERT_EQ(image, 0);
  for (int handle : {-1, 1, 1000, INT_MIN}) {
    // Values no image could have, and different from each other, so that any write to w or h on
    // the failing path is seen.
    int w = -77, h = -88;
    EXPECT_EQ(platform.imageSize(handle, &w, &h), -1) << handle;
    EXPECT_EQ(w, -77);
    EXPECT_EQ(h, -88);
    EXPECT_EQ(platform.drawImage(0, 0, handle, 0), -1) << handle;
  }
  EXPECT_EQ(lit(platform.readPixels()), 0);
}

TEST_F(HeadlessPlatform, TextIsDrawnWithoutAntiAliasingAtItsTopLeft) {
  for (Colour ink : {kWhite, kRed}) {
    ASSERT_EQ(platform.clearScreen(), 0);
    ASSERT_EQ(platform.drawText(120, 200, "目的:緑ブロックを足場に", ink, 0), 0);
    const std::vector<std::uint32_t> px = platform.readPixels();
    std::set<std::uint32_t> colours(px.begin(), px.end());
    // Smoothed glyph edges would add shades between black and the ink, making the set larger than
    // two. The second ink shows that the requested colour is really used.
    EXPECT_EQ(colours, (std::set<std::uint32_t>{kBlack, ink}));
    // The box starts inside out, so the first lit pixel sets all its limits.
    int minX = 640, minY = 480, maxY = -1;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (px[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)] != 0) {
          minX = std::min(minX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
    EXPECT_GE(minX, 120);
    // A glyph may leave a few empty columns at its left, so up to three pixels of gap are
    // accepted; the rows get a similar allowance below.
    EXPECT_LT(minX, 120 + 4);
    EXPECT_GE(minY, 200);
    EXPECT_LE(maxY, 200 + 20);
  }
}

// Bounding-box height and lit pixel count of a string drawn alone.
struct Ink {
  int height = 0;
  int lit = 0;
};

class HeadlessText : public HeadlessPlatform {
 protected:
  // Clears the screen and draws the text alone at (10, 10). The picture, the font size and the
  // thickness stay in the platform afterwards, and tests rely on this when they call readPixels
  // right after measure.
  Ink measure(const char* text, int size, int thickness) {
    platform.clearScreen();
    platform.setFontSize(size);
    platform.setFontThickness(thickness);
    // EXPECT is used because ASSERT needs a function that returns void.
    EXPECT_EQ(platform.drawText(10, 10, text, kWhite, 0), 0);
    const std::vector<std::uint32_t> px = platform.readPixels();
    int top = 480, bottom = -1;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (px[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)] != 0) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    // With nothing lit, bottom is still -1 and top 480, which gives height 0. Otherwise both end
    // rows count, hence the + 1.
    return Ink{bottom >= top ? bottom - top + 1 : 0, lit(px)};
  }
};

// Text and size stay the same throughout, so a different count can come only from the stroke
// weight. Thickness 0 must come out the same as 2.
TEST_F(HeadlessText, ThickerStrokesLightMorePixels) {
  const char* line = "全3面,クリアしたらこの画面にもどります。";
  const Ink thin = measure(line, 16, 2);
  const Ink normal = measure(line, 16, 6);
  const Ink heavy = measure(line, 16, 8);
  EXPECT_GT(thin.lit, 0);
  EXPECT_GT(normal.lit, thin.lit);
  EXPECT_GT(heavy.lit, normal.lit);
  EXPECT_EQ(measure(line, 16, 0).lit, thin.lit);
}

TEST_F(HeadlessText, CharacterHeightFollowsTheFontSize) {
  // A kanji fills nearly the whole em square.
  for (int size : {16, 32, 64}) {
    // Accepts 12 to 16 rows for size 16 and 48 to 64 for size 64. The thinnest stroke used here
    // keeps boldness from adding to the height.
    const Ink ink = measure("目", size, 2);
    EXPECT_GE(ink.height, size * 3 / 4) << size;
    EXPECT_LE(ink.height, size) << size;
  }
}

TEST_F(HeadlessText, StartsAtSize16Thickness6AndSwitchingBackRepeatsTheSamePicture) {
  const char* line = "Enterを押したらスタート";
  // Drawn before any call to measure, which would set size and thickness and hide the defaults.
  // Position and colour match those in measure, so the whole buffers can be compared.
  platform.drawText(10, 10, line, kWhite, 0);
  const std::vector<std::uint32_t> byDefault = platform.readPixels();
  ASSERT_GT(lit(byDefault), 0);

  // Big title in between, as the title screen does every frame.
  measure("ヌプレオ", 64, 8);
  measure(line, 16, 6);
  EXPECT_EQ(platform.readPixels(), byDefault);
  // The second round starts from a platform that has already used both fonts, so a style left
  // behind on a reused font would show here.
  measure("ヌプレオ", 64, 8);
  measure(line, 16, 6);
  EXPECT_EQ(platform.readPixels(), byDefault);
}

// Callers must see the same return codes with rasterising on or off: valid drawing calls give 0
// and a bad handle still gives -1, although no pixel changes.
TEST_F(HeadlessPlatform, RasterisingOffDrawsNothingButStillLoads) {
  platform.setRasterising(false);
  const int image = platform.loadImage("stripes.bmp");
  ASSERT_GE(image, 0);
  int w = 0, h = 0;
  EXPECT_EQ(platform.imageSize(image, &w, &h), 0);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(platform.fillBox(0, 0, 640, 480, kWhite, 1), 0);
  EXPECT_EQ(platform.drawImage(0, 0, image, 0), 0);
  EXPECT_EQ(platform.drawText(0, 0, "ヌプレオ", kWhite, 0), 0);
  EXPECT_EQ(platform.drawImage(0, 0, -1, 0), -1);
  EXPECT_EQ(lit(platform.readPixels()), 0);

  // The screen is painted white with rasterising on, because on a black screen a clearScreen that
  // wrongly painted could not be told from one that did nothing.
  platform.setRasterising(true);
  paintBackground(kWhite);
  platform.setRasterising(false);
  EXPECT_EQ(platform.clearScreen(), 0);
  EXPECT_EQ(lit(platform.readPixels()), 640 * 480);
}

TEST_F(HeadlessPlatform, ScreenshotHoldsTheBackBuffer) {
  // Red fills the left half and the text stands on the black right half, so shifted rows or
  // swapped channels change the picture.
  ASSERT_EQ(platform.fillBox(0, 0, 320, 480, kRed, 1), 0);
  ASSERT_EQ(platform.drawText(400, 100, "ヌプレオ", kWhite, 0), 0);
  const fs::path png = dir.path() / "shot.png";
  std::string error;
  ASSERT_TRUE(platform.saveScreenshot(png.string(), error)) << error;

  SDL_Surface* loaded = IMG_Load(png.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // The loaded PNG may have another pixel layout. After the conversion each pixel is a 32-bit word
  // whose top byte is unused, which is why the comparison masks it off.
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->w, 640);
  ASSERT_EQ(shot->h, 480);
  const std::vector<std::uint32_t> expected = platform.readPixels();
  // Differences are counted and checked once, as a mismatch could otherwise report up to 307200
  // failures.
  std::size_t differing = 0;
  for (int y = 0; y < 480; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(shot->pixels) + y * shot->pitch);
    for (int x = 0; x < 640; ++x)
      if ((row[x] & 0xFFFFFF) != expected[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)])
        ++differing;
  }
  SDL_FreeSurface(shot);
  EXPECT_EQ(differing, 0u);

  // A missing parent folder is not created: the call returns false and leaves a message in error.
  EXPECT_FALSE(platform.saveScreenshot((dir.path() / "no-such-folder" / "x.png").string(), error));
  EXPECT_FALSE(error.empty());
}

TEST(HeadlessInput, EveryReadOfAPassReturnsThatPassesSample) {
  using namespace platform;
  // The mouse position (-30, 700) lies outside the screen, so clamping would be noticed, and
  // buttons 6 has two bits set, which must pass through unchanged.
  const std::vector<PassInput> passes = {
      {kBitEnter | kBitW, 10, 20, 1},
      {0, -30, 700, 6},
      {kBitEscape | kBitSpace | kBitA | kBitD | kBitQ, 639, 479, 0},
  };
  ScriptedInput input(passes);
  SdlPlatform p(SdlPlatform::Kind::Headless, &input);
  ASSERT_EQ(p.startKit(), 0) << p.lastError();

  // Left uninitialised on purpose of the check that follows: all 256 entries must be written by
  // readAllKeyStates even when no key is held.
  unsigned char table[256];
  ASSERT_EQ(p.readAllKeyStates(table), 0);  // nothing held before the first pass
  EXPECT_EQ(std::count(table, table + 256, 0), 256);

  for (const PassInput& pass : passes) {
    ASSERT_EQ(p.presentFrame(), 0);
    ASSERT_EQ(p.processMessages(), 0);
    // Reading twice shows that the sample moves on with the pass and not with each query.
    for (int reading = 0; reading < 2; ++reading) {
      // 0xAA is neither 0 nor 1, so an entry that the call leaves unwritten fails the comparison.
      std::fill(table, table + 256, 0xAA);
      ASSERT_EQ(p.readAllKeyStates(table), 0);
      for (int code = 0; code < 256; ++code)
        EXPECT_EQ(table[code], pass.held(code) ? 1 : 0) << "code " << code;
      for (const KeyName& k : kKeyNames) EXPECT_EQ(p.keyDown(k.code), (pass.keys & k.bit) ? 1 : 0) << k.name;
      EXPECT_EQ(p.mouseButtons(), pass.buttons);
      int x = 0, y = 0;
      ASSERT_EQ(p.mousePosition(&x, &y), 0);
      EXPECT_EQ(x, pass.mouseX);
      EXPECT_EQ(y, pass.mouseY);
    }
  }
  // The recording is over: the run ends like a closed window, and stays ended.
  EXPECT_EQ(p.processMessages(), -1);
  EXPECT_EQ(p.presentFrame(), -1);
  EXPECT_EQ(p.processMessages(), -1);
}

TEST(HeadlessLifecycle, NothingRunsBeforeStartOrAfterEnd) {
  ScriptedInput input({PassInput{}, PassInput{}});
  SdlPlatform p(SdlPlatform::Kind::Headless, &input);
  EXPECT_EQ(p.presentFrame(), -1);
  EXPECT_EQ(p.processMessages(), -1);
  EXPECT_EQ(p.loadImage("anything.bmp"), -1);
  EXPECT_EQ(p.endKit(), 0);  // ending what never started is harmless

  ASSERT_EQ(p.startKit(), 0) << p.lastError();
  EXPECT_EQ(p.rendererName(), "software");
  EXPECT_EQ(p.presentFrame(), 0);
  EXPECT_EQ(p.endKit(), 0);
  EXPECT_EQ(p.presentFrame(), -1);
  // Ending the platform drops the back buffer, so there are no pixels to read, rather than a stale
  // picture.
  EXPECT_TRUE(p.readPixels().empty());
  // And it can be started again.
  ASSERT_EQ(p.startKit(), 0) << p.lastError();
  // The ended state must not carry over into the new start, or this would return -1.
  EXPECT_EQ(p.processMessages(), 0);
}

TEST(HeadlessLifecycle, NeedsNoDisplay) {
  // Declared before the platform, so the variables are put back only after it is destroyed.
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScriptedInput input({PassInput{}});
  SdlPlatform p(SdlPlatform::Kind::Headless, &input);
  ASSERT_EQ(p.startKit(), 0) << p.lastError();
  EXPECT_EQ(p.drawText(0, 0, "ヌ", kWhite, 0), 0);
  const std::vector<std::uint32_t> pixels = p.readPixels();
  EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t c) { return c != 0; }), 0);
}

TEST(WindowStart, WithoutADisplayExplainsTheHeadlessOption) {
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  // Naming the driver keeps SDL from trying another one that might start without a display, which
  // would make startKit succeed.
  ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  SdlPlatform p(SdlPlatform::Kind::Window, nullptr);
  ASSERT_EQ(p.startKit(), -1);
  EXPECT_NE(p.lastError().find("display"), std::string::npos) << p.lastError();
  EXPECT_NE(p.lastError().find("--headless"), std::string::npos) << p.lastError();
  EXPECT_EQ(p.presentFrame(), -1);
}

TEST(FontFinder, FindsAFaceThatReallyHasJapanese) {
  std::string error;
  const platform::FontFile font = platform::findGameFont(error);
  ASSERT_FALSE(font.path.empty()) << error;
  ASSERT_EQ(TTF_Init(), 0);
  // A font file can be a collection of several faces, so the index is needed to open the one that
  // was chosen.
  TTF_Font* face = TTF_OpenFontIndex(font.path.c_str(), 16, font.index);
  ASSERT_NE(face, nullptr) << font.path;
  for (Uint32 c : {0x30CCu, 0x76EEu, 0x30D7u})  // ヌ 目 プ
    EXPECT_NE(TTF_GlyphIsProvided32(face, c), 0) << font.family << " lacks U+" << std::hex << c;
  // Fixed pitch the Japanese way: Latin letters are exactly half as wide as kanji.
  int wide = 0, narrow = 0, kanji = 0, ignored = 0;
  // Only the last output, the advance, is of interest; the four glyph bounds go into ignored.
  // Comparing W with i tells a fixed pitch from a proportional one, and kanji must then advance
  // twice as far, such as 16 against 8.
  ASSERT_EQ(TTF_GlyphMetrics32(face, 'W', &ignored, &ignored, &ignored, &ignored, &wide), 0);
  ASSERT_EQ(TTF_GlyphMetrics32(face, 'i', &ignored, &ignored, &ignored, &ignored, &narrow), 0);
  ASSERT_EQ(TTF_GlyphMetrics32(face, 0x76EE, &ignored, &ignored, &ignored, &ignored, &kanji), 0);
  EXPECT_EQ(wide, narrow) << font.family;
  EXPECT_EQ(2 * wide, kanji) << font.family;
  TTF_CloseFont(face);
  TTF_Quit();
}

TEST(FontFinder, RejectsSubstitutesWithoutJapaneseAndSaysWhatToInstall) {
  TempDir dir;
  struct Setup {
    const char* what;
    std::string fontDir;
  };
  // Only Latin fonts: fontconfig will still offer one, which must not be taken.
  const Setup setups[] = {{"no fonts", (dir.path() / "none").string()},
                          {"Latin fonts only", "/usr/share/fonts/truetype/dejavu"}};
  for (const Setup& s : setups) {
    const fs::path conf = dir.path() / "fonts.conf";
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << s.fontDir << "</dir><cachedir>"
                        << (dir.path() / "cache").string() << "</cachedir></fontconfig>\n";
    // Set anew in each round and restored at its end. findGameFont has to follow the configuration
    // in force at the call: a face remembered from an earlier lookup would make this test fail.
    ScopedEnv config("FONTCONFIG_FILE", conf.string().c_str());
    std::string error;
    const platform::FontFile font = platform::findGameFont(error);
    EXPECT_TRUE(font.path.empty()) << s.what << ": took " << font.path;
    EXPECT_NE(error.find("MS Gothic"), std::string::npos) << error;
    EXPECT_NE(error.find("fonts-ipafont-gothic"), std::string::npos) << error;
  }
}

// The game window on a real X server; run under xvfb-run. Skipped without DISPLAY.
class WindowPlatform : public ::testing::Test {
 protected:
  // An X server with no clients left resets itself, and a window opened while
  // it does is lost. Holding one connection for the whole suite keeps it up
  // between the tests' own windows.
  static void SetUpTestSuite() {
    // SDL counts the users of a subsystem, so the video started here survives when a test's own
    // platform shuts down. heldVideo is true only if this succeeded, and TearDownTestSuite gives
    // back just that one use.
    if (getenv("DISPLAY") != nullptr) heldVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  static void TearDownTestSuite() {
    if (heldVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    heldVideo = false;
  }

  void SetUp() override {
    if (!heldVideo) GTEST_SKIP() << "no X server (DISPLAY unset or unreachable)";
    ASSERT_EQ(platform.changeWindowMode(1), 0);
    ASSERT_EQ(platform.startKit(), 0) << platform.lastError();
    // The window is found by trying ids upwards from 1. SDL does not reuse ids while video stays
    // up, so later tests find theirs at a higher number.
    for (Uint32 id = 1; id < 100000 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    // processMessages waits for the focus without end; a test must not.
    ASSERT_TRUE(waitUntil([&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0; }))
        << "the game window never got the keyboard focus";
  }

  // Polls for up to three seconds. Pumping lets SDL update window flags and keyboard state without
  // taking events off the queue, so a later processMessages still gets them.
  static bool waitUntil(const std::function<bool()>& done) {
    const Uint64 deadline = SDL_GetTicks64() + 3000;
    while (SDL_GetTicks64() < deadline) {
      SDL_PumpEvents();
      if (done()) return true;
      SDL_Delay(5);
    }
    return false;
  }

  static inline bool heldVideo = false;
  SdlPlatform platform{SdlPlatform::Kind::Window, nullptr};
  // Borrowed from the platform; the tests never destroy it.
  SDL_Window* window = nullptr;
};

TEST_F(WindowPlatform, OpensTheGameWindowAndEndsOnQuit) {
  EXPECT_FALSE(platform.rendererName().empty());
  EXPECT_STREQ(SDL_GetWindowTitle(window), "ヌプレオ");
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE, 0u);

  ASSERT_EQ(platform.presentFrame(), 0);
  ASSERT_EQ(platform.processMessages(), 0);
  ASSERT_EQ(platform.fillBox(5, 5, 10, 10, kRed, 1), 0);
  // Index 5 * 640 + 5 is the top-left pixel of the box just filled.
  EXPECT_EQ(platform.readPixels().at(5 * 640 + 5), kRed);
  unsigned char table[256];
  EXPECT_EQ(platform.readAllKeyStates(table), 0);

  SDL_Event quit{};
  // A queued quit stands for closing the window. processMessages must report it with -1, and
  // presentFrame then refuses as well, while endKit still succeeds.
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  EXPECT_EQ(platform.processMessages(), -1);
  EXPECT_EQ(platform.presentFrame(), -1);
  EXPECT_EQ(platform.endKit(), 0);
}

TEST_F(WindowPlatform, LiveMouseIsRelativeToTheClientAreaAndNotClamped) {
  int windowX = 0, windowY = 0;
  SDL_GetWindowPosition(window, &windowX, &windowY);
  // The points lie inside the window, left of it, and beyond its right and bottom edges.
  for (auto [dx, dy] : {std::pair{100, 50}, std::pair{-30, 10}, std::pair{700, 490}}) {
    // The warp takes desktop coordinates, so adding the window position makes (dx, dy) the
    // expected answer. No events are pumped before the read, so next has to fetch the current
    // position itself.
    SDL_WarpMouseGlobal(windowX + dx, windowY + dy);
    PassInput live;
    ASSERT_TRUE(platform.liveInput().next(live));
    EXPECT_EQ(live.mouseX, dx);
    EXPECT_EQ(live.mouseY, dy);
    EXPECT_EQ(live.buttons, 0);
  }
}

// Presses keys with xdotool, which is skipped when it is missing.
TEST_F(WindowPlatform, LiveKeyboardReadsPhysicalKeys) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
  using namespace platform;
  struct Press {
    const char* xKey;
    std::uint8_t bit;
  };
  // Both Enter keys must give the same bit. The e key belongs to no action and must leave the mask
  // at 0.
  const Press presses[] = {{"Return", kBitEnter},
                           {"KP_Enter", kBitEnter},
                           {"Escape", kBitEscape},
                           {"space", kBitSpace},
                           {"w", kBitW},
                           {"a", kBitA},
                           {"d", kBitD},
                           {"q", kBitQ},
                           {"e", 0}};
  auto liveKeys = [&] {
    PassInput live;
    EXPECT_TRUE(platform.liveInput().next(live));
    return live.keys;
  };
  for (const Press& press : presses) {
    // The key stays down after xdotool exits, until the matching keyup.
    ASSERT_EQ(std::system((std::string("xdotool keydown ") + press.xKey).c_str()), 0);
    // An unmapped key changes nothing, so give its events time to arrive.
    if (press.bit == 0) SDL_Delay(200);
    // The mask must equal the expected bit exactly, so an extra key also fails. The plus sign
    // turns the mask into an int, so that it prints as a number.
    EXPECT_TRUE(waitUntil([&] { return liveKeys() == press.bit; })) << press.xKey << " gave " << +liveKeys();
    ASSERT_EQ(std::system((std::string("xdotool keyup ") + press.xKey).c_str()), 0);
    // Waits for the release so that this key cannot leak into the next one's mask.
    EXPECT_TRUE(waitUntil([&] { return liveKeys() == 0; })) << press.xKey << " released";
  }
}

TEST_F(WindowPlatform, WaitsWithoutSpinningWhileAnotherWindowHasTheFocus) {
  ASSERT_EQ(platform.processMessages(), 0);
  SDL_Window* other = SDL_CreateWindow("other", 0, 0, 100, 100, SDL_WINDOW_SHOWN);
  ASSERT_NE(other, nullptr) << SDL_GetError();
  SDL_SetWindowInputFocus(other);
  // Without a focus change processMessages would have nothing to wait for. The extra window is
  // destroyed first because GTEST_SKIP returns from the test.
  if (!waitUntil([&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) == 0; })) {
    SDL_DestroyWindow(other);
    GTEST_SKIP() << "this X server does not move the focus";
  }

  // Only a close gets the game going again while it is inactive.
  std::thread closer([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  const auto wallStart = std::chrono::steady_clock::now();
  // std::clock measures processor time of the whole process. The closer thread sleeps nearly all
  // the time and adds almost nothing.
  const std::clock_t cpuStart = std::clock();
  const int result = platform.processMessages();
  const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  // Joined before anything can leave the test, since destroying a thread that is still joinable
  // ends the program.
  closer.join();
  SDL_DestroyWindow(other);

  EXPECT_EQ(result, -1);
  // Slightly under the 300 ms sleep, because the closer may begin sleeping before wallStart is
  // taken.
  EXPECT_GE(wall, 0.25);
  // A spinning loop uses about as much processor time as wall time; a wait of 0.3 s has to stay
  // under 0.15 s.
  EXPECT_LT(cpu, wall / 2) << "busy-waited for the focus";
}

}  // namespace
