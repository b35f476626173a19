#pragma once
// Where the 640x480 picture sits in a window of any size: the largest whole
// scale that fits, centred, black around it. Whole scales keep every game
// pixel a crisp square; the game's coordinates never change.

namespace platform {

struct PictureFit {
  int scale = 1;
  int x = 0;  // the picture's top-left corner, in output pixels
  int y = 0;
};

struct Point {
  int x = 0;
  int y = 0;
};

// The fit in an output of this many pixels. An output smaller than the
// picture keeps scale 1, centred (cut at the edges).
PictureFit fitPicture(int outputWidth, int outputHeight);

// A place in the window (in the window's own units, which differ from output
// pixels on high-density screens) as a place in the picture. Not limited to
// the picture: the borders and beyond map outside 0-639 and 0-479.
Point toPicture(const PictureFit& fit, Point inWindow, int windowWidth, int windowHeight, int outputWidth,
                int outputHeight);

// The largest window scale, 1 to 8, whose client area fits this area.
int fittingScale(int areaWidth, int areaHeight);

}  // namespace platform
