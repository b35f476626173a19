/*
 * Checks the state makeGame leaves behind, before any pass is played. The tests build their own
 * Game from an image table, so they share nothing and can run in any order. Two kinds of table are
 * used: testImages, whose handles fileOf turns back into file names, shows what stands where,
 * while distinctImages shows which table entry a record copied its handle and size from. Expected
 * rows are matched to the game's arrays by index alone, so a change to the order of the level's
 * objects must be made here too.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "tests/support/sim.h"

using testing_support::fileOf;
using testing_support::testImages;

namespace {

using namespace original_blocks;  // the original level's blocks by their place

// One expected row, used for blocks and specials alike. The file is compared with what fileOf
// gives for the record's handle, so it must be spelled exactly as the image's name.
struct Place {
  int x, y;
  bool hidden;
  const char* file;
};

TEST(Construction, BuildsTheLevelInItsStartingState) {
  const Game game = makeGame(testImages());
  // Row i describes game.blocks[i]. A row too many does not compile, but a missing one is filled
  // with zeros and a null file, so a larger kBlockCount needs new rows here.
  const Place blocks[kBlockCount] = {
      {100, 440, false, "usumurashikaku.bmp"}, {200, 440, false, "usumurashikaku.bmp"},
      {300, 440, false, "usumurashikaku.bmp"}, {400, 440, false, "usumurashikaku.bmp"},
      {500, 440, false, "usumurashikaku.bmp"}, {400, 100, true, "usumurashikaku.bmp"},
      {500, 150, true, "usumurashikaku.bmp"},  {160, 440, false, "sikaku,320,60.bmp"},
      {480, 440, false, "sikaku,320,60.bmp"},  {590, 240, true, "sikaku11.bmp"},
      {0, 240, true, "yazirusi,320,25.bmp"},   {320, 240, true, "yazirusi,320,25.bmp"},
      {300, 350, true, "usumurashikaku.bmp"},  {112, 25, true, "sikaku12.bmp"},
  };
  for (int i = 0; i < kBlockCount; ++i) {
    // The expectations don't stop the loop, so one run reports all the wrong blocks; the trace
    // says which index a failure belongs to.
    SCOPED_TRACE("block " + std::to_string(i));
    EXPECT_EQ(game.blocks[i].x, blocks[i].x);
    EXPECT_EQ(game.blocks[i].y, blocks[i].y);
    EXPECT_EQ(game.blocks[i].hidden, blocks[i].hidden);
    EXPECT_EQ(fileOf(game.blocks[i].image), blocks[i].file);
  }
  const Place specials[kSpecialCount] = {
      {50, 370, false, "sikaku8.bmp"}, {50, 87, true, "sikaku8.bmp"}, {590, 320, true, "kishikaku.bmp"}};
  for (int i = 0; i < kSpecialCount; ++i) {
    SCOPED_TRACE("special " + std::to_string(i));
    EXPECT_EQ(game.specials[i].x, specials[i].x);
    EXPECT_EQ(game.specials[i].y, specials[i].y);
    EXPECT_EQ(game.specials[i].hidden, specials[i].hidden);
    EXPECT_EQ(fileOf(game.specials[i].image), specials[i].file);
  }

  // Counted from the game itself rather than the rows above: blocks 0 to 4, 7 and 8 make seven,
  // and special 0 is the eighth.
  int visible = 0;
  for (const Block& b : game.blocks) visible += b.hidden ? 0 : 1;
  for (const Block& b : game.specials) visible += b.hidden ? 0 : 1;
  EXPECT_EQ(visible, 8);

  EXPECT_EQ(game.player.x, 200);
  EXPECT_EQ(game.player.y, 300);
  EXPECT_FALSE(game.player.onGround);
  EXPECT_FALSE(game.player.finished);
  EXPECT_EQ(game.player.jumpTimer, 0);
  EXPECT_EQ(game.player.fallSpeed, 0.0);
  EXPECT_EQ(game.cursor.x, 0);
  EXPECT_EQ(game.cursor.y, 0);
  EXPECT_EQ(game.cursor.charge, 100);
  EXPECT_EQ(game.cursor.chargeBar, 100);
  for (const GreenBlock& g : game.cursor.greens) {
    EXPECT_FALSE(g.active);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
  }
  // The working values start at zero.
  EXPECT_TRUE(game.work == Work{});
}

TEST(Construction, PlacesTheBallsInactiveWithSpeedFive) {
  const Game game = makeGame(testImages());
  EXPECT_EQ(game.balls[kBlueBall].x, 80);
  EXPECT_EQ(game.balls[kBlueBall].y, 300);
  EXPECT_EQ(fileOf(game.balls[kBlueBall].image), "aoball.bmp");
  // Red ball j: x = ((j mod 10) + 1) * 50, y = 30 * (j - 1); 10 and 20 stand at x = 50.
  const int expected[][3] = {{1, 100, 0},    {2, 150, 30},   {9, 500, 240}, {10, 50, 270},
                             {11, 100, 300}, {17, 400, 480}, {20, 50, 570}};
  // The rows sit on both sides of the wrap in x. Ball 9 is at (9 + 1) * 50 = 500, ball 10 falls
  // back to (0 + 1) * 50 = 50, while y runs on from 240 to 270 without wrapping.
  for (const auto& [j, x, y] : expected) {
    SCOPED_TRACE(j);
    EXPECT_EQ(game.balls[j].x, x);
    EXPECT_EQ(game.balls[j].y, y);
  }
  for (int j = kFirstRedBall; j < kBallCount; ++j) EXPECT_EQ(fileOf(game.balls[j].image), "akaball.bmp") << j;
  // Takes in the blue ball as well as the red ones.
  for (const Ball& b : game.balls) {
    EXPECT_TRUE(b.inactive);
    EXPECT_EQ(b.vx, 5);
    EXPECT_EQ(b.vy, 5);
  }
}

// A table in which every entry has its own handle and its own size, none of
// them equal to the entry's index, so each record shows which entry it took.
images::Table distinctImages() {
  images::Table table;
  // All three formulas rise with id, so no two entries share a handle, a width or a height. Entry
  // 0 is 100, 21, 9 and entry 1 is 103, 23, 14.
  for (int id = 0; id < images::kCount; ++id)
    table[id] = platform::Bitmap{100 + 3 * id, 21 + 2 * id, 9 + 5 * id};
  return table;
}

// Takes plain ints because cursor, player, balls and blocks are different types. A failure is
// reported at these lines, not at the caller's, so callers set a SCOPED_TRACE first.
void expectFrom(const images::Table& table, images::Id id, int image, int width, int height) {
  EXPECT_EQ(image, table[id].handle);
  EXPECT_EQ(width, table[id].width);
  EXPECT_EQ(height, table[id].height);
}

TEST(Construction, EveryRecordTakesHandleAndSizeFromItsOwnTableEntry) {
  const images::Table table = distinctImages();
  const Game game = makeGame(table);

  {
    SCOPED_TRACE("cursor");
    expectFrom(table, images::kCursor, game.cursor.image, game.cursor.width, game.cursor.height);
  }
  // All five footholds share the one green image.
  for (int k = 0; k < kGreenBlockCount; ++k) {
    SCOPED_TRACE("green " + std::to_string(k));
    const GreenBlock& g = game.cursor.greens[k];
    expectFrom(table, images::kGreen, g.image, g.width, g.height);
  }
  {
    SCOPED_TRACE("player");
    expectFrom(table, images::kPlayer, game.player.image, game.player.width, game.player.height);
  }
  for (int j = 0; j < kBallCount; ++j) {
    SCOPED_TRACE("ball " + std::to_string(j));
    const Ball& b = game.balls[j];
    // The first kBlueBall is an index into game.balls, images::kBlueBall an entry of the table.
    // The using directive for images comes only after this loop, since before it the bare name
    // would be ambiguous.
    expectFrom(table, j == kBlueBall ? images::kBlueBall : images::kRedBall, b.image, b.width, b.height);
  }
  using namespace images;
  const Id blockImages[kBlockCount] = {kPaleBlock, kPaleBlock, kPaleBlock, kPaleBlock, kPaleBlock,
                                       kPaleBlock, kPaleBlock, kFloor,     kFloor,     kLightBlue,
                                       kArrowBar,  kArrowBar,  kPaleBlock, kGrey};
  for (int i = 0; i < kBlockCount; ++i) {
    SCOPED_TRACE("block " + std::to_string(i));
    const Block& b = game.blocks[i];
    expectFrom(table, blockImages[i], b.image, b.width, b.height);
  }
  // The two red entries are followed by a yellow one, so a loop giving all specials the same image
  // would fail at index 2.
  const Id specialImages[kSpecialCount] = {kRed, kRed, kYellow};
  for (int i = 0; i < kSpecialCount; ++i) {
    SCOPED_TRACE("special " + std::to_string(i));
    const Block& b = game.specials[i];
    expectFrom(table, specialImages[i], b.image, b.width, b.height);
  }
}

TEST(Construction, CollisionSizesComeFromTheFirstOfEachKind) {
  // Distinct sizes matter here: if the blue and red balls were equally large, taking the size from
  // the wrong one would go unnoticed.
  const images::Table table = distinctImages();
  const Game game = makeGame(table);
  EXPECT_EQ(game.sizes.playerW, table[images::kPlayer].width);
  EXPECT_EQ(game.sizes.playerH, table[images::kPlayer].height);
  // The red balls collide with the blue ball's size.
  EXPECT_EQ(game.sizes.ballW, table[images::kBlueBall].width);
  EXPECT_EQ(game.sizes.ballH, table[images::kBlueBall].height);
  EXPECT_EQ(game.sizes.greenW, table[images::kGreen].width);
  EXPECT_EQ(game.sizes.greenH, table[images::kGreen].height);
  // All three specials collide with the start block's size, the goal too.
  EXPECT_EQ(game.sizes.specialW, table[images::kRed].width);
  EXPECT_EQ(game.sizes.specialH, table[images::kRed].height);
  // Guards the check above: the goal's own image has another width, so the shared size cannot have
  // come from it.
  EXPECT_NE(game.sizes.specialW, game.special(kGoal).width);
  EXPECT_TRUE(game.work == Work{});
}

// An image that did not load leaves an empty entry: no handle, no size.
TEST(Construction, AnEmptyEntryLeavesSizesAtZero) {
  images::Table table = testImages();
  table[images::kPlayer] = platform::Bitmap{};
  const Game game = makeGame(table);
  // The handle for no image is -1, not 0, while the sizes are 0. Construction still completes, and
  // the zero size reaches both the player record and the collision sizes.
  EXPECT_EQ(game.player.image, -1);
  EXPECT_EQ(game.player.width, 0);
  EXPECT_EQ(game.sizes.playerW, 0);
  EXPECT_EQ(game.sizes.playerH, 0);
}

}  // namespace
