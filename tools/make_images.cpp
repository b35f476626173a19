// Draws the game's twelve bitmaps and writes them as 24-bit BMP files into the
// folder named on the command line. The committed files under 画像/ are this
// program's output; a test regenerates them and compares byte for byte.
//
// Pure black is the transparent colour when the game draws these images, so it
// is used only where the picture should show through; every opaque pixel goes
// through opaque(), which lifts pure black to (1, 1, 1).
//
// All drawing is integer arithmetic so the output is the same on every machine.

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct Rgb {
  int r, g, b;
};

constexpr Rgb kTransparent{0, 0, 0};

enum class Shape {
  Ball,      // filled circle lit from the upper left: shine -> fill -> edge; transparent outside
  Block,     // fill with a border of `border` pixels in edge
  Frame,     // 1-px frame in edge, transparent inside
  ArrowBar,  // fill bar, 1-px edge border, a row of downward arrows in edge
};

struct Picture {
  const char* name;
  int width, height;
  Shape shape;
  Rgb fill, edge, shine;
  int border;  // Block only
};

// Every image's name, size and look. The sizes are the objects' collision sizes in play.
constexpr Picture kImages[] = {
    {"tama.bmp", 30, 30, Shape::Ball, {255, 150, 40}, {185, 80, 10}, {255, 255, 255}, 0},
    {"aoball.bmp", 12, 12, Shape::Ball, {40, 90, 230}, {10, 30, 140}, {200, 220, 255}, 0},
    {"akaball.bmp", 12, 12, Shape::Ball, {230, 40, 40}, {140, 10, 10}, {255, 210, 210}, 0},
    {"sikaku4.bmp", 40, 8, Shape::Block, {34, 177, 76}, {130, 225, 150}, {}, 1},
    {"sirosikaku.bmp", 40, 8, Shape::Frame, {}, {255, 255, 255}, {}, 0},
    {"usumurashikaku.bmp", 40, 40, Shape::Block, {190, 175, 200}, {140, 125, 155}, {}, 2},
    {"sikaku,320,60.bmp", 320, 20, Shape::Block, {150, 100, 50}, {100, 65, 30}, {}, 2},
    {"sikaku11.bmp", 80, 20, Shape::Block, {150, 210, 245}, {90, 160, 210}, {}, 2},
    {"yazirusi,320,25.bmp", 320, 25, Shape::ArrowBar, {235, 235, 210}, {120, 120, 100}, {}, 0},
    {"sikaku12.bmp", 80, 20, Shape::Block, {160, 160, 160}, {105, 105, 105}, {}, 2},
    {"sikaku8.bmp", 40, 40, Shape::Block, {220, 30, 40}, {140, 10, 20}, {}, 2},
    {"kishikaku.bmp", 40, 40, Shape::Block, {250, 220, 40}, {190, 150, 10}, {}, 2},
};

constexpr Rgb opaque(Rgb c) {
  return (c.r == 0 && c.g == 0 && c.b == 0) ? Rgb{1, 1, 1} : c;
}

// Linear mix, t from 0 (a) to 256 (b).
constexpr Rgb mix(Rgb a, Rgb b, int t) {
  return {a.r + (b.r - a.r) * t / 256, a.g + (b.g - a.g) * t / 256, a.b + (b.b - a.b) * t / 256};
}

class Canvas {
 public:
  explicit Canvas(SDL_Surface* surface) : surface_(surface) {}

  void fill(int x, int y, int w, int h, Rgb c) {
    SDL_Rect rect{x, y, w, h};
    SDL_FillRect(surface_, &rect, SDL_MapRGB(surface_->format, Uint8(c.r), Uint8(c.g), Uint8(c.b)));
  }
  void dot(int x, int y, Rgb c) { fill(x, y, 1, 1, c); }
  // A ring of the given thickness along the inside of the rectangle.
  void frame(int x, int y, int w, int h, int thickness, Rgb c) {
    fill(x, y, w, thickness, c);
    fill(x, y + h - thickness, w, thickness, c);
    fill(x, y, thickness, h, c);
    fill(x + w - thickness, y, thickness, h, c);
  }

 private:
  SDL_Surface* surface_;
};

void drawBall(Canvas& canvas, const Picture& picture) {
  // Work in half-pixel units so the centre of a pixel and of the image are integers.
  const int diameter = picture.width < picture.height ? picture.width : picture.height;
  const int radius2 = diameter * diameter;
  const int shineX = -diameter / 3, shineY = -diameter / 3;
  const int far = diameter - shineX;  // a rim point straight away from the shine
  const int far2 = far * far;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const int dx = 2 * x + 1 - picture.width, dy = 2 * y + 1 - picture.height;
      if (dx * dx + dy * dy > radius2) continue;
      const int sx = dx - shineX, sy = dy - shineY;
      const int t = (sx * sx + sy * sy) * 512 / far2;  // 0 at the shine, 512 at the far rim
      const Rgb c = t < 256 ? mix(picture.shine, picture.fill, t)
                            : mix(picture.fill, picture.edge, t > 512 ? 256 : t - 256);
      canvas.dot(x, y, opaque(c));
    }
  }
}

void drawArrowBar(Canvas& canvas, const Picture& picture) {
  canvas.fill(0, 0, picture.width, picture.height, opaque(picture.fill));
  canvas.frame(0, 0, picture.width, picture.height, 1, opaque(picture.edge));
  // One arrow per 40 px: a shaft in the top half, a triangular head below it.
  constexpr int kSpacing = 40, kShaftHalf = 3, kHeadHalf = 9;
  const int shaftTop = 3, headTop = picture.height / 2, tip = picture.height - 4;
  for (int cx = kSpacing / 2; cx < picture.width; cx += kSpacing) {
    canvas.fill(cx - kShaftHalf, shaftTop, 2 * kShaftHalf + 1, headTop - shaftTop, opaque(picture.edge));
    for (int y = headTop; y <= tip; ++y) {
      const int half = kHeadHalf * (tip - y) / (tip - headTop);
      canvas.fill(cx - half, y, 2 * half + 1, 1, opaque(picture.edge));
    }
  }
}

void draw(Canvas& canvas, const Picture& picture) {
  canvas.fill(0, 0, picture.width, picture.height, kTransparent);
  switch (picture.shape) {
    case Shape::Ball:
      drawBall(canvas, picture);
      break;
    case Shape::Block:
      canvas.fill(0, 0, picture.width, picture.height, opaque(picture.fill));
      canvas.frame(0, 0, picture.width, picture.height, picture.border, opaque(picture.edge));
      break;
    case Shape::Frame:
      canvas.frame(0, 0, picture.width, picture.height, 1, opaque(picture.edge));
      break;
    case Shape::ArrowBar:
      drawArrowBar(canvas, picture);
      break;
  }
}

bool writeImage(const Picture& picture, const std::filesystem::path& folder) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 24, SDL_PIXELFORMAT_BGR24);
  if (surface == nullptr) {
    std::fprintf(stderr, "make_images: %s: %s\n", picture.name, SDL_GetError());
    return false;
  }
  Canvas canvas(surface);
  draw(canvas, picture);
  const std::string path = (folder / picture.name).string();
  const bool ok = SDL_SaveBMP(surface, path.c_str()) == 0;
  if (!ok) std::fprintf(stderr, "make_images: %s: %s\n", path.c_str(), SDL_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argc > 0 ? argv[0] : "make_images");
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "make_images: %s: %s\n", argv[1], error.message().c_str());
    return 1;
  }
  bool ok = true;
  for (const Picture& picture : kImages) ok = writeImage(picture, folder) && ok;
  return ok ? 0 : 1;
}
