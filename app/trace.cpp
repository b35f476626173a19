/*
 * Turns one pass of the program into a single line of JSON. The constructor builds a table from
 * image handle to bare file name; line() then puts together the pass number, the mode, the game's
 * state and, if asked, the draw calls, looking images up in that table. Ordered JSON keeps keys in
 * the order they are written here, so equal states give equal text.
 */
#include "app/trace.h"

#include <nlohmann/json.hpp>

namespace trace {

namespace {

using Json = nlohmann::ordered_json;

Json block(const Block& b) {
  return {{"x", b.x}, {"y", b.y}, {"width", b.width}, {"height", b.height}, {"hidden", b.hidden}};
}

Json rgb(platform::Colour c) {
  return Json::array({platform::redOf(c), platform::greenOf(c), platform::blueOf(c)});
}

Json gameState(const Game& game) {
  const Player& p = game.player;
  const Cursor& c = game.cursor;
  const Work& w = game.work;
  const Sizes& s = game.sizes;
  // Started as an explicit array, like the lists below, so that an empty one is written as [] and
  // not null.
  Json greens = Json::array();
  for (const GreenBlock& g : c.greens) greens.push_back({{"active", g.active}, {"x", g.x}, {"y", g.y}});
  Json balls = Json::array();
  for (const Ball& b : game.balls)
    balls.push_back({{"x", b.x},
                     {"y", b.y},
                     {"vx", b.vx},
                     {"vy", b.vy},
                     {"width", b.width},
                     {"height", b.height},
                     {"inactive", b.inactive}});
  Json blocks = Json::array();
  for (const Block& b : game.blocks) blocks.push_back(block(b));
  Json specials = Json::array();
  for (const Block& b : game.specials) specials.push_back(block(b));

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
       {{"ballX", w.ballX},
        {"ballY", w.ballY},
        {"blockX", w.blockX},
        {"blockY", w.blockY},
        {"blockW", w.blockW},
        {"blockH", w.blockH},
        {"greenX", w.greenX},
        {"greenY", w.greenY},
        {"playerX", w.playerX},
        {"playerY", w.playerY},
        {"specialX", w.specialX},
        {"specialY", w.specialY}}},
      {"sizes",
       {{"ballW", s.ballW},
        {"ballH", s.ballH},
        {"greenW", s.greenW},
        {"greenH", s.greenH},
        {"playerW", s.playerW},
        {"playerH", s.playerH},
        {"specialW", s.specialW},
        {"specialH", s.specialH}}},
  };
}

}  // namespace

Writer::Writer(const images::Table& images) {
  for (int id = 0; id < images::kCount; ++id) {
    const int handle = images[id].handle;
    if (handle < 0) continue;
    // Handles need not come in order: a first handle of 3 grows the table to 4, leaving 0 to 2 as
    // empty names unless later images fill them.
    if (static_cast<std::size_t>(handle) >= names_.size()) names_.resize(handle + 1);
    std::string name = images::kFiles[id];
    // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    names_[handle] = name.substr(name.find_last_of('/') + 1);
  }
}

std::string Writer::line(long pass, Mode mode, const Game* game, const std::vector<DrawCall>* draws) const {
  Json out = {{"pass", pass}, {"mode", mode == Mode::Title ? 1 : 0}, {"game", nullptr}};
  // Replaces the null in place, so the key stays ahead of the draws.
  if (game != nullptr) out["game"] = gameState(*game);
  if (draws != nullptr) {
    Json list = Json::array();
    for (const DrawCall& d : *draws) {
      switch (d.kind) {
        case DrawCall::Kind::Image: {
          // A handle outside the table gives an empty name, and the call keeps its place in the
          // list.
          const bool named = d.image >= 0 && static_cast<std::size_t>(d.image) < names_.size();
          list.push_back({"image", d.x1, d.y1, named ? names_[d.image] : "", d.flag ? 1 : 0});
          break;
        }
        case DrawCall::Kind::Box:
          list.push_back({"box", d.x1, d.y1, d.x2, d.y2, rgb(d.colour), d.flag ? 1 : 0});
          break;
        case DrawCall::Kind::Text:
          list.push_back({"text", d.x1, d.y1, d.text, rgb(d.colour), d.font.size, d.font.thickness});
          break;
      }
    }
    out["draws"] = std::move(list);
  }
  // Without an indent, dump() stays on one line and escapes newlines inside strings; it throws on
  // text that is not valid UTF-8.
  return out.dump() + '\n';
}

}  // namespace trace
