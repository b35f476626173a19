#pragma once
// One play-through: every object on the screen, the collision sizes, and the
// working values the collision passes leave behind for each other.

#include "game/records.h"

struct Game {
  Cursor* cursor = nullptr;
  Ball* balls[21] = {};  // balls[0] blue, balls[1..20] red
  Block* blocks[14] = {};
  Player* player = nullptr;
  Block* specials[3] = {};  // start, relay, goal

  // Working values: whatever the last pass that handled such an object left.
  int ballX = 0, ballY = 0;
  int blockX = 0, blockY = 0;
  int greenX = 0, greenY = 0;
  int playerX = 0, playerY = 0;
  int specialX = 0, specialY = 0;
  // Size values, fixed at construction.
  int ballW = 0, ballH = 0;
  int blockH = 0, blockW = 0;  // working values, height first
  int greenW = 0, greenH = 0;
  int playerW = 0, playerH = 0;
  int specialW = 0, specialH = 0;

  Game();
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Block* startBlock() const { return specials[0]; }
  Block* relayBlock() const { return specials[1]; }
  Block* goalBlock() const { return specials[2]; }

  // One frame of play; true when play has ended.
  bool tick();
  void drawHelp();

  void collideBlueBallWithBlocks();
  void collideBallsWithGreens();
  void collidePlayerWithBlocks();
  void collidePlayerWithGreens();
  void collideBallsWithSpecials();
  void collidePlayerWithSpecials();
};
