#include <cstdlib>

#include "game/game.h"
#include "rules/collisions.h"
#include "rules/contact.h"
#include "rules/stages.h"

namespace {
constexpr int kNearMargin = 2;
}  // namespace

void openStage2(Game& game) {
  // Stage 1's blocks go; those of stage 2, and of both, are shown.
  for (Block& block : game.blocks) block.hidden = block.stages == StageGroup::One;
  game.special(kRelay).hidden = false;
  game.blueBall().inactive = false;
}

void openStage3(Game& game) {
  game.special(kGoal).hidden = false;
  game.special(kStart).hidden = true;
  for (Block& block : game.blocks) block.hidden = true;
  // A second landing on the relay block leaves the red balls as they are.
  if (game.balls.size() > kFirstRedBall && game.balls[kFirstRedBall].inactive) {
    for (int j = kFirstRedBall; j < game.balls.size(); ++j) {
      game.balls[j].inactive = false;
      game.balls[j].vx = game.redWake.vx;
      game.balls[j].vy = game.redWake.vy;
    }
  }
  game.blueBall().inactive = true;
}

// The special blocks are solid like level blocks, and landing on one moves the
// game on a stage. Each block's hidden flag is read at its turn, so a block an
// earlier landing showed is examined later in the same pass.
void collidePlayerWithSpecials(Game& game) {
  Work& w = game.work;
  const Sizes& s = game.sizes;
  const int playerTop = w.playerY - s.playerH / 2;

  for (int i = 0; i < kSpecialCount; ++i) {
    const Block& special = game.specials[i];
    if (special.hidden) continue;
    w.specialX = special.x;
    w.specialY = special.y;

    if (std::abs(w.specialY - w.playerY) > s.specialH / 2 + s.playerH / 2 + kNearMargin) continue;
    if (std::abs(w.specialX - w.playerX) > s.specialW / 2 + s.playerW / 2 + kNearMargin) continue;

    // All three collide with the start block's size.
    const rules::Box box{w.specialX, w.specialY, s.specialW, s.specialH};
    const rules::Contact contact = rules::contact(box, w.playerX, w.playerY, s.playerW, s.playerH);
    rules::settle(game.player, contact, box, s.playerW, s.playerH);
    if (contact != rules::Contact::Landing) continue;

    switch (static_cast<Special>(i)) {
      case kStart:
        // Only a landing from above opens stage 2, judged on the copied position.
        if (playerTop < w.specialY - s.specialH / 2) openStage2(game);
        break;
      case kRelay:
        openStage3(game);
        break;
      case kGoal:
        game.player.finished = true;
        break;
    }
  }
}
