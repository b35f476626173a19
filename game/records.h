#pragma once
// The plain records of one play-through. Positions are image centres in screen
// pixels; sizes are the sizes of the images the objects were built from, and
// image is the handle they are drawn with.

#include <array>

struct Player {
  int x = 0, y = 0;
  int width = 0, height = 0;
  int image = -1;
  bool onGround = false;
  bool finished = false;
  int jumpTimer = 0;
  double fallSpeed = 0.0;  // pixels per tick, downward positive

  bool operator==(const Player&) const = default;
};

struct Ball {
  int x = 0, y = 0;
  int vx = 0, vy = 0;
  int width = 0, height = 0;  // own image size: moving and drawing only
  bool inactive = false;
  int image = -1;

  bool operator==(const Ball&) const = default;
};

struct Block {
  int x = 0, y = 0;
  int width = 0, height = 0;
  int image = -1;
  bool hidden = false;

  bool operator==(const Block&) const = default;
};

struct GreenBlock {
  bool active = false;
  int x = 0, y = 0;
  int image = -1;
  int width = 0, height = 0;

  bool operator==(const GreenBlock&) const = default;
};

constexpr int kGreenBlockCount = 5;

struct Cursor {
  int x = 0, y = 0;
  int width = 0, height = 0;
  int image = -1;
  std::array<GreenBlock, kGreenBlockCount> greens{};
  int charge = 0;
  int chargeBar = 0;

  bool operator==(const Cursor&) const = default;
};
