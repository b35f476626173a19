#include "platform/pure/picture_fit.h"

#include <algorithm>

#include "platform/canvas.h"

namespace platform {

namespace {

constexpr int kMaxScale = 8;

// Rounds toward minus infinity, so that a place just left of the picture is -1, not 0.
int floorDiv(long long a, long long b) {
  const long long q = a / b;
  return static_cast<int>((a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q);
}

}  // namespace

PictureFit fitPicture(int outputWidth, int outputHeight) {
  PictureFit fit;
  fit.scale = std::max(1, std::min(outputWidth / kScreenWidth, outputHeight / kScreenHeight));
  fit.x = floorDiv(outputWidth - kScreenWidth * fit.scale, 2);
  fit.y = floorDiv(outputHeight - kScreenHeight * fit.scale, 2);
  return fit;
}

Point toPicture(const PictureFit& fit, Point inWindow, int windowWidth, int windowHeight, int outputWidth,
                int outputHeight) {
  // Window units to output pixels first (1:1 unless the screen is high-density).
  const long long px = windowWidth > 0 ? floorDiv(1LL * inWindow.x * outputWidth, windowWidth) : inWindow.x;
  const long long py =
      windowHeight > 0 ? floorDiv(1LL * inWindow.y * outputHeight, windowHeight) : inWindow.y;
  return {floorDiv(px - fit.x, fit.scale), floorDiv(py - fit.y, fit.scale)};
}

int fittingScale(int areaWidth, int areaHeight) {
  return std::clamp(std::min(areaWidth / kScreenWidth, areaHeight / kScreenHeight), 1, kMaxScale);
}

}  // namespace platform
