// Draws the game's twelve bitmaps and writes them as 24-bit BMP files into the
// folder named on the command line. The committed files under 画像/ are this
// program's output; a test regenerates them and compares byte for byte.
//
// With --icon SIZE FILE.png it draws the program's icon instead, from the same
// table: the player's ball standing on a green foothold, scaled to SIZE, on a
// transparent background. The build makes the icons; none is committed. With
// --ico FILE.ico it writes the same picture at the sizes Windows shows, as one
// icon file for the .exe.
//
// Pure black is the transparent colour when the game draws these images, so it
// is used only where the picture should show through; every opaque pixel goes
// through opaque(), which lifts pure black to (1, 1, 1).
//
// All drawing is integer arithmetic so the output is the same on every machine.

#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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

constexpr bool isTransparent(Rgb c) {
  return c.r == kTransparent.r && c.g == kTransparent.g && c.b == kTransparent.b;
}

// Draws on the surface with its origin at (originX, originY). On a surface with
// an alpha channel the transparent colour is drawn fully transparent.
class Canvas {
 public:
  explicit Canvas(SDL_Surface* surface, int originX = 0, int originY = 0)
      : surface_(surface), originX_(originX), originY_(originY) {}

  void fill(int x, int y, int w, int h, Rgb c) {
    SDL_Rect rect{originX_ + x, originY_ + y, w, h};
    const Uint8 alpha = isTransparent(c) ? 0 : 255;
    SDL_FillRect(surface_, &rect, SDL_MapRGBA(surface_->format, Uint8(c.r), Uint8(c.g), Uint8(c.b), alpha));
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
  int originX_, originY_;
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

// Used in constant expressions only, so a name not in the table fails the build.
constexpr const Picture& picture(std::string_view name) {
  for (const Picture& p : kImages)
    if (name == p.name) return p;
  throw "no such picture in kImages";
}

// The table's picture at another size.
Picture scaled(const Picture& p, int width, int height, int border) {
  Picture out = p;
  out.width = width;
  out.height = height;
  out.border = border;
  return out;
}

// The ball (30 px) standing on a foothold (40×8), scaled so that the pair
// with a little margin fills the square. Null + message on failure.
SDL_Surface* drawIcon(int size) {
  constexpr const Picture& ball = picture("tama.bmp");
  constexpr const Picture& green = picture("sikaku4.bmp");
  constexpr int kSpan = 44;  // the foothold's width plus a margin, in game pixels
  const int greenW = size * green.width / kSpan, greenH = size * green.height / kSpan;
  const int ballD = size * ball.width / kSpan;
  const int border = size / kSpan > 0 ? size / kSpan : 1;
  const int top = (size - ballD - greenH) / 2;

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    std::fprintf(stderr, "make_images: %s\n", SDL_GetError());
    return nullptr;
  }
  Canvas whole(surface);
  whole.fill(0, 0, size, size, kTransparent);
  Canvas ballCanvas(surface, (size - ballD) / 2, top);
  draw(ballCanvas, scaled(ball, ballD, ballD, 0));
  Canvas greenCanvas(surface, (size - greenW) / 2, top + ballD);
  draw(greenCanvas, scaled(green, greenW, greenH, border));
  return surface;
}

bool writeIcon(int size, const char* path) {
  SDL_Surface* surface = drawIcon(size);
  if (surface == nullptr) return false;
  const bool ok = IMG_SavePNG(surface, path) == 0;
  if (!ok) std::fprintf(stderr, "make_images: %s: %s\n", path, IMG_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

// The icon as a PNG file's bytes; empty on failure.
std::string iconPng(int size) {
  SDL_Surface* surface = drawIcon(size);
  if (surface == nullptr) return {};
  // Far more than a PNG of at most 256×256 RGBA pixels can take.
  std::vector<char> buffer(static_cast<std::size_t>(size) * size * 4 * 2 + 4096);
  SDL_RWops* memory = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  std::string png;
  if (memory != nullptr && IMG_SavePNG_RW(surface, memory, 0) == 0)
    png.assign(buffer.data(), static_cast<std::size_t>(SDL_RWtell(memory)));
  else
    std::fprintf(stderr, "make_images: the %d px icon: %s\n", size, IMG_GetError());
  if (memory != nullptr) SDL_RWclose(memory);
  SDL_FreeSurface(surface);
  return png;
}

void putLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// A Windows icon file: a directory of images, each one here a whole PNG
// (which Windows reads since Vista), at the sizes Explorer and the title bar ask for.
bool writeIco(const char* path) {
  constexpr int kSizes[] = {16, 24, 32, 48, 64, 256};
  constexpr std::uint32_t kCount = sizeof kSizes / sizeof kSizes[0];
  std::string directory, images;
  putLe(directory, 0, 2);  // reserved
  putLe(directory, 1, 2);  // an icon, not a cursor
  putLe(directory, kCount, 2);
  std::uint32_t offset = 6 + 16 * kCount;
  for (const int size : kSizes) {
    const std::string png = iconPng(size);
    if (png.empty()) return false;
    putLe(directory, size % 256, 1);  // 0 means 256
    putLe(directory, size % 256, 1);
    putLe(directory, 0, 1);   // no palette
    putLe(directory, 0, 1);   // reserved
    putLe(directory, 1, 2);   // colour planes
    putLe(directory, 32, 2);  // bits per pixel
    putLe(directory, static_cast<std::uint32_t>(png.size()), 4);
    putLe(directory, offset, 4);
    offset += static_cast<std::uint32_t>(png.size());
    images += png;
  }
  std::ofstream out(path, std::ios::binary);
  out << directory << images;
  out.close();
  if (!out) std::fprintf(stderr, "make_images: cannot write %s\n", path);
  return static_cast<bool>(out);
}

int iconMain(const char* sizeText, const char* path) {
  int size = 0;
  const char* end = sizeText + std::strlen(sizeText);
  const auto [ptr, ec] = std::from_chars(sizeText, end, size);
  if (ec != std::errc() || ptr != end || size < 16 || size > 1024) {
    std::fprintf(stderr, "make_images: --icon takes a size from 16 to 1024 pixels, not \"%s\"\n", sizeText);
    return 2;
  }
  return writeIcon(size, path) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--icon") == 0) return iconMain(argv[2], argv[3]);
  if (argc == 3 && std::strcmp(argv[1], "--ico") == 0) return writeIco(argv[2]) ? 0 : 1;
  if (argc != 2) {
    const char* self = argc > 0 ? argv[0] : "make_images";
    std::fprintf(
        stderr, "usage: %s <output folder>\n       %s --icon <size> <file.png>\n       %s --ico <file.ico>\n",
        self, self, self);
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
