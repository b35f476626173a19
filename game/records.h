#pragma once
// The plain records of one play-through. Positions are image centres in screen
// pixels; sizes are the sizes of the images the objects were built from.

struct Player {
  int x = 0, y = 0;
  int width = 0, height = 0;
  int image = 0;
  bool onGround = false;
  bool finished = false;
  int jumpTimer = 0;
  double fallSpeed = 0.0;  // pixels per tick, downward positive

  Player();
  void move();
};

struct Ball {
  int x = 0, y = 0;
  int vx = 0, vy = 0;
  int width = 0, height = 0;  // own image size: moving and drawing only
  bool inactive = false;
  int image = 0;
};

struct Block {
  int x = 0, y = 0;
  int width = 0, height = 0;
  int image = 0;
  bool hidden = false;
};

struct GreenBlock {
  bool active = false;
  int x = 0, y = 0;
  int image = 0;
  int width = 0, height = 0;
};

struct Cursor {
  int x = 0, y = 0;
  int width = 0, height = 0;
  int image = 0;
  GreenBlock greens[5];
  int charge = 0;
  int chargeBar = 0;

  Cursor();
  void update();
  void draw();
  void placeGreenBlock();
};
