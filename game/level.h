#pragma once
// How many of each object a game holds room for, and the names of the
// objects every level has. Which rule a level block follows is its kind,
// never its place in the list.

#include "game/level_data.h"

constexpr int kBlueBall = 0;      // balls[0]; the red balls follow it
constexpr int kFirstRedBall = 1;  // the red balls run to the last ball
constexpr int kMostBalls = 1 + kMostRedBalls;

constexpr int kSpecialCount = 3;
enum Special : int { kStart, kRelay, kGoal };

// The original level's blocks by their place in it, for what looks at that
// level's blocks one by one (its tests; no rule does).
namespace original_blocks {
constexpr int kBlockCount = 14;
constexpr int kRedBallCount = 20;
constexpr int kBallCount = 1 + kRedBallCount;
// The bottom row of small blocks, which stage 2 takes away.
constexpr int kFirstBottomBlock = 0;
constexpr int kLastBottomBlock = 4;
// The blocks that stage 2 shows and standing on the light-blue block brings
// back: the upper blocks, the two floor slabs among them.
constexpr int kFirstUpperBlock = 5;
constexpr int kLastUpperBlock = 13;
// The last small block of the pale ones the blue ball breaks; the floor slabs after it stay.
constexpr int kLastBreakableSmallBlock = 6;
constexpr int kLeftFloorSlab = 7;  // the floor slabs: never broken
constexpr int kRightFloorSlab = 8;
constexpr int kLightBlueBlock = 9;  // restores the upper blocks; the blue ball passes through it
constexpr int kLeftArrowBar = 10;   // the arrow bars can be dropped through from above
constexpr int kRightArrowBar = 11;
constexpr int kLowPaleBlock = 12;  // breakable
constexpr int kGreyBlock = 13;     // breakable; a landing on it puts the player below it
}  // namespace original_blocks
