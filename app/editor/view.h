#pragma once
// What the editor shows: the level as the game draws it in the stage viewed,
// on the game's canvas over a light grid; and over it, on the overlay, the
// selection, each block's place in the order, the blue ball's speed, the
// palette along the top and the strip along the bottom.

#include <optional>
#include <string>
#include <vector>

#include "app/editor/editor.h"
#include "game/images.h"
#include "platform/canvas.h"

namespace editor {

// What the palette holds: the five kinds of block, then the objects.
struct PaletteItem {
  enum class Is { Block, RedBall, Single } is = Is::Block;
  BlockKind kind = BlockKind::Pale;  // a block's
  ObjectKind single = ObjectKind::Player;
  const char* label = "";
};
const std::vector<PaletteItem>& palette();
// The palette's item under a point of the picture, if any.
std::optional<int> paletteItemAt(LevelPoint at);

// A speed shown as an arrow from a ball, kArrowScale pixels a pass: the blue
// ball's when it is selected, else the red balls' wake speed from the first
// red ball selected. Dragging its head sets the speed.
inline constexpr int kArrowScale = 8;
struct Arrow {
  SpeedOf of = SpeedOf::BlueBall;
  LevelPoint from, head;
};
std::optional<Arrow> arrowOf(const Model& model);

struct ViewState {
  std::optional<int> tool;         // the palette's item to place next, if one is chosen
  std::optional<Rect> box;         // a box being dragged to select
  std::vector<std::string> strip;  // the bottom strip's words, left to right
  std::vector<std::string> panel;  // a panel over the middle (help, a question, the checks), when shown
};

// The level, as the game draws it in the editor's stage (and what that stage
// hides, outlined): on `picture`. The editor's own marks: on `overlay`.
void draw(const Editor& editor, const images::Table& images, const ObjectSizes& sizes, const ViewState& view,
          platform::Canvas& picture, platform::Canvas& overlay);

}  // namespace editor
