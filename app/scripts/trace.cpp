#include "app/scripts/trace.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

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

void key(JsonWriter& json, std::string_view name) {
  json.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
}

// A value of the game's records, as the records' lists give them: an object
// of their traced fields, in order.
void write(JsonWriter& json, int value) {
  json.Int(value);
}
void write(JsonWriter& json, bool value) {
  json.Bool(value);
}
void write(JsonWriter& json, double value) {
  number(json, value);
}
template <class T, std::size_t N>
void write(JsonWriter& json, const std::array<T, N>& values);
template <class T, std::size_t N>
void write(JsonWriter& json, const FixedList<T, N>& values);
template <record::Listed Record>
void write(JsonWriter& json, const Record& value);

template <class T, std::size_t N>
void write(JsonWriter& json, const std::array<T, N>& values) {
  json.StartArray();
  for (const T& value : values) write(json, value);
  json.EndArray();
}

// As many as the level has, as a list.
template <class T, std::size_t N>
void write(JsonWriter& json, const FixedList<T, N>& values) {
  json.StartArray();
  for (const T& value : values) write(json, value);
  json.EndArray();
}

template <record::Listed Record>
void write(JsonWriter& json, const Record& value) {
  json.StartObject();
  record::forEachTraced<Record>([&](const auto& field) {
    key(json, field.name);
    write(json, value.*field.member);
  });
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

// How a part of the game goes into the line. Most are written each pass;
// the blocks, the special blocks and the sizes keep their text, and each
// ball its own, for they seldom change.
template <class Part>
struct Slot {
  void put(JsonWriter& json, rapidjson::StringBuffer&, const Part& part) { write(json, part); }
};
template <std::size_t N>
struct Slot<std::array<Block, N>> : Kept<std::array<Block, N>> {};
template <std::size_t N>
struct Slot<FixedList<Block, N>> : Kept<FixedList<Block, N>> {};
template <>
struct Slot<Sizes> : Kept<Sizes> {};
template <std::size_t N>
struct Slot<FixedList<Ball, N>> {
  std::array<Kept<Ball>, N> balls;
  void put(JsonWriter& json, rapidjson::StringBuffer& buffer, const FixedList<Ball, N>& part) {
    json.StartArray();
    for (int i = 0; i < part.size(); ++i) balls[static_cast<std::size_t>(i)].put(json, buffer, part[i]);
    json.EndArray();
  }
};

// A slot for each field of Game's list.
template <class List>
struct SlotsOf;
template <class... Field>
struct SlotsOf<std::tuple<Field...>> {
  using Type = std::tuple<Slot<typename Field::Value>...>;
};
using GameSlots = SlotsOf<decltype(record::Fields<Game>::list())>::Type;

// No two traced members of the loop's state are of one type.
constexpr bool tracedTypesDiffer() {
  int matches = 0, traced = 0;
  record::forEachTraced<LoopState>([&](const auto& a) {
    ++traced;
    record::forEachTraced<LoopState>(
        [&](const auto& b) { matches += std::is_same_v<decltype(a), decltype(b)> ? 1 : 0; });
  });
  return matches == traced;
}
static_assert(tracedTypesDiffer(), "the line finds each member of the loop's state by its type");

}  // namespace

// The line, the drawn text being checked and the kept parts, each in a
// buffer that keeps its size from pass to pass.
struct Writer::Json {
  rapidjson::StringBuffer line;
  JsonWriter out{line};
  rapidjson::StringBuffer text;
  CheckingWriter checked{text};
  GameSlots slots;

  // The game by its list, each part through its slot.
  void game(const Game& game) {
    out.StartObject();
    parts(game, std::make_index_sequence<std::tuple_size_v<GameSlots>>{});
    out.EndObject();
  }
  template <std::size_t... I>
  void parts(const Game& game, std::index_sequence<I...>) {
    static constexpr auto fields = record::Fields<Game>::list();
    (part(game, std::get<I>(fields), std::get<I>(slots)), ...);
  }
  template <class Field, class PartSlot>
  void part(const Game& game, const Field& field, PartSlot& slot) {
    if constexpr (Field::traced) {
      key(out, field.name);
      slot.put(out, line, game.*field.member);
    }
  }

  // The loop's state after a pass, by its list: each traced member's value
  // is found by its type, which no other traced member has.
  struct After {
    long pass;
    Mode mode;
    const Game* game;
  };
  void state(const After& after) {
    record::forEachTraced<LoopState>([&](const auto& field) {
      key(out, field.name);
      value(after, field.member);
    });
  }
  void value(const After& after, long LoopState::*) { out.Int64(after.pass); }
  void value(const After& after, Mode LoopState::*) { out.Int(after.mode == Mode::Title ? 1 : 0); }
  void value(const After& after, std::optional<Game> LoopState::*) {
    if (after.game != nullptr)
      game(*after.game);
    else
      out.Null();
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
  json_->state({pass, mode, game});
  if (draws != nullptr) {
    key(out, "draws");
    drawList(*draws);
  }
  out.EndObject();
  json_->line.Put('\n');
  return {json_->line.GetString(), json_->line.GetSize()};
}

}  // namespace trace
