/*
 * Answers where a level's objects are, how much of the screen each covers and which of them a
 * point or box hits. An ObjectRef names an object by kind and list index, so it holds only while
 * the lists keep their order. Hit tests walk the objects in drawing order, skip those the stage
 * does not show, and compare pixel rectangles built from each centre and its image size.
 * Selections are fixed bitsets over the largest possible level, so they can hold places a given
 * level lacks until within() clears them.
 */
#include "app/editor/objects.h"

#include <algorithm>

#include "game/game.h"

namespace editor {

namespace {

std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

// The value doubles as the bit in Selection::singles, from Player at 0 to BlueBall at 4, and
// objects() casts it back. The single kinds must therefore stay first in the enum.
int singleOf(ObjectKind kind) {
  return static_cast<int>(kind);
}

Extent extentOf(const Block& block) {
  return {block.width, block.height};
}

// The centre of one of the objects every level has one of.
template <class L>
auto& singleAt(L& level, ObjectKind kind) {
  // As a template this serves both const and changeable levels, so positionOf and placeAt share
  // one switch. A Block or RedBall would fall through to the player, so callers handle those kinds
  // first.
  switch (kind) {
    case ObjectKind::Start:
      return level.start;
    case ObjectKind::Relay:
      return level.relay;
    case ObjectKind::Goal:
      return level.goal;
    case ObjectKind::BlueBall:
      return level.blueBall;
    default:
      return level.player;
  }
}

}  // namespace

// With 3 blocks, block 2 exists and block 3 does not. The single objects are in every level, under
// index 0 only.
bool exists(const Level& level, ObjectRef object) {
  switch (object.kind) {
    case ObjectKind::Block:
      return object.index >= 0 && object.index < level.blocks.size();
    case ObjectKind::RedBall:
      return object.index >= 0 && object.index < level.redBalls.size();
    default:
      return object.index == 0;
  }
}

// The index is not checked here: the object must exist in the level, and the same goes for placeAt
// and rectOf.
LevelPoint positionOf(const Level& level, ObjectRef object) {
  if (object.kind == ObjectKind::Block) {
    const LevelBlock& b = level.blocks[object.index];
    return {b.x, b.y};
  }
  if (object.kind == ObjectKind::RedBall) return level.redBalls[object.index];
  return singleAt(level, object.kind);
}

// Stores the point as given; snapping and clamping to the allowed coordinates are up to the
// caller.
void placeAt(Level& level, ObjectRef object, LevelPoint to) {
  if (object.kind == ObjectKind::Block) {
    level.blocks[object.index].x = to.x;
    level.blocks[object.index].y = to.y;
  } else if (object.kind == ObjectKind::RedBall) {
    level.redBalls[object.index] = to;
  } else {
    singleAt(level, object.kind) = to;
  }
}

// bitset::test throws on a position past its end, so the index is checked first and a bad one is
// simply not contained.
bool Selection::contains(ObjectRef object) const {
  switch (object.kind) {
    case ObjectKind::Block:
      return object.index >= 0 && object.index < kMostLevelBlocks && blocks.test(at(object.index));
    case ObjectKind::RedBall:
      return object.index >= 0 && object.index < kMostRedBalls && redBalls.test(at(object.index));
    default:
      return singles.test(at(singleOf(object.kind)));
  }
}

// Unlike contains, this does not check the index: a negative one turns into a huge position and
// bitset throws std::out_of_range.
void Selection::add(ObjectRef object) {
  if (object.kind == ObjectKind::Block)
    blocks.set(at(object.index));
  else if (object.kind == ObjectKind::RedBall)
    redBalls.set(at(object.index));
  else
    singles.set(at(singleOf(object.kind)));
}

void Selection::remove(ObjectRef object) {
  if (object.kind == ObjectKind::Block)
    blocks.reset(at(object.index));
  else if (object.kind == ObjectKind::RedBall)
    redBalls.reset(at(object.index));
  else
    singles.reset(at(singleOf(object.kind)));
}

void Selection::toggle(ObjectRef object) {
  if (contains(object))
    remove(object);
  else
    add(object);
}

std::vector<ObjectRef> Selection::objects() const {
  std::vector<ObjectRef> out;
  for (int i = 0; i < kSingleObjects; ++i)
    if (singles.test(at(i))) out.push_back({static_cast<ObjectKind>(i), 0});
  for (int i = 0; i < kMostLevelBlocks; ++i)
    if (blocks.test(at(i))) out.push_back(ObjectRef::block(i));
  for (int i = 0; i < kMostRedBalls; ++i)
    if (redBalls.test(at(i))) out.push_back(ObjectRef::redBall(i));
  return out;
}

// For a level of 3 blocks, bits 3 and up are cleared. The singles need no clearing, since every
// level has them.
Selection Selection::within(const Level& level) const {
  Selection out = *this;
  for (int i = level.blocks.size(); i < kMostLevelBlocks; ++i) out.blocks.reset(at(i));
  for (int i = level.redBalls.size(); i < kMostRedBalls; ++i) out.redBalls.reset(at(i));
  return out;
}

Selection Selection::of(ObjectRef object) {
  Selection out;
  out.add(object);
  return out;
}

ObjectSizes sizesFrom(const images::Table& images) {
  // The game decides which image each thing has: build one of each and read them back.
  Level level;
  for (int kind = 0; kind < 5; ++kind)
    level.blocks.push({static_cast<BlockKind>(kind), 0, 0, StageGroup::One});
  level.redBalls.push({0, 0});
  // The blocks were pushed in BlockKind order, so game.blocks[kind] is the block of that kind. The
  // one red ball pushed above is what gives kFirstRedBall a size to read.
  const Game game = makeGame(images, level);
  ObjectSizes sizes;
  for (int kind = 0; kind < 5; ++kind) sizes.blocks[at(kind)] = extentOf(game.blocks[kind]);
  sizes.player = {game.player.width, game.player.height};
  sizes.start = extentOf(game.specials[kStart]);
  sizes.relay = extentOf(game.specials[kRelay]);
  sizes.goal = extentOf(game.specials[kGoal]);
  sizes.blueBall = {game.balls[kBlueBall].width, game.balls[kBlueBall].height};
  sizes.redBall = {game.balls[kFirstRedBall].width, game.balls[kFirstRedBall].height};
  return sizes;
}

Rect Rect::spanning(LevelPoint a, LevelPoint b) {
  // The + 1 makes the far corner count, as right and bottom are exclusive: (8, 3) and (5, 3) give
  // {5, 3, 9, 4}, four pixels by one. A box that never moved still covers one pixel.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

Rect rectOf(const Level& level, const ObjectSizes& sizes, ObjectRef object) {
  Extent extent;
  switch (object.kind) {
    case ObjectKind::Player:
      extent = sizes.player;
      break;
    case ObjectKind::Start:
      extent = sizes.start;
      break;
    case ObjectKind::Relay:
      extent = sizes.relay;
      break;
    case ObjectKind::Goal:
      extent = sizes.goal;
      break;
    case ObjectKind::BlueBall:
      extent = sizes.blueBall;
      break;
    case ObjectKind::RedBall:
      extent = sizes.redBall;
      break;
    case ObjectKind::Block:
      extent = sizes.blocks[static_cast<std::size_t>(level.blocks[object.index].kind)];
      break;
  }
  const LevelPoint centre = positionOf(level, object);
  // As the game draws an image: its top left half its size (truncated) from the centre.
  const int left = centre.x - extent.width / 2, top = centre.y - extent.height / 2;
  return {left, top, left + extent.width, top + extent.height};
}

// A group that is neither One nor Two shows in both of the first stages. No block shows in stage
// 3.
bool shownInStage(StageGroup group, int stage) {
  switch (stage) {
    case 1:
      return group != StageGroup::Two;
    case 2:
      return group != StageGroup::One;
    default:
      return false;
  }
}

bool shownInStage(const Level& level, ObjectRef object, int stage) {
  // Tested first because kEveryStage is 0, which the comparisons below would take for a stage: the
  // start would show, the relay would not.
  if (stage == kEveryStage) return true;
  switch (object.kind) {
    case ObjectKind::Player:
      return true;
    case ObjectKind::Start:
      return stage <= 2;
    case ObjectKind::Relay:
      return stage >= 2;
    case ObjectKind::Goal:
      return stage == 3;
    case ObjectKind::BlueBall:
      return stage == 2;
    case ObjectKind::RedBall:
      return stage == 3;
    case ObjectKind::Block:
      return shownInStage(level.blocks[object.index].stages, stage);
  }
  return false;
}

namespace {

// Every object in the order the game draws them.
template <class Visit>
void inDrawingOrder(const Level& level, Visit&& visit) {
  // This order decides what counts as topmost in objectAt, so it has to follow the game's drawing.
  for (ObjectKind kind : {ObjectKind::Player, ObjectKind::Start, ObjectKind::Relay, ObjectKind::Goal})
    visit(ObjectRef{kind, 0});
  for (int i = 0; i < level.blocks.size(); ++i) visit(ObjectRef::block(i));
  visit(ObjectRef{ObjectKind::BlueBall, 0});
  for (int i = 0; i < level.redBalls.size(); ++i) visit(ObjectRef::redBall(i));
}

}  // namespace

std::optional<ObjectRef> objectAt(const Level& level, const ObjectSizes& sizes, LevelPoint point, int stage) {
  std::optional<ObjectRef> top;
  inDrawingOrder(level, [&](ObjectRef object) {
    // Each later hit replaces the one before, so the walk has to run to its end to find the
    // topmost.
    if (shownInStage(level, object, stage) && rectOf(level, sizes, object).contains(point)) top = object;
  });
  return top;
}

Selection objectsTouching(const Level& level, const ObjectSizes& sizes, const Rect& area, int stage) {
  Selection out;
  inDrawingOrder(level, [&](ObjectRef object) {
    // Edges that only meet do not count: an area ending at right 10 misses an object whose left is
    // 10.
    if (shownInStage(level, object, stage) && rectOf(level, sizes, object).overlaps(area)) out.add(object);
  });
  return out;
}

bool isSnap(int snap) {
  return std::find(kSnaps.begin(), kSnaps.end(), snap) != kSnaps.end();
}

int clampCoordinate(int value) {
  return std::clamp(value, kLeastCoordinate, kMostCoordinate);
}

int snapped(int value, int snap) {
  // Also keeps a snap of 0 or less away from the divisions below.
  if (snap <= 1) return clampCoordinate(value);
  // Floor division, so that the grid runs on evenly through zero.
  const int shifted = value + snap / 2;
  // With a snap of 10, 5 shifts to 10 and gives 10, -5 shifts to 0 and gives 0, and -6 shifts to
  // -1 and gives -10. Plain division would truncate that -1 to 0 and make the step around zero
  // wider than the others.
  const int down = shifted >= 0 ? shifted / snap : -((-shifted + snap - 1) / snap);
  return clampCoordinate(down * snap);
}

LevelPoint snapped(LevelPoint point, int snap) {
  return {snapped(point.x, snap), snapped(point.y, snap)};
}

}  // namespace editor
