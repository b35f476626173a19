/*
 * Turns script text into Line records and plays them back pass by pass. Parser::feed() gathers
 * bytes in pending_ up to a newline, then endLine() reads a first-line header, strips the comment
 * and hands the rest to parseLine(). finish() must follow the last feed(), so that an unterminated
 * last line is parsed too. A failure leaves its message in error_ and ends the use of that Parser.
 */
#include "app/scripts/script.h"

#include <array>
#include <charconv>
#include <deque>

#include "platform/pure/fingerprint.h"
#include "platform/pure/quote.h"

namespace script {

namespace {

// True only when the whole field is one number that fits T: "12x", "+5" and an empty field are
// refused. On failure value may still have been written (12 for "12x"), so callers must not use
// it.
template <typename T>
bool parseInteger(std::string_view field, T& value) {
  const char* end = field.data() + field.size();
  auto [ptr, ec] = std::from_chars(field.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// A line's fields, the first five kept, all counted: a line is parsed without
// allocating, so that millions of them cost no more than one.
struct Fields {
  std::array<std::string_view, 5> first;
  std::size_t count = 0;
};

// The fields are views into line, which must outlive them. A sixth field raises count without
// being stored, so that parseLine() can report the true number.
Fields splitFields(std::string_view line) {
  Fields fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i == start) continue;
    if (fields.count < fields.first.size()) fields.first[fields.count] = line.substr(start, i - start);
    ++fields.count;
  }
  return fields;
}

// Returns the reason the keys field is malformed, or empty when it is fine.
std::string parseKeys(std::string_view field, std::uint8_t& keys) {
  keys = 0;
  if (field == "-") return {};
  std::size_t start = 0;
  // Each turn takes one name: "d+space" gives "d" up to the '+' at 1, then "space" from 2, where
  // no '+' is left and the loop returns. After a trailing '+' the name is empty and is looked up
  // like the others.
  while (true) {
    const std::size_t plus = field.find('+', start);
    const std::string_view name = field.substr(start, plus == std::string_view::npos ? plus : plus - start);
    const platform::KeyName* found = nullptr;
    for (const platform::KeyName& k : platform::kKeyNames)
      if (name == k.name) found = &k;
    if (found == nullptr)
      return "unknown key " + quote::quoted(name) +
             " (keys are enter, esc, space, w, a, d, q, or - for none)";
    if (keys & found->bit) return "key " + quote::quoted(name) + " named twice";
    keys |= found->bit;
    if (plus == std::string_view::npos) return {};
    start = plus + 1;
  }
}

// Returns the reason for the first bad field, or empty. After a refusal out may be partly filled,
// and endLine() drops it.
std::string parseLine(std::string_view line, Line& out) {
  const Fields split = splitFields(line);
  if (split.count != 5)
    return "expected 5 fields (passes keys mouse-x mouse-y buttons), found " + std::to_string(split.count);
  const std::array<std::string_view, 5>& fields = split.first;
  if (!parseInteger(fields[0], out.passes) || out.passes < 1 || out.passes > kMaxPasses)
    return "passes must be an integer from 1 to " + std::to_string(kMaxPasses) + ", not " +
           quote::quoted(fields[0]);
  if (std::string reason = parseKeys(fields[1], out.input.keys); !reason.empty()) return reason;
  if (!parseInteger(fields[2], out.input.mouseX))
    return "mouse-x must be a 32-bit integer, not " + quote::quoted(fields[2]);
  if (!parseInteger(fields[3], out.input.mouseY))
    return "mouse-y must be a 32-bit integer, not " + quote::quoted(fields[3]);
  int buttons = 0;
  if (!parseInteger(fields[4], buttons) || buttons < 0 || buttons > 7)
    return "buttons must be an integer from 0 to 7, not " + quote::quoted(fields[4]);
  out.input.buttons = static_cast<std::uint8_t>(buttons);
  return {};
}

constexpr std::string_view kHeader = "# nupureo input script, format";

// Whether a script's first line is the header a recording starts with.
bool isHeader(std::string_view line) {
  // The words must end here, so that "format" running on into "formatted" stays an ordinary
  // comment. The length is tested first because the other tests index just past kHeader.
  return line.starts_with(kHeader) && (line.size() == kHeader.size() || line[kHeader.size()] == ' ' ||
                                       line[kHeader.size()] == '\t' || line[kHeader.size()] == ';');
}

// What is wrong with the format a header names (`rest` is the header after
// kHeader), or "" when this game plays it.
std::string formatRefusal(std::string_view rest) {
  std::string_view field = rest.substr(0, rest.find(';'));
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
  while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
  const std::string plays = "this one plays formats 1 to " + std::to_string(kReadableFormat);
  // With the sign set apart, "-1" gets the message about numbering from 1, while a lone "-" has no
  // digits and is refused as no number.
  const std::string_view digits = field.starts_with('-') ? field.substr(1) : field;
  if (field.empty())
    return "the first line is a header with no format's number: it is not a header this game knows (" +
           plays + "); put the number right or remove the line";
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return "the first line names the format " + quote::quoted(field) +
           ", which is not a format's number: it is not a header this game knows (" + plays +
           "); put the number right or remove the line";
  if (field.starts_with('-') || digits.find_first_not_of('0') == std::string_view::npos)
    return "the script names format " + quote::quoted(field) +
           ", which no nupureo writes: formats are numbered from 1 (" + plays + ")";
  // Past what an int holds is later still.
  int format = 0;
  // Only digits are left by now, so the one possible failure is overflow. It leaves format at 0,
  // which would pass the comparison, hence the test of ec.
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), format);
  (void)end;
  if (ec != std::errc() || format > kReadableFormat)
    return "the script is in format " + quote::quoted(field) + ", made by a newer nupureo; " + plays;
  return {};
}

