#include <gtest/gtest.h>

#include "game/game.h"
#include "tests/support/fake_platform.h"

using testing_support::InstalledFake;

namespace {

struct Place {
  int x, y;
  bool hidden;
  const char* file;
};

class Construction : public ::testing::Test {
 protected:
  InstalledFake platform;
};

TEST_F(Construction, BuildsTheLevelInItsStartingState) {
  Game game;
  const Place blocks[14] = {
      {100, 440, false, "usumurashikaku.bmp"}, {200, 440, false, "usumurashikaku.bmp"},
      {300, 440, false, "usumurashikaku.bmp"}, {400, 440, false, "usumurashikaku.bmp"},
      {500, 440, false, "usumurashikaku.bmp"}, {400, 100, true, "usumurashikaku.bmp"},
      {500, 150, true, "usumurashikaku.bmp"},  {160, 440, false, "sikaku,320,60.bmp"},
      {480, 440, false, "sikaku,320,60.bmp"},  {590, 240, true, "sikaku11.bmp"},
      {0, 240, true, "yazirusi,320,25.bmp"},   {320, 240, true, "yazirusi,320,25.bmp"},
      {300, 350, true, "usumurashikaku.bmp"},  {112, 25, true, "sikaku12.bmp"},
  };
  for (int i = 0; i < 14; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(game.blocks[i]->x, blocks[i].x);
    EXPECT_EQ(game.blocks[i]->y, blocks[i].y);
    EXPECT_EQ(game.blocks[i]->hidden, blocks[i].hidden);
    EXPECT_EQ(platform.fake.fileOf(game.blocks[i]->image), blocks[i].file);
  }
  const Place specials[3] = {
      {50, 370, false, "sikaku8.bmp"}, {50, 87, true, "sikaku8.bmp"}, {590, 320, true, "kishikaku.bmp"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(game.specials[i]->x, specials[i].x);
    EXPECT_EQ(game.specials[i]->y, specials[i].y);
    EXPECT_EQ(game.specials[i]->hidden, specials[i].hidden);
    EXPECT_EQ(platform.fake.fileOf(game.specials[i]->image), specials[i].file);
  }

  int visible = 0;
  for (const Block* b : game.blocks) visible += b->hidden ? 0 : 1;
  for (const Block* b : game.specials) visible += b->hidden ? 0 : 1;
  EXPECT_EQ(visible, 8);

  EXPECT_EQ(game.player->x, 200);
  EXPECT_EQ(game.player->y, 300);
  EXPECT_FALSE(game.player->onGround);
  EXPECT_FALSE(game.player->finished);
  EXPECT_EQ(game.player->jumpTimer, 0);
  EXPECT_EQ(game.player->fallSpeed, 0.0);
  EXPECT_EQ(game.cursor->charge, 100);
  EXPECT_EQ(game.cursor->chargeBar, 100);
  for (const GreenBlock& g : game.cursor->greens) EXPECT_FALSE(g.active);
}

TEST_F(Construction, PlacesTheBallsInactiveWithSpeedFive) {
  Game game;
  EXPECT_EQ(game.balls[0]->x, 80);
  EXPECT_EQ(game.balls[0]->y, 300);
  EXPECT_EQ(platform.fake.fileOf(game.balls[0]->image), "aoball.bmp");
  // Red ball j: x = ((j mod 10) + 1) * 50, y = 30 * (j - 1); 10 and 20 stand at x = 50.
  const int expected[][3] = {{1, 100, 0},    {2, 150, 30},   {9, 500, 240}, {10, 50, 270},
                             {11, 100, 300}, {17, 400, 480}, {20, 50, 570}};
  for (const auto& [j, x, y] : expected) {
    SCOPED_TRACE(j);
    EXPECT_EQ(game.balls[j]->x, x);
    EXPECT_EQ(game.balls[j]->y, y);
    EXPECT_EQ(platform.fake.fileOf(game.balls[j]->image), "akaball.bmp");
  }
  for (const Ball* b : game.balls) {
    EXPECT_TRUE(b->inactive);
    EXPECT_EQ(b->vx, 5);
    EXPECT_EQ(b->vy, 5);
  }
}

TEST_F(Construction, MakesFortyOneLoadsInOrderAndAsksEachSizeAtOnce) {
  Game game;
  EXPECT_EQ(platform.fake.loads, 41);
  const auto loads = platform.fake.only("load");
  ASSERT_EQ(loads.size(), 41u);
  EXPECT_EQ(loads[0].text, "画像/sirosikaku.bmp");
  EXPECT_EQ(loads[1].text, "画像/sikaku4.bmp");
  EXPECT_EQ(loads[2].text, "画像/tama.bmp");
  EXPECT_EQ(loads[3].text, "画像/aoball.bmp");
  for (int j = 4; j < 24; ++j) EXPECT_EQ(loads[j].text, "画像/akaball.bmp");
  EXPECT_EQ(loads[24].text, "画像/usumurashikaku.bmp");
  EXPECT_EQ(loads[31].text, "画像/sikaku,320,60.bmp");
  EXPECT_EQ(loads[37].text, "画像/sikaku12.bmp");
  EXPECT_EQ(loads[38].text, "画像/sikaku8.bmp");
  EXPECT_EQ(loads[39].text, "画像/sikaku8.bmp");
  EXPECT_EQ(loads[40].text, "画像/kishikaku.bmp");
  // The green blocks share one handle.
  for (const GreenBlock& g : game.cursor->greens) EXPECT_EQ(g.image, game.cursor->greens[0].image);
}

TEST_F(Construction, TakesEverySizeFromTheImages) {
  // Sizes that differ per file show which image each size value comes from.
  auto& sizes = platform.fake.sizes;
  sizes["tama.bmp"] = {31, 33};
  sizes["aoball.bmp"] = {13, 11};
  sizes["akaball.bmp"] = {20, 22};
  sizes["sikaku4.bmp"] = {41, 9};
  sizes["sirosikaku.bmp"] = {43, 7};
  sizes["sikaku8.bmp"] = {37, 39};
  sizes["kishikaku.bmp"] = {50, 52};
  Game game;
  EXPECT_EQ(game.playerW, 31);
  EXPECT_EQ(game.playerH, 33);
  EXPECT_EQ(game.ballW, 13);  // red balls collide with the blue ball's size
  EXPECT_EQ(game.ballH, 11);
  EXPECT_EQ(game.balls[5]->width, 20);
  EXPECT_EQ(game.greenW, 41);
  EXPECT_EQ(game.greenH, 9);
  EXPECT_EQ(game.cursor->width, 43);
  EXPECT_EQ(game.cursor->height, 7);
  EXPECT_EQ(game.specialW, 37);  // all three specials collide with the start block's size
  EXPECT_EQ(game.specialH, 39);
  EXPECT_EQ(game.goalBlock()->width, 50);
  // Working values start at zero.
  EXPECT_EQ(game.ballX, 0);
  EXPECT_EQ(game.greenX, 0);
  EXPECT_EQ(game.playerY, 0);
  EXPECT_EQ(game.blockH, 0);
}

TEST_F(Construction, AMissingImageLeavesSizesAtZero) {
  platform.fake.sizes.erase("tama.bmp");
  Game game;
  EXPECT_EQ(game.player->image, -1);
  EXPECT_EQ(game.playerW, 0);
  EXPECT_EQ(game.playerH, 0);
}

}  // namespace
