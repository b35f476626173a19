/*
 * Carries out the editor's edits on a Model and takes them back. apply and undo pick, by the type
 * held in the Command, one applyTo and undoOf pair. An applyTo makes its refusals first, then
 * calls note, then changes the model and stores in the command what its undoOf will need. Undoing
 * relies on finding the model just as the edit left it, so commands must be undone in the reverse
 * order of applying. merge folds the steps of a drag into one command, and bytesOf adds up what a
 * command holds.
 */
#include "app/editor/commands.h"

#include <algorithm>
#include <functional>
#include <type_traits>

#include "app/levels/level_file.h"

namespace editor {

namespace {

// For indexing bitsets and arrays without sign warnings; i must not be negative, or it wraps to a
// huge index.
std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

// To be returned before anything in the model is changed, since a refused edit has no undo.
Outcome refused(std::string why) {
  return Outcome{false, std::move(why), false};
}

// `count` is the total the edit would reach, not the number it adds.
std::string tooMany(int count, int most, const char* things) {
  return "a level holds at most " + std::to_string(most) + " " + things + "; this would make " +
         std::to_string(count);
}

// The start of every edit: what undo puts back.
void note(Restore& before, const Model& model) {
  // Must run before the edit touches either of these, or undo would put back the changed values.
  before.selection = model.selection;
  before.verified = model.level.verified;
}

// An edit of what is played: the clear no longer proves this level.
Outcome played(Model& model) {
  // Read before the reset, so that only the edit that really took a clear away reports it; the
  // next one reports false.
  const bool had = model.level.verified.has_value();
  model.level.verified.reset();
  return Outcome{true, "", had};
}

void restore(const Restore& before, Model& model) {
  model.selection = before.selection;
  model.level.verified = before.verified;
}

// A list's room past its count holds default values, as a level read from a
// file has them, so that a level is equal to itself however it got there.
template <class List>
void truncate(List& list, int count) {
  // Clears up to the old size, so it has to come before count is lowered.
  for (int i = count; i < list.size(); ++i) list[i] = {};
  list.count = count;
}

// The selected blocks' places, in order.
std::vector<int> selectedBlocks(const Model& model) {
  std::vector<int> out;
  for (int i = 0; i < model.level.blocks.size(); ++i)
    if (model.selection.blocks.test(at(i))) out.push_back(i);
  return out;
}

// Returns a reference, so the same call serves to read the old speed and to write the new one.
Speed& speedOf(Level& level, SpeedOf of) {
  return of == SpeedOf::BlueBall ? level.blueSpeed : level.redWake;
}

Speed clampSpeed(Speed s) {
  return {std::clamp(s.vx, -kMostSpeed, kMostSpeed), std::clamp(s.vy, -kMostSpeed, kMostSpeed)};
}

// Moves every selected object by `by`, which keeps them all in bounds.
void moveSelected(Model& model, const Selection& selection, LevelPoint by) {
  // The selection is passed in because undo moves the one saved in `before`. Nothing is clamped
  // here: `by` must already have been cut to fit.
  for (const ObjectRef object : selection.objects()) {
    const LevelPoint p = positionOf(model.level, object);
    placeAt(model.level, object, {p.x + by.x, p.y + by.y});
  }
}

// -- each edit: apply and undo ------------------------------------------------

Outcome applyTo(PlaceBlock& c, Model& model) {
  Level& level = model.level;
  if (level.blocks.size() >= kMostLevelBlocks)
    return refused(tooMany(level.blocks.size() + 1, kMostLevelBlocks, "blocks"));
  note(c.before, model);
  if (!c.placed) c.placed = snapped(c.at, model.snap);
  level.blocks.push({c.kind, c.placed->x, c.placed->y, c.stages});
  model.selection = Selection::of(ObjectRef::block(level.blocks.size() - 1));
  return played(model);
}
void undoOf(const PlaceBlock& c, Model& model) {
  // The placed block was pushed last, and later edits are undone by now, so it is the last one
  // again.
  truncate(model.level.blocks, model.level.blocks.size() - 1);
  restore(c.before, model);
}

Outcome applyTo(PlaceRedBall& c, Model& model) {
  Level& level = model.level;
  if (level.redBalls.size() >= kMostRedBalls)
    return refused(tooMany(level.redBalls.size() + 1, kMostRedBalls, "red balls"));
  note(c.before, model);
  if (!c.placed) c.placed = snapped(c.at, model.snap);
  level.redBalls.push(*c.placed);
  model.selection = Selection::of(ObjectRef::redBall(level.redBalls.size() - 1));
  return played(model);
}
void undoOf(const PlaceRedBall& c, Model& model) {
  truncate(model.level.redBalls, model.level.redBalls.size() - 1);
  restore(c.before, model);
}

// Takes the marked items out of a list, keeping the rest in order; returns them.
template <class List, class Marks>
auto takeMarked(List& list, const Marks& marks) {
  // list[0] gives a reference, which a vector cannot hold, so the reference is stripped from the
  // type.
  std::vector<std::remove_reference_t<decltype(list[0])>> taken;
  int kept = 0;
  // Packs the list in place: `kept` never passes i, so no item is overwritten before it is read.
  // With A B C D and places 1 and 3 marked, taken becomes B D and the list A C, its tail cleared
  // by truncate.
  for (int i = 0; i < list.size(); ++i) {
    if (marks.test(at(i)))
      taken.push_back(list[i]);
    else
      list[kept++] = list[i];
  }
  truncate(list, kept);
  return taken;
}

// Puts them back at the marked places.
template <class List, class Marks, class Items>
void putBackMarked(List& list, const Marks& marks, const Items& items) {
  const int total = list.size() + static_cast<int>(items.size());
  int kept = list.size(), taken = static_cast<int>(items.size());
  // Fills from the back, because kept items only move to higher places and must be read before
  // they are overwritten. With A C in the list, B D to return and places 1 and 3 marked, it writes
  // D, C, B, A at places 3 to 0.
  for (int i = total - 1; i >= 0; --i) list[i] = marks.test(at(i)) ? items[at(--taken)] : list[--kept];
  // The size is still the smaller count, so nothing is cleared and this only raises count to the
  // total.
  truncate(list, total);
}

Outcome applyTo(DeleteSelection& c, Model& model) {
  const Selection selection = model.selection;
  // Only blocks and red balls count, so a selection of the player alone is refused.
  if (selection.blocks.none() && selection.redBalls.none())
    return refused(
        "nothing to delete: select blocks or red balls (the player, the special blocks and the blue ball are "
        "in every level; move them instead)");
  note(c.before, model);
  c.blocks = takeMarked(model.level.blocks, selection.blocks);
  c.redBalls = takeMarked(model.level.redBalls, selection.redBalls);
  model.selection.blocks.reset();
  model.selection.redBalls.reset();
  return played(model);
}
void undoOf(const DeleteSelection& c, Model& model) {
  // The marks come from the saved selection, as the edit cleared those in the model.
  putBackMarked(model.level.blocks, c.before.selection.blocks, c.blocks);
  putBackMarked(model.level.redBalls, c.before.selection.redBalls, c.redBalls);
  restore(c.before, model);
}

Outcome applyTo(MoveSelection& c, Model& model) {
  const std::vector<ObjectRef> objects = model.selection.objects();
  if (objects.empty()) return refused("nothing to move: select something first");
  // The most the group may go each way and stay within the coordinates.
  int least = kMostCoordinate, most = kLeastCoordinate, leastY = kMostCoordinate, mostY = kLeastCoordinate;
  // The extremes start at the opposite ends of the range, so the first object sets all four.
  for (const ObjectRef object : objects) {
    const LevelPoint p = positionOf(model.level, object);
    least = std::min(least, p.x);
    most = std::max(most, p.x);
    leastY = std::min(leastY, p.y);
    mostY = std::max(mostY, p.y);
  }
  // The outermost objects decide the cut for the whole group. If the leftmost is 5 from the least
  // coordinate and dx is -20, everything moves by -5. Each axis is cut alone, so a group pressed
  // against one side can still slide along it.
  const LevelPoint by{std::clamp(c.dx, kLeastCoordinate - least, kMostCoordinate - most),
                      std::clamp(c.dy, kLeastCoordinate - leastY, kMostCoordinate - mostY)};
  if (by == LevelPoint{}) {
    if (c.dx == 0 && c.dy == 0) return refused("a move of nothing");
    return refused("at the edge: a level's places run from " + std::to_string(kLeastCoordinate) + " to " +
                   std::to_string(kMostCoordinate));
  }
  note(c.before, model);
  // Kept apart from dx and dy because undo must take back the move made, not the one asked: after
  // a cut to -5 it adds 5.
  c.moved = by;
  moveSelected(model, model.selection, by);
  return played(model);
}
void undoOf(const MoveSelection& c, Model& model) {
  moveSelected(model, c.before.selection, {-c.moved.x, -c.moved.y});
  restore(c.before, model);
}

Outcome applyTo(MoveObjectTo& c, Model& model) {
  if (!exists(model.level, c.object)) return refused("the level has no such object");
  // On a redo `placed` is already set and wins over the grid, which may have changed since.
  const LevelPoint to = c.placed.value_or(snapped(c.at, model.snap));
  const LevelPoint from = positionOf(model.level, c.object);
  // Compared after snapping, so a small drag that snaps back to the same point is refused.
  if (to == from) return refused("it is there already");
  note(c.before, model);
  c.placed = to;
  c.from = from;
  placeAt(model.level, c.object, to);
  model.selection = Selection::of(c.object);
  return played(model);
}
void undoOf(const MoveObjectTo& c, Model& model) {
  placeAt(model.level, c.object, c.from);
  restore(c.before, model);
}

Outcome applyTo(DuplicateSelection& c, Model& model) {
  Level& level = model.level;
  // A copy, because the model's selection is emptied below and refilled with the copies while the
  // loops still test the old marks.
  const Selection selection = model.selection;
  const int blocks = static_cast<int>(selection.blocks.count());
  const int balls = static_cast<int>(selection.redBalls.count());
  if (blocks + balls == 0)
    return refused(
        "nothing to duplicate: select blocks or red balls (the player, the special blocks and "
        "the blue ball are one to a level)");
  // Both limits are tested before anything is pushed, so the edit never stops halfway with only
  // some copies made.
  if (level.blocks.size() + blocks > kMostLevelBlocks)
    return refused(tooMany(level.blocks.size() + blocks, kMostLevelBlocks, "blocks"));
  if (level.redBalls.size() + balls > kMostRedBalls)
    return refused(tooMany(level.redBalls.size() + balls, kMostRedBalls, "red balls"));
  note(c.before, model);
  model.selection = Selection{};
  // The old counts bound the loops, so the copies are not visited themselves. With three blocks, 0
  // and 2 selected, the copies land at 3 and 4.
  const int blockCount = level.blocks.size(), ballCount = level.redBalls.size();
  for (int i = 0; i < blockCount; ++i) {
    if (!selection.blocks.test(at(i))) continue;
    LevelBlock copy = level.blocks[i];
    // Each copy is clamped by itself, so a group copied at the edge can lose its shape, unlike one
    // moved by MoveSelection.
    copy.x = clampCoordinate(copy.x + c.dx);
    copy.y = clampCoordinate(copy.y + c.dy);
    // Comes before the push, while size() is still the index the copy is about to get.
    model.selection.add(ObjectRef::block(level.blocks.size()));
    level.blocks.push(copy);
  }
  for (int i = 0; i < ballCount; ++i) {
    if (!selection.redBalls.test(at(i))) continue;
    const LevelPoint p = level.redBalls[i];
    model.selection.add(ObjectRef::redBall(level.redBalls.size()));
    level.redBalls.push({clampCoordinate(p.x + c.dx), clampCoordinate(p.y + c.dy)});
  }
  return played(model);
}
void undoOf(const DuplicateSelection& c, Model& model) {
  // The copies are the last items, one for each object marked in the saved selection: five blocks
  // less two marked leaves the first three.
  truncate(model.level.blocks,
           model.level.blocks.size() - static_cast<int>(c.before.selection.blocks.count()));
  truncate(model.level.redBalls,
           model.level.redBalls.size() - static_cast<int>(c.before.selection.redBalls.count()));
  restore(c.before, model);
}

// Sets one field of every selected block, keeping what it was.
template <class Value>
Outcome setEach(Model& model, Value LevelBlock::*field, Value value, std::vector<Value>& was, Restore& before,
                const char* what) {
  const std::vector<int> chosen = selectedBlocks(model);
  if (chosen.empty()) return refused(std::string("select blocks to set their ") + what);
  // Refused only if every chosen block has the value already; a mixed selection goes ahead and
  // `was` keeps each old value.
  if (std::all_of(chosen.begin(), chosen.end(), [&](int i) { return model.level.blocks[i].*field == value; }))
    return refused(std::string("the selected blocks have that ") + what + " already");
  note(before, model);
  // A redo runs this again on the same command, so the values of the first run must go.
  was.clear();
  for (const int i : chosen) {
    was.push_back(model.level.blocks[i].*field);
    model.level.blocks[i].*field = value;
  }
  return played(model);
}
template <class Value>
void unsetEach(Model& model, Value LevelBlock::*field, const std::vector<Value>& was, const Restore& before) {
  // `was` has entries for the selected blocks only, so k moves on only at a marked block. With
  // blocks 1 and 4 marked, was[0] goes to 1 and was[1] to 4.
  std::size_t k = 0;
  for (int i = 0; i < model.level.blocks.size(); ++i)
    if (before.selection.blocks.test(at(i))) model.level.blocks[i].*field = was[k++];
  restore(before, model);
}

Outcome applyTo(SetKind& c, Model& model) {
  return setEach(model, &LevelBlock::kind, c.kind, c.was, c.before, "kind");
}
void undoOf(const SetKind& c, Model& model) {
  unsetEach(model, &LevelBlock::kind, c.was, c.before);
}

Outcome applyTo(SetGroup& c, Model& model) {
  return setEach(model, &LevelBlock::stages, c.stages, c.was, c.before, "stage group");
}
void undoOf(const SetGroup& c, Model& model) {
  unsetEach(model, &LevelBlock::stages, c.was, c.before);
}

Outcome applyTo(SetSpeed& c, Model& model) {
  // The clamped speed is stored in the command, so the comparison here and the one in merge see
  // the value really set.
  c.speed = clampSpeed(c.speed);
  Speed& speed = speedOf(model.level, c.of);
  if (speed == c.speed) return refused("the speed is that already");
  note(c.before, model);
  // `speed` refers into the level, so the old value must be copied out before the next line
  // overwrites it.
  c.was = speed;
  speed = c.speed;
  return played(model);
}
void undoOf(const SetSpeed& c, Model& model) {
  speedOf(model.level, c.of) = c.was;
  restore(c.before, model);
}

Outcome applyTo(Reorder& c, Model& model) {
  const int n = model.level.blocks.size();
  // A reference to the live selection: good for lookups only until that is reset below, after
  // which the saved one is used.
  const auto& selected = model.selection.blocks;
  if (selectedBlocks(model).empty()) return refused("select blocks to move in the order");
  // from[i] is the old place of the block that will stand at i. It starts with every block at its
  // own place, and only this array is rearranged until the edit is known to change something.
  std::array<std::int8_t, kMostLevelBlocks> from{};
  for (int i = 0; i < n; ++i) from[at(i)] = static_cast<std::int8_t>(i);
  // Looks through `from`, so it sees the swaps already made in the loops below.
  const auto isSelected = [&](int place) { return selected.test(at(from[at(place)])); };
  switch (c.to) {
    case Order::ToFront:
    case Order::ToBack: {
      // Stable: the unselected, then the selected (to the front), or the other way round.
      const bool selectedFirst = c.to == Order::ToBack;
      // With four blocks and block 1 selected, ToFront gives 0 2 3 1 and ToBack gives 1 0 2 3.
      // Only the first n entries take part.
      std::stable_partition(from.begin(), from.begin() + n,
                            [&](std::int8_t old) { return selected.test(at(old)) == selectedFirst; });
      break;
    }
    case Order::Forward:
      // Walks down from the front so that each selected block steps once and neighbours go
      // together. With 1 and 2 of four selected, 0 1 2 3 becomes 0 1 3 2, then 0 3 1 2. Walking up
      // would carry a lone block all the way to the front.
      for (int i = n - 2; i >= 0; --i)
        if (isSelected(i) && !isSelected(i + 1)) std::swap(from[at(i)], from[at(i + 1)]);
      break;
    case Order::Backward:
      // The mirror of Forward: walking up from the back lets each selected block step down once.
      for (int i = 1; i < n; ++i)
        if (isSelected(i) && !isSelected(i - 1)) std::swap(from[at(i)], from[at(i - 1)]);
      break;
  }
  // Blocks alike in every way trade places unseen.
  bool moved = false;
  for (int i = 0; i < n; ++i) moved = moved || !(model.level.blocks[from[at(i)]] == model.level.blocks[i]);
  if (!moved)
    return refused(c.to == Order::ToFront || c.to == Order::Forward
                       ? "the selected blocks are at the front already"
                       : "the selected blocks are at the back already");
  note(c.before, model);
  c.from = from;
  // The old order is copied first, since writing in place would overwrite blocks still to be read.
  const auto blocks = model.level.blocks;
  model.selection.blocks.reset();
  for (int i = 0; i < n; ++i) {
    model.level.blocks[i] = blocks[from[at(i)]];
    // Tests the block's old place and marks its new one, which is how the selection follows the
    // blocks.
    if (c.before.selection.blocks.test(at(from[at(i)]))) model.selection.blocks.set(at(i));
  }
  return played(model);
}
void undoOf(const Reorder& c, Model& model) {
  const auto blocks = model.level.blocks;
  // Runs the mapping backwards: with `from` 0 3 1 2, the block now at 1 returns to 3, the one at 2
  // to 1 and the one at 3 to 2.
  for (int i = 0; i < blocks.size(); ++i) model.level.blocks[c.from[at(i)]] = blocks[i];
  restore(c.before, model);
}

// The name and the author are not played: the clear still holds.
Outcome setText(Model& model, const char* entry, std::string& field, const std::string& text,
                std::string& was, Restore& before) {
  // An empty problem means the text is acceptable; otherwise the problem itself is the refusal.
  if (std::string problem = level_file::textProblem(entry, text); !problem.empty()) return refused(problem);
  if (field == text) return refused(std::string("the ") + entry + " is that already");
  note(before, model);
  was = field;
  field = text;
  return Outcome{true, "", false};
}

Outcome applyTo(Rename& c, Model& model) {
  return setText(model, "name", model.level.name, c.name, c.was, c.before);
}
void undoOf(const Rename& c, Model& model) {
  model.level.name = c.was;
  restore(c.before, model);
}

Outcome applyTo(SetAuthor& c, Model& model) {
  return setText(model, "author", model.level.author, c.author, c.was, c.before);
}
void undoOf(const SetAuthor& c, Model& model) {
  model.level.author = c.was;
  restore(c.before, model);
}

Outcome applyTo(SetClear& c, Model& model) {
  // The clear carries the digest of the level it was made on, so any change to that digest since
  // then refuses it.
  if (c.clear.level != level_file::digestOf(model.level))
    return refused("the clear was made on the level before it changed: play it again");
  // An absent clear equals no clear, so a level without one passes this test.
  if (model.level.verified == c.clear) return refused("the level has that clear already");
  note(c.before, model);
  model.level.verified = c.clear;
  return Outcome{true, "", false};
}
void undoOf(const SetClear& c, Model& model) {
  // The edit changed nothing but `verified`, so restore alone undoes it, bringing back an earlier
  // clear if there was one.
  restore(c.before, model);
}

// -- memory --------------------------------------------------------------------

std::size_t heap(const std::string& text) {
  // A short text lives inside the string itself.
  const auto* inside = reinterpret_cast<const char*>(&text);
  // Asks whether the characters lie within the string object's own bytes. std::less is used
  // because a plain < between pointers into unrelated objects has no specified result.
  const bool local = !std::less<const char*>()(text.data(), inside) &&
                     std::less<const char*>()(text.data(), inside + sizeof(text));
  // The extra byte is the terminator, which capacity() leaves out.
  return local ? 0 : text.capacity() + 1;
}
template <class T>
std::size_t heap(const std::vector<T>& list) {
  // Capacity rather than size, as the spare room is allocated too.
  return list.capacity() * sizeof(T);
}
std::size_t heap(const Restore& before) {
  return before.verified ? heap(before.verified->recording) + heap(before.verified->level) : 0;
}

// std::visit needs an overload for every command type, even those with nothing of their own on the
// heap. What `before` holds is added by bytesOf.
std::size_t heapOf(const PlaceBlock&) {
  return 0;
}
std::size_t heapOf(const PlaceRedBall&) {
  return 0;
}
std::size_t heapOf(const DeleteSelection& c) {
  return heap(c.blocks) + heap(c.redBalls);
}
std::size_t heapOf(const MoveSelection&) {
  return 0;
}
std::size_t heapOf(const MoveObjectTo&) {
  return 0;
}
std::size_t heapOf(const DuplicateSelection&) {
  return 0;
}
std::size_t heapOf(const SetKind& c) {
  return heap(c.was);
}
std::size_t heapOf(const SetGroup& c) {
  return heap(c.was);
}
std::size_t heapOf(const SetSpeed&) {
  return 0;
}
// `from` is a std::array inside the command, so sizeof(Command) covers it.
std::size_t heapOf(const Reorder&) {
  return 0;
}
std::size_t heapOf(const Rename& c) {
  return heap(c.name) + heap(c.was);
}
std::size_t heapOf(const SetAuthor& c) {
  return heap(c.author) + heap(c.was);
}
std::size_t heapOf(const SetClear& c) {
  return heap(c.clear.recording) + heap(c.clear.level);
}

}  // namespace

// The step is fixed when the command is made, so a later change of grid does not alter a redo.
DuplicateSelection duplicateByGrid(const Model& model) {
  return DuplicateSelection{model.snap, model.snap, {}};
}

Outcome apply(Command& command, Model& model) {
  // Takes the command by plain reference because applyTo writes its undo data into it.
  return std::visit([&](auto& c) { return applyTo(c, model); }, command);
}

void undo(const Command& command, Model& model) {
  // Only for a command whose apply succeeded: a refused one may have no saved state to put back.
  std::visit([&](const auto& c) { undoOf(c, model); }, command);
}

std::size_t bytesOf(const Command& command) {
  // sizeof(Command) is the same for all types, being set by the largest one, so the heap part
  // makes the difference.
  return sizeof(Command) + std::visit([](const auto& c) { return heapOf(c) + heap(c.before); }, command);
}

Merged merge(Command& top, const Command& next) {
  // With the types known to be equal, the std::get calls on `next` below cannot throw.
  if (top.index() != next.index()) return Merged::No;
  if (auto* move = std::get_if<MoveSelection>(&top)) {
    const MoveSelection& more = std::get<MoveSelection>(next);
    // A move leaves the selection as it was, so equal saved selections mean the same objects were
    // moved.
    if (more.before.selection != move->before.selection) return Merged::No;
    // Adds the moves made, not those asked: 10 followed by an 8 that was cut to 3 gives 13.
    // `before` stays that of `top`, so undo returns to the start of the drag.
    move->moved = {move->moved.x + more.moved.x, move->moved.y + more.moved.y};
    // A redo makes the whole move at once, which stays in bounds as each part did.
    move->dx = move->moved.x;
    move->dy = move->moved.y;
    return move->moved == LevelPoint{} ? Merged::ToNothing : Merged::Yes;
  }
  if (auto* put = std::get_if<MoveObjectTo>(&top)) {
    const MoveObjectTo& more = std::get<MoveObjectTo>(next);
    if (more.object != put->object) return Merged::No;
    put->at = more.at;
    put->placed = more.placed;
    // `from` is still where the first step began, so going from 100 to 110 and back to 100 gives
    // ToNothing.
    return put->placed == put->from ? Merged::ToNothing : Merged::Yes;
  }
  if (auto* speed = std::get_if<SetSpeed>(&top)) {
    const SetSpeed& more = std::get<SetSpeed>(next);
    if (more.of != speed->of) return Merged::No;
    speed->speed = more.speed;
    // `was` is the speed before the first step, so setting it back to that gives ToNothing.
    return speed->speed == speed->was ? Merged::ToNothing : Merged::Yes;
  }
  // Other edits stay separate undo steps, even two of the same type in a row.
  return Merged::No;
}

}  // namespace editor
