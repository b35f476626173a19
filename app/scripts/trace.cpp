#include "app/scripts/trace.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

// Doubles keep the number text the traces have always had: this is the
// Grisu2 formatter behind nlohmann::json's dump(). RapidJSON's own Grisu2
// picks another 17-digit neighbour for values the game reaches (the fall
// speed 1.7999999999999998 would come out as 1.7999999999999999).
#include <nlohmann/detail/conversions/to_chars.hpp>
#include <nlohmann/detail/macro_unscope.hpp>

namespace trace {

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;
// Drawn texts are escaped by a writer that checks their UTF-8 first: a text
// that is not UTF-8 would make a line no JSON reader takes.
using CheckingWriter = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                         rapidjson::CrtAllocator, rapidjson::kWriteValidateEncodingFlag>;

void number(JsonWriter& json, double value) {
  if (!std::isfinite(value)) {
    json.Null();  // as dump() writes NaN and infinities
    return;
  }
  char digits[64];
  const char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, value);
  json.RawValue(digits, static_cast<rapidjson::SizeType>(end - digits), rapidjson::kNumberType);
}

// Keys are literals: their length is known here.
template <std::size_t N>
void key(JsonWriter& json, const char (&name)[N]) {
  json.Key(name, N - 1);
}
// One "key":value member.
template <std::size_t N>
void put(JsonWriter& json, const char (&name)[N], int value) {
  key(json, name);
  json.Int(value);
}
template <std::size_t N>
void put(JsonWriter& json, const char (&name)[N], bool value) {
  key(json, name);
  json.Bool(value);
}
template <std::size_t N>
void put(JsonWriter& json, const char (&name)[N], double value) {
  key(json, name);
  number(json, value);
}

void write(JsonWriter& json, const Player& p) {
  json.StartObject();
  put(json, "x", p.x);
  put(json, "y", p.y);
  put(json, "width", p.width);
  put(json, "height", p.height);
  put(json, "onGround", p.onGround);
  put(json, "finished", p.finished);
  put(json, "jumpTimer", p.jumpTimer);
  put(json, "fallSpeed", p.fallSpeed);
  json.EndObject();
}

