/*
 * Checks the arithmetic that places a 640x480 picture in a window, and the choice of what paces
 * the frames. fitPicture turns a size in pixels into a whole scale and the offset of the picture's
 * corner, and toPicture takes that fit to bring a place in the window back to a place in the
 * picture. Both must agree on the offset, or clicks would land beside what is drawn.
 */
#include "platform/pure/picture_fit.h"

#include <gtest/gtest.h>

#include "platform/pure/pacing.h"

namespace {

using platform::fitPicture;
using platform::Point;

// The smaller of the two ratios, rounded down, is the scale, and half of what is left over is the
// offset. For 1600x1200 both ratios are 2.5, so the scale is 2 and the borders are (1600 - 1280) /
// 2 = 160 and (1200 - 960) / 2 = 120. The scale stays at least 1, so 320x240 gives (320 - 640) / 2
// = -160.
TEST(PictureFit, TheLargestWholeScaleThatFitsCentredWithBorders) {
  const struct {
    int width, height;
    int scale, x, y;
  } cases[] = {
      {640, 480, 1, 0, 0},                                   // the default window: the picture as it is
      {1280, 960, 2, 0, 0},                                  // --scale 2
      {1024, 768, 1, 192, 144},                              // fullscreen on a small screen
      {1600, 1200, 2, 160, 120}, {1920, 1080, 2, 320, 60},   // wide: bars left and right
      {1279, 959, 1, 319, 239},                              // one pixel short of 2
      {5120, 2880, 6, 640, 0},   {320, 240, 1, -160, -120},  // smaller than the picture: centred, cut
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const platform::PictureFit fit = fitPicture(c.width, c.height);
    EXPECT_EQ(fit.scale, c.scale);
    EXPECT_EQ(fit.x, c.x);
    EXPECT_EQ(fit.y, c.y);
  }
}

// A place is turned from window units into pixels, moved by the offset, then divided by the scale:
// 1500 in the 1600 wide window gives (1500 - 160) / 2 = 670. The division must round down, not
// towards zero: at scale 2, -1 has to stay -1, since 0 would already be inside the picture.
TEST(PictureFit, WindowPlacesMapToThePictureBeyondItsEdgesToo) {
  const struct {
    const char* name;
    int windowW, windowH, pixelsW, pixelsH;
    Point in, out;
  } cases[] = {
      {"scale 1", 640, 480, 640, 480, {320, 160}, {320, 160}},
      {"scale 1, left of the window", 640, 480, 640, 480, {-5, 500}, {-5, 500}},
      {"scale 2", 1280, 960, 1280, 960, {640, 320}, {320, 160}},
      {"scale 2, odd pixel", 1280, 960, 1280, 960, {1279, 959}, {639, 479}},
      {"scale 2, one pixel left of the picture", 1280, 960, 1280, 960, {-1, -1}, {-1, -1}},
      {"bordered, on the left border", 1024, 768, 1024, 768, {100, 144}, {-92, 0}},
      {"bordered, the picture's corner", 1600, 1200, 1600, 1200, {160, 120}, {0, 0}},
      {"bordered, beyond the right edge", 1600, 1200, 1600, 1200, {1500, 600}, {670, 240}},
      {"high density: window units are 2 pixels", 640, 480, 1280, 960, {320, 160}, {320, 160}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Point at = platform::toPicture(fitPicture(c.pixelsW, c.pixelsH), c.in, c.windowW, c.windowH,
                                         c.pixelsW, c.pixelsH);
    EXPECT_EQ(at.x, c.out.x);
    EXPECT_EQ(at.y, c.out.y);
  }
}

TEST(PictureFit, AutoScaleIsTheLargestWindowTheDesktopHolds) {
  EXPECT_EQ(platform::fittingScale(1024, 740), 1);
  EXPECT_EQ(platform::fittingScale(1920, 1050), 2);
  EXPECT_EQ(platform::fittingScale(3840, 2130), 4);
  EXPECT_EQ(platform::fittingScale(600, 400), 1);  // never below 1
  // The desktop would hold 15 pictures across and 20 down, but the scale stops at 8.
  EXPECT_EQ(platform::fittingScale(10000, 10000), 8);
}

// The band is 59 to 61 Hz with both ends in it. A rate of 0 falls outside and so gets the timer.
TEST(Pacing, TheDisplayPacesOnlyAHardwareRendererAtAbout60Hz) {
  using platform::Pacing;
  const struct {
    bool hardware;
    int hz;
    Pacing pacing;
  } cases[] = {
      {true, 60, Pacing::Vsync},  {true, 59, Pacing::Vsync},  {true, 61, Pacing::Vsync},
      {true, 58, Pacing::Timer},  {true, 62, Pacing::Timer},  {true, 75, Pacing::Timer},
      {true, 120, Pacing::Timer}, {true, 144, Pacing::Timer}, {true, 30, Pacing::Timer},
      {true, 0, Pacing::Timer},    // unknown
      {false, 60, Pacing::Timer},  // software presenting cannot wait for the refresh
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.hardware ? "hardware " : "software ") + std::to_string(c.hz) + " Hz");
    EXPECT_EQ(platform::choosePacing(c.hardware, c.hz), c.pacing);
  }
}

}  // namespace
