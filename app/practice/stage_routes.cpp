/*
 * Expands the route's script text into one input per pass. A script line stands for a number of
 * equal passes, so the lines before the stage 2 remark, which add up to 151, become entries 0 to
 * 150. The work is done on the first call to inputs, and later calls hand out the same vector.
 */
#include "app/practice/stage_routes.h"

#include <string>

#include "app/scripts/script.h"

namespace stage_routes {

// Kept the same as the beginning of tests/replays/clear.txt (a test checks).
const std::string_view kScript =
    R"(# A whole play-through: title, Enter, the three stages, the goal, the title again.
# passes keys mouse-x mouse-y buttons
5   -      320 240 0
1   enter  320 240 0
# Stage 1: fall onto the floor, step left, drop a green foothold beside the
# start block and climb onto the block from above.
45  -      320 240 0
10  a      320 240 0
15  -      200 330 0
5   -      120 375 1
10  -      120 375 0
3   w+a    120 375 0
16  a      120 375 0
15  -      120 375 0
3   w      120 375 0
5   -      120 375 0
18  a      120 375 0
# Stage 2 (pass 150): walk right along the floor, dropping a foothold on the way.
8   -      120 375 0
20  d      120 375 0
6   d      470 374 1
96  d      470 374 0
# Two footholds up to the light-blue block on the right.
3   w+d    470 374 0
9   d      470 374 0
4   -      470 374 0
4   -      515 314 1
3   w+d    515 314 0
11  d      515 314 0
2   -      515 314 0
3   w+d    515 314 0
18  d      515 314 0
# Wait on the light-blue block for the gauge, clear the old footholds.
60  -      515 314 0
3   q      515 314 0
# A foothold above it, then the two pale blocks up to the left.
4   -      600 180 1
1   w      600 180 0
2   w+d    600 180 0
5   d      600 180 0
10  -      600 180 0
3   w+a    600 180 0
13  a      600 180 0
4   -      600 180 0
10  a      600 180 0
3   w+a    600 180 0
21  a      600 180 0
# Two footholds to the left, then across under the grey block onto the relay block.
24  -      600 180 0
4   -      260 110 1
20  a      260 110 0
3   w+a    260 110 0
28  a      260 110 0
45  -      260 110 0
4   -      150 120 1
5   a      150 120 0
3   w+a    150 120 0
41  a      150 120 0
3   w+a    150 120 0
18  a      150 120 0
)";

const std::vector<platform::PassInput>& inputs() {
  // A static local is initialised once, even if several threads call at the same time, and lives
  // until the program ends, so callers may keep the reference.
  static const std::vector<platform::PassInput> expanded = [] {
    std::vector<script::Line> lines;
    std::string error;
    std::vector<platform::PassInput> passes;
    // A script that does not parse gives an empty route, never a partial one, and the error text
    // is dropped; a caller can tell only by the size.
    if (!script::parse(kScript, "the stage route", lines, error)) return passes;
    for (const script::Line& line : lines)
      passes.insert(passes.end(), static_cast<std::size_t>(line.passes), line.input);
    return passes;
  }();
  return expanded;
}

}  // namespace stage_routes
