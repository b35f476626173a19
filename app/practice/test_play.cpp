// The editor's test-play, begun on the practice mode: a stage opened as a
// landing opens it.

#include "app/practice/practice.h"
#include "rules/stages.h"

void Practice::beginTestPlay(int stage) {
  playToStage(1, 0, {});
  if (stage <= 1 || !loop_.game()) return;
  LoopState state = loop_.state();
  Game& game = *state.game;
  openStage2(game);
  if (stage >= 3) openStage3(game);
  // Standing on the block whose landing opened it, as a landing leaves the player.
  const Block& on = game.special(stage >= 3 ? kRelay : kStart);
  game.player.x = on.x;
  game.player.y = on.y - game.sizes.specialH / 2 - game.sizes.playerH / 2 + 1;
  game.player.onGround = true;
  loop_.restore(state);
  for (int passed = 2; passed <= stage; ++passed) clock_.splits[static_cast<std::size_t>(passed - 1)] = 0;
  clock_.practised = true;
  ++counts_.stageSelects;
  stageStarts_[static_cast<std::size_t>(stage)] = snapshot();
}
