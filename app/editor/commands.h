#pragma once
// The editor's state as a value, and the edits made to it. Each edit is a
// value: the caller fills in what is asked (where, which kind, by how much),
// `apply` does it or refuses with a reason and changes nothing, and keeps in
// the value what `undo` needs to put back exactly the state before it, the
// selection and the level's verified clear included.
//
// Every edit that changes what is played takes away the level's verified
// clear (a clear proves only the level it was made on); the name and the
// author do not. Undo brings the clear back with the rest.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/editor/objects.h"
#include "game/level_data.h"

namespace editor {

struct Model {
  Level level{};
  Selection selection{};
  int snap = 1;   // the grid, one of kSnaps: where placed objects land
  int stage = 1;  // the stage viewed, 1 to 3 (shownInStage)
  bool operator==(const Model&) const = default;
};

// What an edit did, or why it did nothing (a line for the editor's strip).
struct Outcome {
  bool done = false;
  std::string refusal{};
  bool unverified = false;  // it took away the level's verified clear
  explicit operator bool() const { return done; }
};

// What every edit puts back when undone, besides its own change.
struct Restore {
  Selection selection{};
  std::optional<LevelClear> verified{};
};

// A block of `kind` in `stages` at `at` snapped to the grid, after every
// other block (drawn on top, examined last); it becomes the selection.
struct PlaceBlock {
  BlockKind kind = BlockKind::Pale;
  LevelPoint at{};
  StageGroup stages = StageGroup::One;
  std::optional<LevelPoint> placed{};  // where it went: a redo puts it there whatever the grid is then
  Restore before{};
};

// A red ball at `at` snapped to the grid, after the others; it becomes the selection.
struct PlaceRedBall {
  LevelPoint at{};
  std::optional<LevelPoint> placed{};
  Restore before{};
};

// Takes away the selected blocks and red balls; the objects every level has
// (the player, the special blocks, the blue ball) stay, and stay selected.
struct DeleteSelection {
  std::vector<LevelBlock> blocks{};    // taken away, by place
  std::vector<LevelPoint> redBalls{};  // taken away, by place
  Restore before{};
};

// Moves every selected object by (dx, dy) together. Their places stay within
// the coordinates a level holds: the move is cut short at that edge, the same
// for all of them so that they keep their shape, and refused when it is cut
// to nothing.
struct MoveSelection {
  int dx = 0, dy = 0;
  LevelPoint moved{};  // the move made, after any cut
  Restore before{};
};

// Puts one object (the player or a special block dropped from the palette,
// say) at `at` snapped to the grid; it becomes the selection.
struct MoveObjectTo {
  ObjectRef object{};
  LevelPoint at{};
  std::optional<LevelPoint> placed{};
  LevelPoint from{};
  Restore before{};
};

// Copies the selected blocks and red balls, moved by (dx, dy) (each copy kept
// within the coordinates), after the others; the copies become the selection.
// duplicateByGrid gives the usual step: one grid step right and down.
struct DuplicateSelection {
  int dx = 0, dy = 0;
  Restore before{};
};
DuplicateSelection duplicateByGrid(const Model& model);

// The selected blocks' kind, or their stage group.
struct SetKind {
  BlockKind kind = BlockKind::Pale;
  std::vector<BlockKind> was{};  // the selected blocks', by place
  Restore before{};
};
struct SetGroup {
  StageGroup stages = StageGroup::One;
  std::vector<StageGroup> was{};
  Restore before{};
};

// The blue ball's speed at stage 2, or the red balls' once stage 3 opens;
// each part kept within ±kMostSpeed.
enum class SpeedOf : std::uint8_t { BlueBall, RedWake };
struct SetSpeed {
  SpeedOf of = SpeedOf::BlueBall;
  Speed speed{};
  Speed was{};
  Restore before{};
};

// Where the selected blocks come in the order the game examines (and draws)
// them: the front is examined and drawn last, so it is seen on top. Selected
// blocks keep their order among themselves; a step passes one unselected
// block. The selection follows the blocks.
enum class Order : std::uint8_t { ToFront, ToBack, Forward, Backward };
struct Reorder {
  Order to = Order::ToFront;
  std::array<std::int8_t, kMostLevelBlocks> from{};  // the old place of the block now at each place
  Restore before{};
};

// The level's name (1 to 40 characters) or author (0 to 40), as its file allows.
struct Rename {
  std::string name{};
  std::string was{};
  Restore before{};
};
struct SetAuthor {
  std::string author{};
  std::string was{};
  Restore before{};
};

// The author's clear of a test-play, made on the level as it is now, becomes
// its verified clear (undo takes it away again).
struct SetClear {
  LevelClear clear{};
  Restore before{};
};

using Command =
    std::variant<PlaceBlock, PlaceRedBall, DeleteSelection, MoveSelection, MoveObjectTo, DuplicateSelection,
                 SetKind, SetGroup, SetSpeed, Reorder, Rename, SetAuthor, SetClear>;

// Does the edit, or refuses with `refusal` set and the model as it was.
// Applied again to the state it was first applied to (the selection of
// `before` put back, as redo does), it does the same again.
Outcome apply(Command& command, Model& model);
// Puts back the state before the edit; the model must be the one it left.
void undo(const Command& command, Model& model);
// What the edit takes in memory, its own size and what it keeps on the heap.
std::size_t bytesOf(const Command& command);

// The next step of a drag that `top` began: a move of the same selection, the
// same object moved again, the same speed set again.
enum class Merged { No, Yes, ToNothing };
// Takes `next`, already applied after `top`, into `top`, so that one undo
// takes both back. ToNothing: together they change nothing (dragged back to
// where it began).
Merged merge(Command& top, const Command& next);

}  // namespace editor