void write(JsonWriter& json, const Cursor& c) {
  json.StartObject();
  put(json, "x", c.x);
  put(json, "y", c.y);
  put(json, "width", c.width);
  put(json, "height", c.height);
  put(json, "charge", c.charge);
  put(json, "chargeBar", c.chargeBar);
  key(json, "greens");
  json.StartArray();
  for (const GreenBlock& g : c.greens) {
    json.StartObject();
    put(json, "active", g.active);
    put(json, "x", g.x);
    put(json, "y", g.y);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

void write(JsonWriter& json, const Ball& b) {
  json.StartObject();
  put(json, "x", b.x);
  put(json, "y", b.y);
  put(json, "vx", b.vx);
  put(json, "vy", b.vy);
  put(json, "width", b.width);
  put(json, "height", b.height);
  put(json, "inactive", b.inactive);
  json.EndObject();
}

void write(JsonWriter& json, const Block& b) {
  json.StartObject();
  put(json, "x", b.x);
  put(json, "y", b.y);
  put(json, "width", b.width);
  put(json, "height", b.height);
  put(json, "hidden", b.hidden);
  json.EndObject();
}

template <std::size_t N>
void write(JsonWriter& json, const std::array<Block, N>& blocks) {
  json.StartArray();
  for (const Block& b : blocks) write(json, b);
  json.EndArray();
}

void write(JsonWriter& json, const Work& w) {
  json.StartObject();
  put(json, "ballX", w.ballX);
  put(json, "ballY", w.ballY);
  put(json, "blockX", w.blockX);
  put(json, "blockY", w.blockY);
  put(json, "blockW", w.blockW);
  put(json, "blockH", w.blockH);
  put(json, "greenX", w.greenX);
  put(json, "greenY", w.greenY);
  put(json, "playerX", w.playerX);
  put(json, "playerY", w.playerY);
  put(json, "specialX", w.specialX);
  put(json, "specialY", w.specialY);
  json.EndObject();
}

void write(JsonWriter& json, const Sizes& s) {
  json.StartObject();
  put(json, "ballW", s.ballW);
  put(json, "ballH", s.ballH);
  put(json, "greenW", s.greenW);
  put(json, "greenH", s.greenH);
  put(json, "playerW", s.playerW);
  put(json, "playerH", s.playerH);
  put(json, "specialW", s.specialW);
  put(json, "specialH", s.specialH);
  json.EndObject();
}

void rgb(JsonWriter& json, platform::Colour c) {
  json.StartArray();
  json.Int(platform::redOf(c));
  json.Int(platform::greenOf(c));
  json.Int(platform::blueOf(c));
  json.EndArray();
}

// Puts `text`, a JSON value of that type already, where json writes next
// into `buffer`: the writer adds the comma, and the text is copied in one go
// (RawValue would copy it a character at a time).
void place(JsonWriter& json, rapidjson::StringBuffer& buffer, const rapidjson::StringBuffer& text,
           rapidjson::Type type) {
  json.RawValue("", 0, type);
  std::memcpy(buffer.Push(text.GetSize()), text.GetString(), text.GetSize());
}

// The text of one part of the state, kept from pass to pass: most of a pass's
// state (the blocks, most balls, the sizes) is what it was the pass before,
// and copying a text costs a fraction of writing it again.
template <class Part>
class Kept {
 public:
  // `json` writes into `buffer`.
  void put(JsonWriter& json, rapidjson::StringBuffer& buffer, const Part& part) {
    if (!written_ || !(part == last_)) {
      text_.Clear();
      writer_.Reset(text_);
      write(writer_, part);
      last_ = part;
      written_ = true;
    }
    place(json, buffer, text_, rapidjson::kObjectType);  // or an array: only a key's type is checked
  }

 private:
  Part last_{};
  bool written_ = false;
  rapidjson::StringBuffer text_;
  JsonWriter writer_{text_};
};

}  // namespace

// The line, the drawn text being checked and the kept parts, each in a
// buffer that keeps its size from pass to pass.
struct Writer::Json {
  rapidjson::StringBuffer line;
  JsonWriter out{line};
  rapidjson::StringBuffer text;
  CheckingWriter checked{text};
  std::array<Kept<Ball>, kBallCount> balls;
  Kept<std::array<Block, kBlockCount>> blocks;
  Kept<std::array<Block, kSpecialCount>> specials;
  Kept<Sizes> sizes;

  void game(const Game& game) {
    out.StartObject();
    key(out, "player");
    write(out, game.player);
    key(out, "cursor");
    write(out, game.cursor);
    key(out, "balls");
    out.StartArray();
    for (std::size_t i = 0; i < game.balls.size(); ++i) balls[i].put(out, line, game.balls[i]);
    out.EndArray();
    key(out, "blocks");
    blocks.put(out, line, game.blocks);
    key(out, "specials");
    specials.put(out, line, game.specials);
    key(out, "work");
    write(out, game.work);
    key(out, "sizes");
    sizes.put(out, line, game.sizes);
    out.EndObject();
  }

  void drawnText(const std::string& value) {
    text.Clear();
    checked.Reset(text);
    if (!checked.String(value.data(), static_cast<rapidjson::SizeType>(value.size())))
      throw std::runtime_error("the trace cannot hold a drawn text that is not UTF-8");
    place(out, line, text, rapidjson::kStringType);
  }
};

Writer::~Writer() = default;

Writer::Writer(const images::Table& images) : json_(std::make_unique<Json>()) {
  for (int id = 0; id < images::kCount; ++id) {
    const int handle = images[id].handle;
    if (handle < 0) continue;
    if (static_cast<std::size_t>(handle) >= names_.size()) names_.resize(handle + 1);
    std::string name = images::kFiles[id];
    names_[handle] = name.substr(name.find_last_of('/') + 1);
  }
}

// Each call is an array: [kind, x, y, ...].
void Writer::drawList(std::span<const DrawCall> draws) {
  static const std::string kUnnamed;
  JsonWriter& out = json_->out;
  out.StartArray();
  for (const DrawCall& d : draws) {
    out.StartArray();
    switch (d.kind) {
      case DrawCall::Kind::Image: {
        const bool named = d.image >= 0 && static_cast<std::size_t>(d.image) < names_.size();
        const std::string& name = named ? names_[d.image] : kUnnamed;  // our own file names: UTF-8
        out.String("image", 5);
        out.Int(d.x1);
        out.Int(d.y1);
        out.String(name.data(), static_cast<rapidjson::SizeType>(name.size()));
        out.Int(d.flag ? 1 : 0);
        break;
      }
      case DrawCall::Kind::Box:
        out.String("box", 3);
        out.Int(d.x1);
        out.Int(d.y1);
        out.Int(d.x2);
        out.Int(d.y2);
        rgb(out, d.colour);
        out.Int(d.flag ? 1 : 0);
        break;
      case DrawCall::Kind::Text:
        out.String("text", 4);
        out.Int(d.x1);
        out.Int(d.y1);
        json_->drawnText(d.text);
        rgb(out, d.colour);
        out.Int(d.font.size);
        out.Int(d.font.thickness);
        break;
    }
    out.EndArray();
  }
  out.EndArray();
}

std::string_view Writer::line(long pass, Mode mode, const Game* game,
                              const std::span<const DrawCall>* draws) {
  JsonWriter& out = json_->out;
  json_->line.Clear();
  out.Reset(json_->line);
  out.StartObject();
  key(out, "pass");
  out.Int64(pass);
  put(out, "mode", mode == Mode::Title ? 1 : 0);
  key(out, "game");
  if (game != nullptr)
    json_->game(*game);
  else
    out.Null();
  if (draws != nullptr) {
    key(out, "draws");
    drawList(*draws);
  }
  out.EndObject();
  json_->line.Put('\n');
  return {json_->line.GetString(), json_->line.GetSize()};
}

}  // namespace trace
