#pragma once
// The fixed level: how many of each object there are, and the names of the
// ones that have rules of their own. Every pass uses these names, never the
// bare indices.

constexpr int kBallCount = 21;
constexpr int kBlueBall = 0;      // balls[0]; balls[1..20] are red
constexpr int kFirstRedBall = 1;  // the red balls run to the last ball

constexpr int kBlockCount = 14;
// The bottom row of small blocks, which stage 2 takes away.
constexpr int kFirstBottomBlock = 0;
constexpr int kLastBottomBlock = 4;
// The blocks that stage 2 shows and standing on the light-blue block brings
// back: the upper blocks, the two floor slabs among them.
constexpr int kFirstUpperBlock = 5;
constexpr int kLastUpperBlock = 13;
// The last small block the blue ball can break by index; the floor slabs
// after it stay.
constexpr int kLastBreakableSmallBlock = 6;
constexpr int kLeftFloorSlab = 7;  // the floor slabs: never broken
constexpr int kRightFloorSlab = 8;
constexpr int kLightBlueBlock = 9;  // restores the upper blocks; the blue ball passes through it
constexpr int kLeftArrowBar = 10;   // the arrow bars can be dropped through from above
constexpr int kRightArrowBar = 11;
constexpr int kLowPaleBlock = 12;  // breakable
constexpr int kGreyBlock = 13;     // breakable; a landing on it puts the player below it

constexpr int kSpecialCount = 3;
enum Special : int { kStart, kRelay, kGoal };
