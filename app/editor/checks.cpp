/*
 * Judges a level from its data alone and returns the findings as a list in a fixed order. Each
 * rule turns object references into rectangles or centres, compares them, and appends a line of
 * text with the objects it concerns. The level is only read, and no finding stops the later rules,
 * so one object can turn up in several lines.
 */
#include "app/editor/checks.h"

#include "app/levels/level_file.h"
#include "app/practice/overlay.h"
#include "platform/canvas.h"

namespace editor {

namespace {

// The order here sets the order of the warnings, and which block of an overlapping pair is named
// first.
constexpr ObjectKind kSpecials[] = {ObjectKind::Start, ObjectKind::Relay, ObjectKind::Goal};

const char* nameOf(ObjectKind special) {
  switch (special) {
    case ObjectKind::Start:
      return "the start block";
    case ObjectKind::Relay:
      return "the relay block";
    default:
      return "the goal block";
  }
}

std::string placeText(LevelPoint p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

std::string countText(int count, int most, const char* things) {
  return std::to_string(count) + " of " + std::to_string(most) + " " + things;
}

}  // namespace

std::vector<Finding> check(const Level& level, const ObjectSizes& sizes) {
  std::vector<Finding> out;
  const auto warn = [&](ObjectRef object, std::optional<ObjectRef> other, std::string text) {
    out.push_back({Severity::Warning, object, other, std::move(text)});
  };

  for (const ObjectKind special : kSpecials) {
    const LevelPoint p = positionOf(level, {special, 0});
    if (p.x < 0 || p.x >= platform::kScreenWidth || p.y < 0 || p.y >= platform::kScreenHeight)
      warn({special, 0}, std::nullopt,
           std::string(nameOf(special)) + "'s centre " + placeText(p) + " is off the screen (0 to " +
               std::to_string(platform::kScreenWidth) + " by 0 to " +
               std::to_string(platform::kScreenHeight) + "): the player may never reach it");
  }

  // j starts past i, so each pair is tested once and no block against itself: start-relay,
  // start-goal, relay-goal.
  for (std::size_t i = 0; i < std::size(kSpecials); ++i)
    for (std::size_t j = i + 1; j < std::size(kSpecials); ++j) {
      const ObjectRef a{kSpecials[i], 0}, b{kSpecials[j], 0};
      if (rectOf(level, sizes, a).overlaps(rectOf(level, sizes, b)))
        warn(a, b, std::string(nameOf(kSpecials[i])) + " and " + nameOf(kSpecials[j]) + " overlap");
    }

  const ObjectRef start{ObjectKind::Start, 0}, player{ObjectKind::Player, 0};
  const Rect startRect = rectOf(level, sizes, start), playerRect = rectOf(level, sizes, player);
  for (int i = 0; i < level.blocks.size(); ++i) {
    const ObjectRef block = ObjectRef::block(i);
    // No stage test here, unlike the player's check below: a block of any stage group counts. The
    // text numbers blocks from 1 while the reference keeps the index, so index 0 reads "block 1".
    if (rectOf(level, sizes, block).overlaps(startRect))
      warn(start, block, "the start block is under block " + std::to_string(i + 1) + ", drawn over it");
  }
  for (int i = 0; i < level.blocks.size(); ++i) {
    const ObjectRef block = ObjectRef::block(i);
    // Only blocks shown in stage 1 matter, as that is where the player starts.
    if (shownInStage(level, block, 1) && rectOf(level, sizes, block).overlaps(playerRect))
      warn(player, block, "the player starts inside block " + std::to_string(i + 1));
  }

  out.push_back({Severity::Info, std::nullopt, std::nullopt,
                 countText(level.blocks.size(), kMostLevelBlocks, "blocks") + ", " +
                     countText(level.redBalls.size(), kMostRedBalls, "red balls")});

  // The order of the tests matters: the middle branch means a clear is present but no longer
  // holds, the last that there is none.
  if (level_file::isVerified(level))
    out.push_back({Severity::Info, std::nullopt, std::nullopt,
                   "verified: its author cleared it in " + overlay::clockText(level.verified->passes) + " (" +
                       std::to_string(level.verified->passes) + " passes)"});
  else if (level.verified)
    out.push_back({Severity::Warning, std::nullopt, std::nullopt,
                   "not verified: its author's clear was made on the level before it changed; clear it again "
                   "without practice tools"});
  else
    out.push_back(
        {Severity::Warning, std::nullopt, std::nullopt,
         "not verified: no clear proves the level can be finished; clear it without practice tools"});
  return out;
}

}  // namespace editor
