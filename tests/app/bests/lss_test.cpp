// The LiveSplit splits file of a level's bests, read back with a small XML
// reader: well formed, its three stages with the personal best's splits and
// the best segments in game time, the attempts, a name that needs escaping.

#include "app/bests/lss.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// An element of the file: its name, attributes, text and children.
struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;
  std::vector<Element> children;

  // The children of this name.
  std::vector<const Element*> all(const std::string& child) const {
    // The pointers lead into `children`, so they hold only while this element lives and its
    // children are neither added to nor moved.
    std::vector<const Element*> found;
    for (const Element& e : children)
      if (e.name == child) found.push_back(&e);
    return found;
  }
  // The one child of this name, or nullptr when there is not exactly one.
  const Element* one(const std::string& child) const {
    const std::vector<const Element*> found = all(child);
    return found.size() == 1 ? found[0] : nullptr;
  }
};

// Enough of XML for the file: a declaration, elements with attributes,
// empty elements, text with the five entities. Refuses what is not well
// formed (an end tag that closes another element, text left after the root).
class Reader {
 public:
  explicit Reader(std::string text) : text_(std::move(text)) {}

  std::optional<Element> document() {
    // The declaration may be missing. When it is there it is stepped over whole, its version and
    // encoding not looked at.
    if (text_.compare(0, 5, "<?xml") == 0) {
      const std::size_t end = text_.find("?>");
      if (end == std::string::npos) return std::nullopt;
      at_ = end + 2;
    }
    skipSpace();
    std::optional<Element> root = element();
    skipSpace();
    // Anything but space after the root's end tag leaves `at_` short of the end, so a second root
    // or stray text is refused.
    if (!root || at_ != text_.size()) return std::nullopt;
    return root;
  }

 private:
  void skipSpace() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  // Takes letters, digits and underscores from `at_` on. Where none stands the name is empty,
  // which element() takes as a refusal.
  std::string name() {
    const std::size_t from = at_;
    while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_'))
      ++at_;
    return text_.substr(from, at_ - from);
  }
  std::optional<std::string> decoded(const std::string& raw) {
    static const std::map<std::string, std::string> kEntities = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      // Text between tags is cut at the next '<' and cannot hold one, so this refuses a bare '<'
      // in an attribute's value.
      if (raw[i] == '<') return std::nullopt;
      if (raw[i] != '&') {
        out += raw[i];
        continue;
      }
      const std::size_t end = raw.find(';', i);
      // In "a &amp; b" the '&' is at 2 and the ';' at 6, so the 3 characters from 3 on, "amp", are
      // looked up. An '&' without a ';' or with another name, numeric references included, is
      // refused.
      if (end == std::string::npos || !kEntities.contains(raw.substr(i + 1, end - i - 1)))
        return std::nullopt;
      out += kEntities.at(raw.substr(i + 1, end - i - 1));
      // On the ';' itself: the loop's ++i then steps past it.
      i = end;
    }
    return out;
  }
  // Starts with `at_` on the element's '<' and, when it succeeds, leaves it just past the
  // element's last '>'. Children are read by recursion, and a refusal in one goes up through all
  // its parents to document().
  std::optional<Element> element() {
    if (at_ >= text_.size() || text_[at_] != '<') return std::nullopt;
    ++at_;
    Element e;
    e.name = name();
    if (e.name.empty()) return std::nullopt;
    for (;;) {
      skipSpace();
      // compare() may start at the very end of the text, where it finds no match. A tag cut short
      // therefore ends at the empty attribute name below.
      if (text_.compare(at_, 2, "/>") == 0) {
        at_ += 2;
        return e;
      }
      if (at_ < text_.size() && text_[at_] == '>') break;
      const std::string attribute = name();
      if (attribute.empty() || text_.compare(at_, 2, "=\"") != 0) return std::nullopt;
      at_ += 2;
      const std::size_t end = text_.find('"', at_);
      if (end == std::string::npos) return std::nullopt;
      const std::optional<std::string> value = decoded(text_.substr(at_, end - at_));
      // An attribute given twice is refused, not overwritten.
      if (!value || e.attributes.contains(attribute)) return std::nullopt;
      e.attributes[attribute] = *value;
      at_ = end + 1;
    }
    ++at_;
    for (;;) {
      const std::size_t next = text_.find('<', at_);
      if (next == std::string::npos) return std::nullopt;
      const std::optional<std::string> text = decoded(text_.substr(at_, next - at_));
      if (!text) return std::nullopt;
      // Pieces before, between and after the children are joined, indentation included, so only an
      // element without children has a text worth comparing.
      e.text += *text;
      at_ = next;
      if (text_.compare(at_, 2, "</") == 0) {
        at_ += 2;
        // The end tag must close the innermost open element: in the crossed tags of the last test,
        // "Run" comes while "Segments" is open. A space before its '>' is refused too.
        if (name() != e.name || at_ >= text_.size() || text_[at_] != '>') return std::nullopt;
        ++at_;
        return e;
      }
      std::optional<Element> child = element();
      if (!child) return std::nullopt;
      e.children.push_back(std::move(*child));
    }
  }

  std::string text_;
  // The next character to read, never past text_.size(), which compare() needs so as not to throw.
  std::size_t at_ = 0;
};