// The practice counts a header gives ("; loads N"), each 0 when it is not there.
PracticeCounts countsIn(std::string_view header) {
  PracticeCounts counts;
  for (const PracticeCountField& field : kPracticeCountFields) {
    const std::string word = "; " + std::string(field.word) + " ";
    const std::size_t at = header.find(word);
    if (at == std::string_view::npos) continue;
    // The count may be padded with spaces, which from_chars() does not skip.
    std::string_view rest = header.substr(at + word.size());
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    long count = 0;
    if (std::from_chars(rest.data(), rest.data() + rest.size(), count).ec == std::errc())
      counts.*field.count = count;
  }
  return counts;
}

// The digest a header names after "level ", or "" (the original).
std::string levelIn(std::string_view header) {
  constexpr std::string_view kLevel = "; level ";
  const std::size_t at = header.find(kLevel);
  if (at == std::string_view::npos) return {};
  const std::string digest(header.substr(at + kLevel.size(), 16));
  return fingerprint::looksLikeOne(digest) ? digest : std::string();
}

}  // namespace

// Has to be called before the first line completes, since endLine() compares the levels on that
// line alone.
void Parser::expectLevel(std::string digest, bool given) {
  expectedLevel_ = std::move(digest);
  levelGiven_ = given;
}

Parser::Parser(const std::string& name) : name_(quote::name(name)) {}

// A piece may end anywhere: after "1 - 0 0 0\n2 -" one Line is in out and "2 -" waits in pending_.
// The piece that crosses kMaxBytes is refused before its lines are parsed.
bool Parser::feed(std::string_view bytes, std::vector<Line>& out) {
  total_ += bytes.size();
  if (total_ > kMaxBytes)
    return fail(name_ + ": the input script is larger than " + std::to_string(kMaxBytes >> 20) +
                " MiB, more than an input script may be");
  while (!bytes.empty()) {
    const std::size_t newline = bytes.find('\n');
    const std::string_view part = bytes.substr(0, newline);
    // Room for a byte-order mark on the first line and a CR before the LF.
    const std::size_t room = kMaxLineBytes + 1 + (bomSeen_ ? 0 : 3) - pending_.size();
    // Tested before the append, so that pending_ stays bounded: room starts at 4096 + 1 + 3 =
    // 4100. The subtraction cannot wrap, because pending_ holds under 3 bytes until bomSeen_ is
    // set and at most 4097 after that.
    if (part.size() > room) return fail(lineTooLong(number_ + 1));
    pending_.append(part);
    // Pieces may split the mark, so the look waits for three bytes or the line's end, and happens
    // once.
    if (!bomSeen_ && (pending_.size() >= 3 || newline != std::string_view::npos)) {
      if (pending_.starts_with("\xEF\xBB\xBF")) pending_.erase(0, 3);
      bomSeen_ = true;
    }
    // A line without the mark may not use the three bytes of room left for it.
    if (pending_.size() > kMaxLineBytes + 1) return fail(lineTooLong(number_ + 1));
    if (newline == std::string_view::npos) return true;
    bytes.remove_prefix(newline + 1);
    if (!endLine(out)) return false;
  }
  return true;
}

bool Parser::finish(std::vector<Line>& out) {
  if (!bomSeen_ && pending_.starts_with("\xEF\xBB\xBF")) pending_.erase(0, 3);
  bomSeen_ = true;
  return pending_.empty() || endLine(out);
}

