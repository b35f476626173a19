#pragma once
// The five cases by which the player meets a box (a green block, a special
// block, or the ball box of the player-against-blocks pass), taken in this
// order, the first that holds:
//   Landing:   the box holds the player's bottom edge and its centre x;
//   Head:      the box holds the player's top edge and its centre x;
//   FromLeft:  the box holds the player's centre y and its right edge, with
//              the lower bound one whole box width left of the centre;
//   FromRight: the box holds the player's centre y and its left edge;
//   None.
// Every bound is strict, and all halves truncate toward zero.

struct Player;

namespace rules {

struct Box {
  int x, y, width, height;  // centre and size
};

enum class Contact { Landing, Head, FromLeft, FromRight, None };

Contact contact(const Box& box, int playerX, int playerY, int playerW, int playerH);

// The corrections that go with each case, written to the live player:
// stood on the box or put below it with a one-pixel overlap, or moved sideways
// until the edges meet; Landing sets onGround, None clears it.
void settle(Player& player, Contact contact, const Box& box, int playerW, int playerH);

}  // namespace rules