// The text of the element at the path of names under `from`, or none.
std::optional<std::string> textAt(const Element& from, const std::vector<std::string>& path) {
  const Element* at = &from;
  for (const std::string& step : path) {
    // A step that is missing or found twice gives none, so a comparison with an expected text
    // fails instead of taking the first match.
    at = at->one(step);
    if (at == nullptr) return std::nullopt;
  }
  return at->text;
}

// A time of the file in 100 ns ticks: "[D.]HH:MM:SS.fffffff".
long long ticksOf(const std::string& time) {
  long long days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
  const std::size_t dot = time.find('.');
  // Only a dot before the first colon ends a count of days: "1.00:00:00.0000000" has its dot at 1
  // and its colon at 4, "00:00:16.3333333" at 8 and 2.
  const bool withDays = dot < time.find(':');
  if (withDays) days = std::stoll(time.substr(0, dot));
  const std::string rest = withDays ? time.substr(dot + 1) : time;
  // The fraction is read as a whole number of ticks, which is right only with all seven digits
  // written.
  EXPECT_EQ(std::sscanf(rest.c_str(), "%2lld:%2lld:%2lld.%7lld", &hours, &minutes, &seconds, &fraction), 4)
      << time;
  return (((days * 24 + hours) * 60 + minutes) * 60 + seconds) * 10'000'000 + fraction;
}

TEST(SplitsFile, ATimeIsGameTimeToTheHundredNanoseconds) {
  const struct {
    long passes;
    const char* text;
  } cases[] = {
      {0, "00:00:00.0000000"},         {1, "00:00:00.0166667"},
      {60, "00:00:01.0000000"},        {980, "00:00:16.3333333"},
      {216000, "01:00:00.0000000"},    {5183999, "23:59:59.9833333"},
      {5184000, "1.00:00:00.0000000"}, {player_data::kMostPasses, "414.06:03:14.1166667"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lss::timeText(c.passes), c.text) << c.passes;
    // Read back, the nearest tick to the passes' own time.
    const long long ticks = ticksOf(c.text);
    // Both sides are multiplied by 60, as a pass is a sixtieth of a second, to stay in whole
    // numbers; 30 is then half a tick. One pass gives 166667 * 60 = 10'000'020 against 10'000'000,
    // which is 20 off; 166666 would be 40 off and fail.
    EXPECT_LE(std::abs(ticks * 60 - static_cast<long long>(c.passes) * 10'000'000), 30) << c.passes;
  }
}

