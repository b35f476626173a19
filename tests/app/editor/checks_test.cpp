// What the editor says of a level before it is shared, each finding with the
// object it is about: a table of small levels.

#include "app/editor/checks.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/app/editor/fixture.h"

namespace {

using editor::ObjectKind;
using editor::ObjectRef;
using editor::Severity;
using editor_fixture::single;

struct Expected {
  Severity severity;
  // Both are compared for equality below, so an empty one is a demand too: the finding must name
  // no object there.
  std::optional<ObjectRef> object, other;
  const char* text;  // a part of the line
};

const Expected kCounts{Severity::Info, std::nullopt, std::nullopt, "3 of 64 blocks, 2 of 40 red balls"};
const Expected kChanged{Severity::Warning, std::nullopt, std::nullopt,
                        "not verified: its author's clear was made on the level before it changed"};

TEST(EditorChecks, EachFindingNamesTheObjectItIsAbout) {
  const ObjectRef start = single(ObjectKind::Start), relay = single(ObjectKind::Relay);
  const ObjectRef goal = single(ObjectKind::Goal), player = single(ObjectKind::Player);
  const struct {
    const char* name;
    // Changes the level directly and not through a command, so the clear stays attached with the
    // digest of the level before. That is why kChanged follows in the rows that only move
    // something.
    std::function<void(Level&)> change;
    std::vector<Expected> found;
  } cases[] = {
      {"the small level as it is",
       [](Level&) {},
       {kCounts,
        {Severity::Info, std::nullopt, std::nullopt,
         "verified: its author cleared it in 0:07.50 (450 passes)"}}},
      {"special blocks whose centres are off the screen",
       [](Level& l) {
         // Coordinates on the screen run from 0 to 639 and from 0 to 479, so 480 and 640 are the
         // first values past it and -1 the last before it.
         l.start = {100, 480};
         l.relay = {-1, 50};
         l.goal = {640, 100};
       },
       {{Severity::Warning, start, std::nullopt, "the start block's centre (100, 480) is off the screen"},
        {Severity::Warning, relay, std::nullopt, "the relay block's centre (-1, 50) is off the screen"},
        {Severity::Warning, goal, std::nullopt, "the goal block's centre (640, 100) is off the screen"},
        kCounts,
        kChanged}},
      {"on the screen's last pixels",
       [](Level& l) {
         // Only the centre counts: most of the goal's picture hangs over the corner here, and
         // nothing is said of it.
         l.goal = {639, 479};
       },
       {kCounts, kChanged}},
      {"two special blocks overlapping",
       [](Level& l) {
         // 19 right of and 19 below the goal's centre at (320, 60), near enough for the two to
         // overlap.
         l.relay = {339, 79};
       },
       {{Severity::Warning, relay, goal, "the relay block and the goal block overlap"}, kCounts, kChanged}},
      {"the start block under the first block",
       [](Level& l) {
         l.start = {100, 430};
       },
       {{Severity::Warning, start, ObjectRef::block(0), "the start block is under block 1"},
        kCounts,
        kChanged}},
      {"the start block beside it, touching",
       [](Level& l) {
         // Block 0 has its centre at (100, 440), 40 to the right: edges that only meet are no
         // overlap.
         l.start = {60, 420};
       },
       {kCounts, kChanged}},
      {"the player inside a block shown at the start",
       [](Level& l) {
         l.player = {320, 435};
       },
       {{Severity::Warning, player, ObjectRef::block(1), "the player starts inside block 2"},
        kCounts,
        kChanged}},
      {"the player inside a block of stage 2 only",
       [](Level& l) {
         // Exactly the centre of block 2, which is not there in stage 1, where the player starts.
         l.player = {500, 250};
       },
       {kCounts, kChanged}},
      {"no clear",
       [](Level& l) { l.verified.reset(); },
       {kCounts,
        {Severity::Warning, std::nullopt, std::nullopt,
         "not verified: no clear proves the level can be finished"}}},
      {"as full as a level may be",
       [](Level& l) {
         // The added blocks all lie on one point, and blocks overlapping each other give no
         // finding.
         while (l.blocks.size() < kMostLevelBlocks)
           l.blocks.push({BlockKind::Pale, 600, 300, StageGroup::Two});
         while (l.redBalls.size() < kMostRedBalls) l.redBalls.push({10, 10});
         // Taken after the filling, so that the digest covers the added blocks and balls; taken
         // earlier, the row would end in kChanged.
         l.verified->level = level_file::digestOf(l);
       },
       {{Severity::Info, std::nullopt, std::nullopt, "64 of 64 blocks, 40 of 40 red balls"},
        {Severity::Info, std::nullopt, std::nullopt, "verified"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Level level = editor_fixture::small();
    c.change(level);
    const std::vector<editor::Finding> found = editor::check(level, editor_fixture::sizes());
    // Stops the row here when the counts differ, because the loop indexes both lists with the same
    // i. The order of the findings is checked along with them.
    ASSERT_EQ(found.size(), c.found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      SCOPED_TRACE(found[i].text);
      EXPECT_EQ(found[i].severity, c.found[i].severity);
      EXPECT_EQ(found[i].object, c.found[i].object);
      EXPECT_EQ(found[i].other, c.found[i].other);
      // "not verified" contains "verified" as well, so in the last row it is the severity that
      // tells the two apart.
      EXPECT_NE(found[i].text.find(c.found[i].text), std::string::npos);
    }
  }
}

}  // namespace
