// Ten thousand play-throughs in a row keep memory flat.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "app/loop/main_loop.h"
#include "app/scripts/script.h"
#include "game/game.h"
#include "tests/support/headless_loop.h"

namespace {

long residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

TEST(Memory, TenThousandPlayThroughsKeepMemoryFlat) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's quarantine makes resident memory meaningless here";
#endif
  // Enter and Escape held: a title pass builds a Game, the next tick ends it.
  script::Playback input(
      std::vector<script::Line>{{20000, {platform::kBitEnter | platform::kBitEscape, 0, 0, 0}}});
  testing_support::HeadlessLoop run(input);
  ASSERT_TRUE(run.started()) << run.error();

  int games = 0;
  long after1000 = 0;
  while (run.loop().runPass()) {
    if (run.loop().mode() == Mode::Title) ++games;  // play just ended
    if (games == 1000 && after1000 == 0) after1000 = residentBytes();
  }
  const long after10000 = residentBytes();

  EXPECT_EQ(games, 10000);
  EXPECT_LE(after10000 - after1000, 1 << 20) << "grew from " << after1000 << " to " << after10000 << " bytes";
}

}  // namespace
