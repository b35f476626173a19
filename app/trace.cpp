#include "app/trace.h"

#include "game/game.h"

namespace trace {

namespace {
nlohmann::ordered_json block(const Block& b) {
  return {{"x", b.x}, {"y", b.y}, {"width", b.width}, {"height", b.height}, {"hidden", b.hidden}};
}
}  // namespace

nlohmann::ordered_json gameState(const Game* game) {
  if (game == nullptr) return nullptr;
  const Player& p = *game->player;
  const Cursor& c = *game->cursor;
  nlohmann::ordered_json greens = nlohmann::ordered_json::array();
  for (const GreenBlock& g : c.greens) greens.push_back({{"active", g.active}, {"x", g.x}, {"y", g.y}});
  nlohmann::ordered_json balls = nlohmann::ordered_json::array();
  for (const Ball* b : game->balls)
    balls.push_back({{"x", b->x},
                     {"y", b->y},
                     {"vx", b->vx},
                     {"vy", b->vy},
                     {"width", b->width},
                     {"height", b->height},
                     {"inactive", b->inactive}});
  nlohmann::ordered_json blocks = nlohmann::ordered_json::array();
  for (const Block* b : game->blocks) blocks.push_back(block(*b));
  nlohmann::ordered_json specials = nlohmann::ordered_json::array();
  for (const Block* b : game->specials) specials.push_back(block(*b));

  return {
      {"player",
       {{"x", p.x},
        {"y", p.y},
        {"width", p.width},
        {"height", p.height},
        {"onGround", p.onGround},
        {"finished", p.finished},
        {"jumpTimer", p.jumpTimer},
        {"fallSpeed", p.fallSpeed}}},
      {"cursor",
       {{"x", c.x},
        {"y", c.y},
        {"width", c.width},
        {"height", c.height},
        {"charge", c.charge},
        {"chargeBar", c.chargeBar},
        {"greens", greens}}},
      {"balls", balls},
      {"blocks", blocks},
      {"specials", specials},
      {"work",
       {{"ballX", game->ballX},
        {"ballY", game->ballY},
        {"blockX", game->blockX},
        {"blockY", game->blockY},
        {"blockW", game->blockW},
        {"blockH", game->blockH},
        {"greenX", game->greenX},
        {"greenY", game->greenY},
        {"playerX", game->playerX},
        {"playerY", game->playerY},
        {"specialX", game->specialX},
        {"specialY", game->specialY}}},
      {"sizes",
       {{"ballW", game->ballW},
        {"ballH", game->ballH},
        {"greenW", game->greenW},
        {"greenH", game->greenH},
        {"playerW", game->playerW},
        {"playerH", game->playerH},
        {"specialW", game->specialW},
        {"specialH", game->specialH}}},
  };
}

nlohmann::ordered_json pass(long index, int mode, const Game* game) {
  return {{"pass", index}, {"mode", mode}, {"game", gameState(game)}};
}

}  // namespace trace