TEST(SplitsFile, HoldsTheThreeStagesWithTheBestsSplitsAndSegmentsAndTheAttempts) {
  // The run's own stages last 300, 400 and 280 passes, each slower than its best segment, so
  // writing one in place of the other would show.
  const player_data::Bests bests{player_data::Run{{0, 300, 700}, 980}, {290, 390, 270}};
  const std::optional<Element> run = Reader(lss::splitsFile(bests, 12, "Any%")).document();
  ASSERT_TRUE(run) << lss::splitsFile(bests, 12, "Any%");
  EXPECT_EQ(run->name, "Run");
  EXPECT_EQ(run->attributes.at("version"), "1.7.0");
  EXPECT_EQ(textAt(*run, {"GameName"}), "ヌプレオ");
  EXPECT_EQ(textAt(*run, {"CategoryName"}), "Any%");
  EXPECT_EQ(textAt(*run, {"AttemptCount"}), "12");
  EXPECT_EQ(textAt(*run, {"Offset"}), "00:00:00");
  // one() also refuses a second element of the same name, so each must be there exactly once.
  for (const char* empty : {"GameIcon", "Metadata", "AttemptHistory", "AutoSplitterSettings"})
    EXPECT_NE(run->one(empty), nullptr) << empty;
  const Element* segments = run->one("Segments");
  ASSERT_NE(segments, nullptr);
  const std::vector<const Element*> stages = segments->all("Segment");
  ASSERT_EQ(stages.size(), 3u);
  // Split times count from the start of the run: a stage ends where the next one begins, and the
  // last at the total.
  const long ends[3] = {300, 700, 980};
  const long best[3] = {290, 390, 270};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(textAt(*stages[i], {"Name"}), lss::kSegmentNames[i]);
    const Element* times = stages[i]->one("SplitTimes");
    ASSERT_NE(times, nullptr);
    const Element* pb = times->one("SplitTime");
    ASSERT_NE(pb, nullptr);
    EXPECT_EQ(pb->attributes.at("name"), "Personal Best");
    EXPECT_EQ(textAt(*pb, {"GameTime"}), lss::timeText(ends[i]));
    EXPECT_EQ(pb->one("RealTime"), nullptr) << "the game's time only: no real time was measured";
    EXPECT_EQ(textAt(*stages[i], {"BestSegmentTime", "GameTime"}), lss::timeText(best[i]));
    EXPECT_NE(stages[i]->one("SegmentHistory"), nullptr);
  }
}

TEST(SplitsFile, WithNoBestItsStagesHaveNoTimesAndANameIsEscaped) {
  // Holds all five characters that have an entity, and one outside ASCII. It must come back
  // unchanged through the reader's decoding.
  const std::string name = "A & <B> \"q\" 'x' ヌ";
  const std::string text = lss::splitsFile({}, 0, name);
  const std::optional<Element> run = Reader(text).document();
  ASSERT_TRUE(run) << text;
  EXPECT_EQ(textAt(*run, {"CategoryName"}), name);
  EXPECT_EQ(textAt(*run, {"AttemptCount"}), "0");
  const std::vector<const Element*> stages = run->one("Segments")->all("Segment");
  ASSERT_EQ(stages.size(), 3u);
  for (const Element* stage : stages) {
    const Element* pb = stage->one("SplitTimes")->one("SplitTime");
    ASSERT_NE(pb, nullptr);
    // Without a best the elements stay, but hold no GameTime, not a time of zero.
    EXPECT_TRUE(pb->children.empty());
    ASSERT_NE(stage->one("BestSegmentTime"), nullptr);
    EXPECT_TRUE(stage->one("BestSegmentTime")->children.empty());
  }
  // The reader refuses what is not well formed, so that its yes means something.
  EXPECT_FALSE(Reader("<Run><Segments></Run></Segments>").document());
  EXPECT_FALSE(Reader("<Run>a & b</Run>").document());
  // Cut inside its end, the file leaves the root unclosed.
  EXPECT_FALSE(Reader(text.substr(0, text.size() - 8)).document());
}

}  // namespace
