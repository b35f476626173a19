/*
 * Paints one frame of the editor and tells the mouse code where the palette's items and the speed
 * arrow lie. The level goes on the picture canvas, back to front; the marks, palette, strip and
 * panel follow on the overlay, later ones over earlier ones. Nothing is remembered between frames
 * but the fixed palette: what is shown comes from the Editor and the ViewState passed in. Drawing
 * and clicking share the same sizes and the same arrow, so a change of layout here also moves what
 * a click hits.
 */
#include "app/editor/view.h"

#include <algorithm>
#include <cstdlib>

namespace editor {

namespace {

using platform::Colour;
using platform::makeColour;

constexpr Colour kGridLine = makeColour(28, 28, 36);
constexpr Colour kGridMajor = makeColour(48, 48, 60);
constexpr Colour kHidden = makeColour(90, 90, 90);
constexpr Colour kSelected = makeColour(255, 210, 60);
constexpr Colour kInk = makeColour(255, 255, 255);
constexpr Colour kDim = makeColour(150, 150, 150);
constexpr Colour kGround = makeColour(0, 0, 0);
constexpr Colour kArrow = makeColour(90, 200, 255);
constexpr platform::Font kFont{12, 2};
// The height of a row in the palette, the strip and the panel. Session::State::panelRowAt() has
// the same 14 written out, so the two change together.
constexpr int kLine = 14;
constexpr int kCharWidth = 6;
constexpr int kPaletteWidth = 58;          // an item's, along the top
constexpr std::size_t kOutlinedEach = 16;  // selected objects outlined one by one, at most

// Estimates the width from the UTF-8 bytes, without asking the font. Continuation bytes (10xxxxxx)
// add nothing, and a lead byte from 0xE0 up, which begins a character of three or four bytes,
// counts double: "a" is 6, "é" (C3 A9) is 6, "あ" (E3 81 82) is 12. The casts matter where char is
// signed, as such bytes would otherwise compare as negative.
int widthOf(const std::string& text) {
  int width = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
      width += static_cast<unsigned char>(c) >= 0xE0 ? 2 * kCharWidth : kCharWidth;
  return width;
}

// The filled box behind the words, 2 pixels wider on each side, keeps them readable over the
// level.
void label(platform::Canvas& canvas, int x, int y, const std::string& text, Colour colour) {
  canvas.box(x - 2, y, x + widthOf(text) + 2, y + kLine, kGround, true);
  canvas.text(x, y + 1, text, colour, kFont);
}

// Drawn one pixel outside the rectangle, so that it frames the object and does not cover its edge.
void outline(platform::Canvas& canvas, const Rect& r, Colour colour) {
  canvas.box(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, colour, false);
}

// A line of small squares from a to b.
void line(platform::Canvas& canvas, LevelPoint a, LevelPoint b, Colour colour) {
  // The longer of the two distances, and at least 1, so that a line between equal points does not
  // divide by zero.
  const int steps = std::max({std::abs(b.x - a.x), std::abs(b.y - a.y), 1});
  for (int i = 0; i <= steps; i += 2) {
    // Multiplied before dividing, as whole numbers would otherwise lose the slope: from 0,0 to 8,4
    // there are 8 steps, and i = 4 gives 4,2.
    const int x = a.x + (b.x - a.x) * i / steps, y = a.y + (b.y - a.y) * i / steps;
    canvas.box(x - 1, y - 1, x + 1, y + 1, colour, true);
  }
}

// The start and relay blocks share the red image. Ordinary blocks leave the switch for the table
// below, which is indexed by BlockKind and must keep its order; the object's index must be one the
// level has.
images::Id imageOf(const Level& level, ObjectRef object) {
  switch (object.kind) {
    case ObjectKind::Player:
      return images::kPlayer;
    case ObjectKind::Start:
    case ObjectKind::Relay:
      return images::kRed;
    case ObjectKind::Goal:
      return images::kYellow;
    case ObjectKind::BlueBall:
      return images::kBlueBall;
    case ObjectKind::RedBall:
      return images::kRedBall;
    case ObjectKind::Block:
      break;
  }
  static constexpr images::Id kOfKind[] = {images::kPaleBlock, images::kFloor, images::kLightBlue,
                                           images::kArrowBar, images::kGrey};
  return kOfKind[static_cast<int>(level.blocks[object.index].kind)];
}

// Every object in the order the game draws them: the player, the special
// blocks, the blocks, the balls.
std::vector<ObjectRef> inDrawingOrder(const Level& level) {
  std::vector<ObjectRef> objects = {
      {ObjectKind::Player, 0}, {ObjectKind::Start, 0}, {ObjectKind::Relay, 0}, {ObjectKind::Goal, 0}};
  for (int i = 0; i < level.blocks.size(); ++i) objects.push_back(ObjectRef::block(i));
  objects.push_back({ObjectKind::BlueBall, 0});
  for (int i = 0; i < level.redBalls.size(); ++i) objects.push_back(ObjectRef::redBall(i));
  return objects;
}

void drawGrid(platform::Canvas& canvas, int snap) {
  // A line every 20 pixels (every 40 on the finest grid), stronger every 200:
  // enough to line things up by, few enough to draw each frame.
  const int step = snap == 1 ? 40 : 20;
  // 200 is a multiple of both 20 and 40, so the stronger lines fall on the grid at either spacing.
  for (int x = 0; x < platform::kScreenWidth; x += step)
    canvas.box(x, 0, x + 1, platform::kScreenHeight, x % 200 == 0 ? kGridMajor : kGridLine, true);
  for (int y = 0; y < platform::kScreenHeight; y += step)
    canvas.box(0, y, platform::kScreenWidth, y + 1, y % 200 == 0 ? kGridMajor : kGridLine, true);
}

}  // namespace

// An item's place in this list is its identity: paletteItemAt() returns it, ViewState::tool holds
// it, and draw() lays the items out by it. The list is built once, at the first call, and the
// reference stays good.
const std::vector<PaletteItem>& palette() {
  using Is = PaletteItem::Is;
  static const std::vector<PaletteItem> items = {
      {Is::Block, BlockKind::Pale, {}, "pale"},        {Is::Block, BlockKind::Floor, {}, "floor"},
      {Is::Block, BlockKind::LightBlue, {}, "l.blue"}, {Is::Block, BlockKind::Arrow, {}, "arrow"},
      {Is::Block, BlockKind::Grey, {}, "grey"},        {Is::RedBall, {}, {}, "red"},
      {Is::Single, {}, ObjectKind::Player, "player"},  {Is::Single, {}, ObjectKind::Start, "start"},
      {Is::Single, {}, ObjectKind::Relay, "relay"},    {Is::Single, {}, ObjectKind::Goal, "goal"},
      {Is::Single, {}, ObjectKind::BlueBall, "blue"},
  };
  return items;
}

std::optional<int> paletteItemAt(LevelPoint at) {
  // A negative x is refused before the division, which would round -5 / 58 to 0 and hit the first
  // item.
  if (at.y < 0 || at.y >= kLine || at.x < 0) return std::nullopt;
  // x = 130 is item 2. The 2 pixels left bare between items belong to the one on their left; the
  // eleven items end at 638, and past that there is none.
  const int item = at.x / kPaletteWidth;
  if (item >= static_cast<int>(palette().size())) return std::nullopt;
  return item;
}

// Used by draw() and by the mouse code, so the head that is grabbed is the one seen. A ball at
// 100,100 with speed 3,-2 has its head at 124,84. The red balls share one wake speed, so dragging
// the arrow of one sets it for them all.
std::optional<Arrow> arrowOf(const Model& model) {
  const Level& level = model.level;
  const auto from = [](LevelPoint at, Speed speed, SpeedOf of) {
    return Arrow{of, at, {at.x + speed.vx * kArrowScale, at.y + speed.vy * kArrowScale}};
  };
  if (model.selection.contains({ObjectKind::BlueBall, 0}))
    return from(level.blueBall, level.blueSpeed, SpeedOf::BlueBall);
  for (int i = 0; i < level.redBalls.size(); ++i)
    if (model.selection.contains(ObjectRef::redBall(i)))
      return from(level.redBalls[i], level.redWake, SpeedOf::RedWake);
  return std::nullopt;
}

// Clears neither canvas, so whatever is on them already stays underneath.
void draw(const Editor& editor, const images::Table& images, const ObjectSizes& sizes, const ViewState& view,
          platform::Canvas& picture, platform::Canvas& overlay) {
  const Model& model = editor.model();
  const Level& level = model.level;
  drawGrid(picture, model.snap);
  for (const ObjectRef& object : inDrawingOrder(level)) {
    const Rect r = rectOf(level, sizes, object);
    // An object outside the stage viewed gets a grey outline in place of its image, unless it is
    // selected: the selection's marks further down show it then.
    if (shownInStage(level, object, model.stage))
      picture.image(r.left, r.top, images[imageOf(level, object)].handle,
                    object.kind == ObjectKind::Player || object.kind == ObjectKind::BlueBall ||
                        object.kind == ObjectKind::RedBall);
    else if (!model.selection.contains(object))
      outline(overlay, r, kHidden);  // there, but not in this stage
  }
  // The order the game examines the blocks in, on each.
  for (int i = 0; i < level.blocks.size(); ++i) {
    // Numbers go on hidden blocks too, since the order runs through all the blocks and not only
    // those of the stage viewed.
    const Rect r = rectOf(level, sizes, ObjectRef::block(i));
    overlay.text(r.left + 2, r.top + 1, std::to_string(i + 1), kDim, kFont);
  }
  // A few selected objects are outlined each; many, outlined together, each
  // marked at its corner (as quick to draw as a frame should be).
  const std::vector<ObjectRef> selected = model.selection.objects();
  std::optional<Rect> around;
  for (const ObjectRef& object : selected) {
    // A selected reference to an object the level does not have is passed over before its
    // rectangle is asked for.
    if (!exists(level, object)) continue;
    const Rect r = rectOf(level, sizes, object);
    // Up to 16 objects each get an outline; from 17 on each gets a small corner mark and adds its
    // rectangle to the common one.
    if (selected.size() <= kOutlinedEach) {
      outline(overlay, r, kSelected);
      continue;
    }
    overlay.box(r.left - 1, r.top - 1, r.left + 4, r.top + 4, kSelected, true);
    // The first rectangle starts the common one. Starting from an empty one at 0,0 would stretch
    // the frame to the picture's corner.
    around = around ? Rect{std::min(around->left, r.left), std::min(around->top, r.top),
                           std::max(around->right, r.right), std::max(around->bottom, r.bottom)}
                    : r;
  }
  if (around) outline(overlay, *around, kSelected);
  if (const std::optional<Arrow> arrow = arrowOf(model)) {
    line(overlay, arrow->from, arrow->head, kArrow);
    // The square reaches 3 pixels from the head, and a press is accepted up to 4 pixels away.
    overlay.box(arrow->head.x - 3, arrow->head.y - 3, arrow->head.x + 3, arrow->head.y + 3, kArrow, true);
  }
  if (view.box) outline(overlay, *view.box, kInk);

  for (std::size_t i = 0; i < palette().size(); ++i) {
    // The same 58 pixels an item by which paletteItemAt() divides; the box is drawn 2 narrower to
    // leave a gap.
    const int x = static_cast<int>(i) * kPaletteWidth;
    const bool chosen = view.tool && *view.tool == static_cast<int>(i);
    overlay.box(x, 0, x + kPaletteWidth - 2, kLine, chosen ? kSelected : kGround, true);
    overlay.text(x + 3, 1, palette()[i].label, chosen ? kGround : kInk, kFont);
  }
  // Each entry starts 12 pixels after the estimated end of the one before, so a longer title
  // pushes the rest to the right.
  int x = 4;
  for (const std::string& words : view.strip) {
    label(overlay, x, platform::kScreenHeight - kLine, words, kInk);
    x += widthOf(words) + 12;
  }
  if (!view.panel.empty()) {
    int width = 0;
    for (const std::string& row : view.panel) width = std::max(width, widthOf(row));
    // Centred, but never higher than 22, which keeps a long panel off the palette: on a height of
    // 480, 33 rows would start at 9 and are put at 22. panelRowAt() does the same sum.
    const int top =
        std::max(kLine + 8, (platform::kScreenHeight - static_cast<int>(view.panel.size()) * kLine) / 2);
    // At least 8, so that the margin of 8 to the left of the text does not begin outside the
    // picture.
    const int left = std::max(8, (platform::kScreenWidth - width) / 2);
    overlay.box(left - 8, top - 6, left + width + 8, top + static_cast<int>(view.panel.size()) * kLine + 6,
                kGround, true);
    overlay.box(left - 8, top - 6, left + width + 8, top + static_cast<int>(view.panel.size()) * kLine + 6,
                kDim, false);
    for (std::size_t i = 0; i < view.panel.size(); ++i)
      overlay.text(left, top + static_cast<int>(i) * kLine + 1, view.panel[i], kInk, kFont);
  }
}

}  // namespace editor
