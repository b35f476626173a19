#pragma once
// What the editor points at in a level: its objects (the blocks and red
// balls by their place in the lists, the player, the three special blocks and
// the blue ball), a set of them (the selection), the rectangle each covers on
// the screen, which of them a stage shows, and the grid points snap to.

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/images.h"
#include "game/level_data.h"

namespace editor {

// The objects every level has one of, then the two lists.
enum class ObjectKind : std::uint8_t { Player, Start, Relay, Goal, BlueBall, Block, RedBall };
inline constexpr int kSingleObjects = 5;  // Player to BlueBall

struct ObjectRef {
  ObjectKind kind = ObjectKind::Player;
  int index = 0;  // a block's or a red ball's place in its list; 0 for the others

  static ObjectRef block(int i) { return {ObjectKind::Block, i}; }
  static ObjectRef redBall(int i) { return {ObjectKind::RedBall, i}; }
  bool operator==(const ObjectRef&) const = default;
};

bool exists(const Level& level, ObjectRef object);
// Where the object's centre is in the level; and putting it elsewhere.
LevelPoint positionOf(const Level& level, ObjectRef object);
void placeAt(Level& level, ObjectRef object, LevelPoint to);

// A set of objects, small enough to keep a copy in every undo step.
struct Selection {
  std::bitset<kMostLevelBlocks> blocks;
  std::bitset<kMostRedBalls> redBalls;
  std::bitset<kSingleObjects> singles;

  bool operator==(const Selection&) const = default;

  bool empty() const { return blocks.none() && redBalls.none() && singles.none(); }
  int count() const { return static_cast<int>(blocks.count() + redBalls.count() + singles.count()); }
  bool contains(ObjectRef object) const;
  void add(ObjectRef object);
  void remove(ObjectRef object);
  void toggle(ObjectRef object);
  // What it holds, singles first (in ObjectKind's order), then blocks and red balls by place.
  std::vector<ObjectRef> objects() const;
  // The same set without what `level` does not have.
  Selection within(const Level& level) const;
  static Selection of(ObjectRef object);
};

// The width and height of each thing's image: its extent on the screen around
// its centre, as the game draws it.
struct Extent {
  int width = 0, height = 0;
  bool operator==(const Extent&) const = default;
};
struct ObjectSizes {
  std::array<Extent, 5> blocks;  // by BlockKind
  Extent player, start, relay, goal, blueBall, redBall;
  bool operator==(const ObjectSizes&) const = default;
};
// The sizes the game gives each object when it is built from these images.
ObjectSizes sizesFrom(const images::Table& images);

// Pixels from (left, top) up to, not including, (right, bottom).
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Rect&) const = default;

  bool contains(LevelPoint p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }
  bool overlaps(const Rect& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
  // Every pixel from one corner to the other, both included, whichever way a box was dragged.
  static Rect spanning(LevelPoint a, LevelPoint b);
};

// The pixels the object's image covers, drawn centred on its place.
Rect rectOf(const Level& level, const ObjectSizes& sizes, ObjectRef object);

// Whether the game shows a thing at the start of `stage` (1, 2 or 3), as the
// stage rules leave it: blocks by group, the special blocks, and the balls,
// which the game draws only once they wake (the blue one in stage 2, the red
// ones in stage 3). The player is always shown.
bool shownInStage(StageGroup group, int stage);
bool shownInStage(const Level& level, ObjectRef object, int stage);
// For hit tests: every object, whatever a stage shows.
inline constexpr int kEveryStage = 0;

// The topmost object shown in `stage` (or kEveryStage) whose image holds the
// point: the last drawn, as the game draws them (the player, the special
// blocks, the blocks in order, the blue ball, the red balls).
std::optional<ObjectRef> objectAt(const Level& level, const ObjectSizes& sizes, LevelPoint at, int stage);
// Every object shown in `stage` whose image shares a pixel with the rectangle.
Selection objectsTouching(const Level& level, const ObjectSizes& sizes, const Rect& area, int stage);

// The grid: 1, 5 or 10 pixels.
inline constexpr std::array<int, 3> kSnaps = {1, 5, 10};
bool isSnap(int snap);
// The nearest grid line (a half way rounds up), kept within the
// coordinates a level may hold (whose ends are on every grid).
int snapped(int value, int snap);
LevelPoint snapped(LevelPoint point, int snap);
int clampCoordinate(int value);

}  // namespace editor
