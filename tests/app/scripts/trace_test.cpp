// The trace writer against the writer the traces were first made with
// (nlohmann::json, kept here as the reference): every committed replay's
// trace is compared byte for byte, so every line must come out the same,
// down to the last digit of a double and the escape of a string.

#include "app/scripts/trace.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "app/loop/title.h"
#include "game/fields.h"
#include "game/texts.h"
#include "play/tick.h"
#include "tests/support/sim.h"

namespace {

using testing_support::testImages;

// The first trace writer, as it was.
class ReferenceWriter {
 public:
  using Json = nlohmann::ordered_json;

  explicit ReferenceWriter(const images::Table& images) {
    for (int id = 0; id < images::kCount; ++id) {
      const int handle = images[id].handle;
      if (handle < 0) continue;
      if (static_cast<std::size_t>(handle) >= names_.size()) names_.resize(handle + 1);
      std::string name = images::kFiles[id];
      names_[handle] = name.substr(name.find_last_of('/') + 1);
    }
  }

  std::string line(long pass, Mode mode, const Game* game, const std::span<const DrawCall>* draws) const {
    Json out = {{"pass", pass}, {"mode", mode == Mode::Title ? 1 : 0}, {"game", nullptr}};
    if (game != nullptr) out["game"] = gameState(*game);
    if (draws != nullptr) {
      Json list = Json::array();
      for (const DrawCall& d : *draws) {
        switch (d.kind) {
          case DrawCall::Kind::Image: {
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
    std::string text = out.dump();
    text += '\n';
    return text;
  }

 private:
  static Json block(const Block& b) {
    return {{"x", b.x}, {"y", b.y}, {"width", b.width}, {"height", b.height}, {"hidden", b.hidden}};
  }
  static Json rgb(platform::Colour c) {
    return Json::array({platform::redOf(c), platform::greenOf(c), platform::blueOf(c)});
  }
  static Json gameState(const Game& game) {
    const Player& p = game.player;
    const Cursor& c = game.cursor;
    const Work& w = game.work;
    const Sizes& s = game.sizes;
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

  std::vector<std::string> names_;
};

// Both writers on the same table of images.
struct Writers {
  images::Table table = testImages();
  trace::Writer fast{table};
  ReferenceWriter reference{table};
};

double bitsToDouble(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// The number text of the fall speed, the one double in a line.
std::string fallSpeedIn(std::string_view line) {
  const std::size_t at = line.find("\"fallSpeed\":") + 12;
  return std::string(line.substr(at, line.find('}', at) - at));
}

// What the fall speed can be: 0.0 plus 0.2 for each tick of a fall, summed
// in doubles as the game sums it, far past any fall the screen allows; then
// where formatters part ways: zero and its sign, the switch to exponents at
// both ends, the ends of the range, NaN and the infinities (null), values
// where Grisu2 implementations pick different 17-digit neighbours, and
// random bit patterns.
TEST(TraceWriter, WritesEveryDoubleAsTheReference) {
  Writers w;
  Game game = makeGame(w.table);
  std::vector<double> values;
  double speed = 0.0;
  for (int tick = 0; tick < 20000; ++tick, speed += 0.2) values.push_back(speed);
  for (const double value : {-0.0,
                             1.5,
                             12.600000000000001,
                             1.7999999999999998,
                             217.59999999999619,
                             -3.25,
                             1e-4,
                             1.5e-4,
                             1e-5,
                             9.9999999999999991e-5,
                             123456789012345.0,
                             1e15,
                             1e16,
                             999999999999999.9,
                             1e21,
                             1e22,
                             1e100,
                             -1e-300,
                             DBL_MAX,
                             -DBL_MAX,
                             DBL_MIN,
                             std::numeric_limits<double>::denorm_min(),
                             std::nextafter(1.0, 2.0),
                             std::nextafter(1.0, 0.0),
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()})
    values.push_back(value);
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) values.push_back(bitsToDouble(random()));
  for (int i = 0; i < 20000; ++i)
    values.push_back(std::ldexp(static_cast<double>(random() % 100000), i % 80 - 40));
  long pass = 0;
  for (const double value : values) {
    game.player.fallSpeed = value;
    ASSERT_EQ(fallSpeedIn(w.fast.line(pass++, Mode::Play, &game, nullptr)), nlohmann::json(value).dump())
        << std::hexfloat << value;
  }
  // And a whole line around one of them.
  game.player.fallSpeed = 1.7999999999999998;
  EXPECT_EQ(w.fast.line(pass, Mode::Play, &game, nullptr),
            w.reference.line(pass, Mode::Play, &game, nullptr));
}

// Calls visit(leaf, path, traced) for every number and flag in value's tree,
// by the records' lists; traced when the trace writes it and the records
// that hold it.
template <class T>
constexpr bool isFixedList = false;
template <class T, std::size_t N>
constexpr bool isFixedList<FixedList<T, N>> = true;

template <class T, class Visit>
void eachLeaf(T& value, const std::string& path, bool traced, Visit& visit) {
  if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    visit(value, path, traced);
  } else if constexpr (isFixedList<T>) {
    // The level's objects, as many as it has: its count is its shape, not a value of play.
    for (int i = 0; i < value.size(); ++i)
      eachLeaf(value[i], path + "[" + std::to_string(i) + "]", traced, visit);
  } else if constexpr (record::Listed<T>) {
    record::forEachField<T>([&](const auto& field) {
      eachLeaf(value.*field.member, path + "." + std::string(field.name),
               traced && std::remove_cvref_t<decltype(field)>::traced, visit);
    });
  } else {
    for (std::size_t i = 0; i < value.size(); ++i)
      eachLeaf(value[i], path + "[" + std::to_string(i) + "]", traced, visit);
  }
}

// The numbers and flags in a JSON value.
int leavesIn(const nlohmann::json& value) {
  if (!value.is_structured()) return 1;
  int leaves = 0;
  for (const nlohmann::json& part : value) leaves += leavesIn(part);
  return leaves;
}

// Each member the lists call traced changes the line where the reference
// writes it, and a member they leave out changes nothing; between them they
// are every value of the line's game.
TEST(TraceWriter, WritesEveryTracedMemberAndNoOther) {
  Writers w;
  Game game = makeGame(w.table);
  const std::string plain(w.fast.line(5, Mode::Play, &game, nullptr));
  std::vector<std::string> unlikeTheReference, notWritten, writtenThoughUntraced;
  int traced = 0;
  auto visit = [&](auto& leaf, const std::string& path, bool written) {
    using Leaf = std::remove_cvref_t<decltype(leaf)>;
    const auto was = leaf;
    if constexpr (std::is_same_v<Leaf, bool>)
      leaf = !leaf;
    else if constexpr (std::is_enum_v<Leaf>)
      leaf = static_cast<Leaf>(static_cast<int>(leaf) == 0 ? 1 : 0);
    else
      leaf = leaf + 77;
    const std::string line(w.fast.line(5, Mode::Play, &game, nullptr));
    if (line != w.reference.line(5, Mode::Play, &game, nullptr)) unlikeTheReference.push_back(path);
    if (written && line == plain) notWritten.push_back(path);
    if (!written && line != plain) writtenThoughUntraced.push_back(path);
    leaf = was;
    traced += written ? 1 : 0;
  };
  eachLeaf(game, "game", true, visit);
  EXPECT_EQ(unlikeTheReference, std::vector<std::string>{});
  EXPECT_EQ(notWritten, std::vector<std::string>{});
  EXPECT_EQ(writtenThoughUntraced, std::vector<std::string>{});
  EXPECT_EQ(w.fast.line(5, Mode::Play, &game, nullptr), plain);
  EXPECT_EQ(traced, leavesIn(nlohmann::json::parse(plain)["game"]));
}

// Every text the game draws, and strings no JSON writer may get wrong.
std::vector<std::string> textsToWrite() {
  testing_support::CanvasLog canvas;
  DrawLog log(canvas);
  platform::Font font;
  Game game = makeGame(testImages());
  game.special(kRelay).hidden = true;  // stage 1, where the help is shown
  for (const texts::Table* words : {&texts::kJapanese, &texts::kEnglish}) {
    drawTitle(log, font, *words);
    drawTitle(log, font, *words);
    play::drawHelp(game, log, *words);
  }
  std::vector<std::string> texts;
  for (const DrawCall& call : log.calls())
    if (call.kind == DrawCall::Kind::Text) texts.push_back(call.text);
  EXPECT_GE(texts.size(), 18u) << "the title's and the help's texts, in both languages";
  for (const char* hostile :
       {"", "\"quoted\"", "back\\slash", "new\nline\ttab\rreturn\bback\fform", "\x01\x07 and \x10\x19\x7f",
        "a/b </script>", "emoji \xF0\x9F\x8E\xAE", "line separator \xE2\x80\xA8", "全角　スペース"})
    texts.push_back(hostile);
  texts.push_back(std::string("nul \0 inside", 12));
  return texts;
}

TEST(TraceWriter, WritesEveryTextAndHostileStringsAsTheReference) {
  Writers w;
  long pass = 0;
  for (const std::string& text : textsToWrite()) {
    DrawCall call;
    call.kind = DrawCall::Kind::Text;
    call.text = text;
    call.colour = platform::makeColour(255, 128, 0);
    const std::vector<DrawCall> calls = {call};
    const std::span<const DrawCall> draws(calls);
    EXPECT_EQ(w.fast.line(pass, Mode::Title, nullptr, &draws),
              w.reference.line(pass, Mode::Title, nullptr, &draws))
        << text;
    ++pass;
  }
}

// The one difference: control characters without a short escape come out as
// \u001F where the reference wrote \u001f. No text of the game holds one, and
// both read back as the same string.
TEST(TraceWriter, WritesOtherControlCharactersAsTheSameString) {
  Writers w;
  for (const char c : {'\x0b', '\x0e', '\x1a', '\x1f'}) {
    DrawCall call;
    call.kind = DrawCall::Kind::Text;
    call.text = "a";
    call.text += c;
    call.text += 'b';
    const std::vector<DrawCall> calls = {call};
    const std::span<const DrawCall> draws(calls);
    const nlohmann::json fast = nlohmann::json::parse(w.fast.line(0, Mode::Title, nullptr, &draws));
    const nlohmann::json reference = nlohmann::json::parse(w.reference.line(0, Mode::Title, nullptr, &draws));
    EXPECT_EQ(fast, reference) << static_cast<int>(c);
    EXPECT_EQ(fast["draws"][0][3], call.text);
  }
}

// A text that is not UTF-8 cannot go into a line: the reference threw too.
// The writer is whole again for the next pass.
TEST(TraceWriter, RefusesATextThatIsNotUtf8) {
  Writers w;
  const Game game = makeGame(w.table);
  for (const char* bad : {"\xff", "\xc0\xaf", "\xed\xa0\x80", "cut \xe3\x81", "\x80 lone"}) {
    DrawCall call;
    call.kind = DrawCall::Kind::Text;
    call.text = bad;
    const std::vector<DrawCall> calls = {call};
    const std::span<const DrawCall> draws(calls);
    EXPECT_THROW(w.fast.line(1, Mode::Play, &game, &draws), std::runtime_error) << bad;
    EXPECT_THROW(w.reference.line(1, Mode::Play, &game, &draws), nlohmann::json::exception) << bad;
    EXPECT_EQ(w.fast.line(2, Mode::Play, &game, nullptr), w.reference.line(2, Mode::Play, &game, nullptr));
  }
}

// A run of passes in which parts of the state change, stay or change back,
// as in play (the writer keeps the text of parts that stay), with every kind
// of draw call: each line as the reference writes it.
TEST(TraceWriter, WritesChangingStatesAndDrawsAsTheReference) {
  Writers w;
  std::mt19937 random(3);
  const auto anyInt = [&] {
    switch (random() % 4) {
      case 0:
        return static_cast<int>(random() % 3) - 1;
      case 1:
        return random() % 2 ? INT_MAX : INT_MIN;
      default:
        return static_cast<int>(random() % 2000) - 500;
    }
  };
  const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  const std::vector<std::string> texts = textsToWrite();
  const Game fresh = makeGame(w.table);
  Game game = fresh;
  for (long pass = 0; pass < 600; ++pass) {
    if (chance(2)) game = fresh;  // back to a state written long ago
    for (Ball& b : game.balls) {
      if (chance(20)) {
        b.x = anyInt();
        b.vy = anyInt();
      }
      if (chance(5)) b.inactive = !b.inactive;
    }
    for (Block& b : game.blocks) {
      if (chance(3)) {
        b.hidden = !b.hidden;
        b.width = anyInt();
      }
    }
    if (chance(5)) game.special(static_cast<Special>(random() % kSpecialCount)).y = anyInt();
    if (chance(2)) game.sizes.ballW = anyInt();
    if (chance(50)) {
      game.player.x = anyInt();
      game.player.fallSpeed = chance(50) ? 0.0 : 0.2 * (random() % 90);
    }
    if (chance(30)) game.cursor.greens[random() % kGreenBlockCount].active = chance(50);
    game.work.playerY = anyInt();
    game.cursor.charge = anyInt();

    std::vector<DrawCall> draws(random() % 8);
    for (DrawCall& d : draws) {
      d.kind = static_cast<DrawCall::Kind>(random() % 3);
      d.x1 = anyInt();
      d.y1 = anyInt();
      d.x2 = anyInt();
      d.y2 = anyInt();
      d.image = static_cast<int>(random() % (images::kCount + 3)) - 2;  // some no image has
      d.flag = chance(50);
      d.colour = static_cast<platform::Colour>(random() & 0xFFFFFF);
      d.font = {anyInt(), anyInt()};
      d.text = texts[random() % texts.size()];
    }
    const Mode mode = chance(20) ? Mode::Title : Mode::Play;
    const Game* state = chance(10) ? nullptr : &game;
    const std::span<const DrawCall> view(draws);
    const std::span<const DrawCall>* drawn = chance(30) ? nullptr : &view;
    ASSERT_EQ(w.fast.line(pass, mode, state, drawn), w.reference.line(pass, mode, state, drawn))
        << "pass " << pass;
  }
}

}  // namespace
