/*
 * Writes a level's bests as the XML text of a splits file, from top to bottom and with no file
 * access. Counts of passes become clock times through timeText(), timed() wraps them in tags or
 * writes an empty tag where there is no time, and escaped() is used on the category, which the
 * caller supplies.
 */
#include "app/bests/lss.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "app/bests/splits.h"

namespace lss {

namespace {

// Text as XML holds it between tags and in attributes. A control character
// XML 1.0 cannot hold at all is left out (a level's name never has one).
std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // The cast matters: bytes of UTF-8 above 0x7F may be negative as char, and without it they
        // would be dropped as control characters.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += c;
    }
  }
  return out;
}

// <Tag attributes><GameTime>…</GameTime></Tag>, or <Tag attributes /> without a time.
std::string timed(const std::string& indent, const std::string& tag, const std::string& attributes,
                  const std::optional<long>& passes) {
  const std::string open = indent + "<" + tag + attributes;
  if (!passes) return open + " />\n";
  return open + ">\n" + indent + "  <GameTime>" + timeText(*passes) + "</GameTime>\n" + indent + "</" + tag +
         ">\n";
}

}  // namespace

std::string timeText(long passes) {
  constexpr std::int64_t kTicksPerSecond = 10'000'000;  // a splits file's unit: 100 ns
  // Adding 30 before dividing by 60 rounds to the nearest tick: 1 pass is 10,000,030 / 60 =
  // 166,667, where plain division gives 166,666. 64 bits are needed because the product no longer
  // fits a signed 32-bit number from 215 passes on.
  const std::int64_t ticks = (std::int64_t{passes} * kTicksPerSecond + 30) / 60;
  const std::int64_t seconds = ticks / kTicksPerSecond;
  const std::int64_t days = seconds / 86400;
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%07lld", static_cast<long long>(seconds / 3600 % 24),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60),
                static_cast<long long>(ticks % kTicksPerSecond));
  // Hours are taken modulo 24 and whole days go in front: 5,184,000 passes are 86,400 s, so 1 day
  // and 00:00:00.
  return (days > 0 ? std::to_string(days) + "." : std::string()) + text;
}

std::string splitsFile(const player_data::Bests& bests, long attempts, const std::string& category) {
  // With no best run the three segments are still written, each with an empty SplitTime; the best
  // segments do not depend on it.
  const std::optional<splits::Progress> best =
      bests.best ? std::optional<splits::Progress>(splits::progressOf(*bests.best)) : std::nullopt;
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Run version=\"1.7.0\">\n"
      "  <GameIcon />\n"
      "  <GameName>ヌプレオ</GameName>\n"
      "  <CategoryName>" +
      escaped(category) +
      "</CategoryName>\n"
      "  <LayoutPath>\n  </LayoutPath>\n"
      "  <Metadata>\n"
      "    <Run id=\"\" />\n"
      "    <Platform usesEmulator=\"False\">\n    </Platform>\n"
      "    <Region>\n    </Region>\n"
      "    <Variables />\n"
      "  </Metadata>\n"
      "  <Offset>00:00:00</Offset>\n"
      "  <AttemptCount>" +
      std::to_string(attempts) +
      "</AttemptCount>\n"
      "  <AttemptHistory />\n"
      "  <Segments>\n";
  for (std::size_t stage = 0; stage < 3; ++stage) {
    text += "    <Segment>\n      <Name>" + std::string(kSegmentNames[stage]) + "</Name>\n      <Icon />\n";
    text += "      <SplitTimes>\n" +
            timed("        ", "SplitTime", " name=\"Personal Best\"",
                  best ? best->ends[stage] : std::optional<long>()) +
            "      </SplitTimes>\n" + timed("      ", "BestSegmentTime", "", bests.segments[stage]) +
            "      <SegmentHistory />\n    </Segment>\n";
  }
  return text + "  </Segments>\n  <AutoSplitterSettings />\n</Run>\n";
}

}  // namespace lss
