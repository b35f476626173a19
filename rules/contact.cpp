/*
 * Sorts how the player meets a box into one case, then moves the player to suit. The sorting works
 * on a position handed in, while the correction writes the live player, so a caller can judge many
 * boxes from one unchanged copy.
 */
#include "rules/contact.h"

#include "game/records.h"

namespace rules {

Contact contact(const Box& box, int playerX, int playerY, int playerW, int playerH) {
  const int top = box.y - box.height / 2, bottom = box.y + box.height / 2;
  const int left = box.x - box.width / 2, right = box.x + box.width / 2;
  const int playerTop = playerY - playerH / 2, playerBottom = playerY + playerH / 2;
  const int playerLeft = playerX - playerW / 2, playerRight = playerX + playerW / 2;
  const bool centreXInside = left < playerX && playerX < right;
  const bool centreYInside = top < playerY && playerY < bottom;

  if (top < playerBottom && playerBottom < bottom && centreXInside) return Contact::Landing;
  if (top < playerTop && playerTop < bottom && centreXInside) return Contact::Head;
  if (centreYInside && box.x - box.width < playerRight && playerRight < right) return Contact::FromLeft;
  if (centreYInside && left < playerLeft && playerLeft < right) return Contact::FromRight;
  return Contact::None;
}

void settle(Player& player, Contact contact, const Box& box, int playerW, int playerH) {
  switch (contact) {
    case Contact::Landing:
      // The extra pixel keeps the strict landing test true for a player at rest: with box y 100,
      // height 20 and player height 30, y becomes 76 and the bottom edge 91, just inside the top
      // edge at 90.
      player.y = box.y - box.height / 2 - playerH / 2 + 1;
      player.onGround = true;
      break;
    case Contact::Head:
      player.y = box.y + box.height / 2 + playerH / 2 - 1;
      break;
    case Contact::FromLeft:
      player.x = box.x - box.width / 2 - playerW / 2;
      break;
    case Contact::FromRight:
      player.x = box.x + box.width / 2 + playerW / 2;
      break;
    case Contact::None:
      player.onGround = false;
      break;
  }
}

}  // namespace rules