std::string Parser::lineTooLong(long number) const {
  return name_ + ":" + std::to_string(number) + ": line longer than " + std::to_string(kMaxLineBytes) +
         " bytes";
}

bool Parser::fail(std::string error) {
  error_ = std::move(error);
  return false;
}

// The view line points into pending_, which is therefore cleared only after parsing. Blank and
// comment lines add nothing to out but still count in number_, so that errors name the right line.
bool Parser::endLine(std::vector<Line>& out) {
  ++number_;
  std::string_view line = pending_;
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (line.size() > kMaxLineBytes) return fail(lineTooLong(number_));
  // A recording names its format on its first line; a later one than this
  // game reads may mean something else by the same lines, and a line that
  // starts as that header but names no format is no recording this game
  // made: playing it as a comment could play it wrong.
  if (number_ == 1 && isHeader(line)) {
    if (std::string reason = formatRefusal(line.substr(kHeader.size())); !reason.empty())
      return fail(name_ + ":1: " + reason);
    // Set even when levelIn() gives "", which tells a header for the original from no header at
    // all.
    recordedLevel_ = levelIn(line);
    recordedCounts_ = countsIn(line);
  }
  if (number_ == 1 && expectedLevel_ && !levelGiven_ && recordedLevel_.value_or("") != *expectedLevel_)
    return fail(name_ + ":1: the script was recorded on another level than the original (its digest " +
                *recordedLevel_ + "): play it with --level and that level's file or share code");
  // Must come after the header is read: the header starts with '#' itself and is cut to nothing
  // here.
  if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  if (line.find_first_not_of(" \t") != std::string_view::npos) {
    Line parsed;
    if (std::string reason = parseLine(line, parsed); !reason.empty())
      return fail(name_ + ":" + std::to_string(number_) + ": " + reason);
    out.push_back(parsed);
  }
  pending_.clear();
  return true;
}

bool parse(std::string_view text, const std::string& name, std::vector<Line>& lines, std::string& error) {
  lines.clear();
  Parser parser(name);
  if (parser.feed(text, lines) && parser.finish(lines)) return true;
  error = parser.error();
  return false;
}

// Lines move from piece to kept, and the oldest are dropped as they become unneeded. With count
// 100 and lines of 60, 50 and 70 passes, the 60 goes once the total is 180, as 120 remain; the
// final cut then takes 20 off the 50, leaving 30 and 70.
bool parseLast(std::string_view text, const std::string& name, std::int64_t count, std::vector<Line>& lines,
               std::int64_t& held, std::string& error) {
  lines.clear();
  held = 0;
  std::deque<Line> kept;
  std::int64_t keptPasses = 0;
  std::vector<Line> piece;
  const auto keep = [&] {
    for (const Line& line : piece) {
      held += line.passes;
      kept.push_back(line);
      keptPasses += line.passes;
      // The first line goes once the others hold the passes without it.
      while (!kept.empty() && keptPasses - kept.front().passes >= count) {
        keptPasses -= kept.front().passes;
        kept.pop_front();
      }
    }
    piece.clear();
  };
  constexpr std::size_t kPiece = 64 * 1024;
  Parser parser(name);
  for (std::size_t at = 0; at < text.size(); at += kPiece) {
    if (!parser.feed(text.substr(at, kPiece), piece)) break;
    keep();
  }
  // A failed feed() has left a message, and finish() must not then parse the leftover bytes.
  if (!parser.error().empty() || !parser.finish(piece)) {
    error = parser.error();
    return false;
  }
  keep();
  // The excess is smaller than the first line's passes, or that line would have been dropped, so
  // at least one pass stays in it.
  if (!kept.empty() && keptPasses > count) kept.front().passes -= static_cast<long>(keptPasses - count);
  lines.assign(kept.begin(), kept.end());
  return true;
}

std::string keysField(std::uint8_t keys) {
  std::string field;
  for (const platform::KeyName& k : platform::kKeyNames) {
    if ((keys & k.bit) == 0) continue;
    if (!field.empty()) field += '+';
    field += k.name;
  }
  return field.empty() ? "-" : field;
}

// Lines of 2 and 1 passes give the first input twice and the second once; then the result is false
// and input is left untouched.
bool Playback::next(platform::PassInput& input) {
  while (line_ < lines_.size() && used_ >= lines_[line_].passes) {
    ++line_;
    used_ = 0;
  }
  if (line_ >= lines_.size()) return false;
  input = lines_[line_].input;
  ++used_;
  return true;
}

}  // namespace script
