/*
 * Draws the practice texts over the game's picture: timer, splits, held keys, level title and
 * status. Everything goes through label(), which paints a black box and then the text on it, so
 * widthOf() has to agree with how wide the font really draws. Lines on the right are numbered from
 * 0 at the top, 14 pixels apart. drawSplits() and drawStageAlone() return the first line they left
 * free, a number drawLevel() can take as its `line`. Times are counted in passes and become clock
 * text only when drawn.
 */
#include "app/practice/overlay.h"

#include <cstdio>
#include <string_view>

namespace overlay {

namespace {

using platform::Colour;
using platform::makeColour;

constexpr Colour kInk = makeColour(255, 255, 255);
constexpr Colour kDim = makeColour(110, 110, 110);
constexpr Colour kGround = makeColour(0, 0, 0);
constexpr Colour kAhead = makeColour(90, 220, 90);
constexpr Colour kBehind = makeColour(230, 90, 90);
constexpr Colour kBest = makeColour(255, 210, 60);
// Small and plain: the overlay is read at a glance, over a picture of large shapes.
constexpr platform::Font kFont{12, 2};
constexpr int kLine = 14;
constexpr int kCharWidth = 6;  // a half-width character at size 12

// A character's width: Japanese (three bytes and more in UTF-8) takes two
// half-width places, as a level's name may.
int widthOf(unsigned char lead) {
  // Lead bytes from 0xE0 start sequences of three or four bytes. An accented Latin letter, led by
  // 0xC3, still takes one place of 6 pixels; a kana, led by 0xE3, takes 12.
  return lead >= 0xE0 ? 2 * kCharWidth : kCharWidth;
}

// Bytes of the form 10xxxxxx continue a character and add nothing, so a digit followed by one kana
// is 6 + 12 = 18 pixels, though it is four bytes long.
int widthOf(const std::string& text) {
  int width = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) width += widthOf(static_cast<unsigned char>(c));
  return width;
}

// A line of text on a black ground that fits it, a character at a time: the
// clock and the numbers change every frame, and a host keeps each character
// it has drawn ready, where it would make every new line afresh.
void label(platform::Canvas& canvas, int x, int y, const std::string& text, Colour colour) {
  // The box goes down first, or it would cover the text. It reaches 2 pixels past the text on both
  // sides, and its 14 rows leave one above and one below the 12-pixel font.
  canvas.box(x - 2, y, x + widthOf(text) + 2, y + kLine, kGround, true);
  for (std::size_t from = 0; from < text.size();) {
    // Takes in the continuation bytes after the lead, so that a character is never cut in the
    // middle.
    std::size_t to = from + 1;
    while (to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) ++to;
    // A space needs no drawing, the ground being black already, but x still moves on below.
    if (text[from] != ' ')
      canvas.text(x, y + 1, std::string_view(text).substr(from, to - from), colour, kFont);
    x += widthOf(static_cast<unsigned char>(text[from]));
    from = to;
  }
}

// A field of `width` characters, the text at its right.
std::string field(const std::string& text, std::size_t width) {
  // Text as wide as the field or wider is returned whole, never cut, and pushes its line out to
  // the left. The width is counted in bytes, so this suits the ASCII of clocks and headings, not a
  // level's name.
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Where text on the right ends. The ground of label() goes 2 pixels further, which leaves 2 free
// at the screen's edge.
constexpr int kRight = platform::kScreenWidth - 4;

void rightLine(platform::Canvas& canvas, int line, const std::string& text, Colour colour) {
  label(canvas, kRight - widthOf(text), 2 + line * kLine, text, colour);
}

// The timer's first line: the time shown and its passes, gold for a run
// that finished with no practice tool.
void drawHead(platform::Canvas& canvas, const RunClock& clock, long shownPass) {
  const long now = clock.at(shownPass);
  rightLine(canvas, 0,
            clockText(now) + " (" + std::to_string(now) + ")" + (clock.practised ? " practice" : ""),
            clock.total >= 0 && !clock.practised ? kBest : kInk);
}

}  // namespace

std::string signedClock(long passes) {
  // The sign is split off first because clockText() turns a negative time into zero. -90 passes
  // give "-0:01.50"; no difference at all gives "+0:00.00".
  return (passes < 0 ? "-" : "+") + clockText(passes < 0 ? -passes : passes);
}

std::string clockText(long passes) {
  if (passes < 0) passes = 0;
  // Sixty passes make a second, and the division rounds down. 3661 passes are 6101 centiseconds:
  // 6101 / 6000 is 1 minute, 61 % 60 is 1 second and 1 is left, so "1:01.01". Minutes are not
  // carried into hours.
  const long centiseconds = passes * 100 / 60;
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", centiseconds / 6000, centiseconds / 100 % 60,
                centiseconds % 100);
  return text;
}

void drawTimer(platform::Canvas& canvas, const RunClock& clock, long shownPass, const Comparison& best,
               bool newBest) {
  drawHead(canvas, clock, shownPass);
  for (int stage = 1; stage <= 3; ++stage) {
    // A split is the time at which the stage began; the run's end closes stage 3.
    const long split = stage == 1 ? 0 : clock.splits[static_cast<std::size_t>(stage - 1)];
    // Stage 1 begins at 0 in every run, so its line shows neither a difference nor a best; only
    // stages 2 and 3 use the stored splits.
    const std::optional<long> bestSplit = stage == 1 ? std::optional<long>(0) : best.splits[stage - 1];
    std::string line =
        std::to_string(stage) + "  " + (clock.playStart >= 0 && split >= 0 ? clockText(split) : "-:--.--");
    Colour colour = kDim;
    // A split of 600 passes against a best of 630 reads "2  0:10.00 -0:00.50  best 0:10.50" in
    // green, and a tie is green too. A negative split is a stage not begun: dashes, dimmed, with
    // the best still shown.
    if (clock.playStart >= 0 && split >= 0 && stage > 1 && bestSplit) {
      line += " " + signedClock(split - *bestSplit);
      colour = split <= *bestSplit ? kAhead : kBehind;
    } else if (clock.playStart >= 0 && split >= 0) {
      colour = kInk;
    }
    if (bestSplit && stage > 1) line += "  best " + clockText(*bestSplit);
    label(canvas, kRight - widthOf(line), 2 + stage * kLine, line, colour);
  }
  if (newBest) {
    const std::string line = "a personal best!";
    label(canvas, kRight - widthOf(line), 2 + 4 * kLine, line, kBest);
  } else if (best.total) {
    const std::string line = "goal best " + clockText(*best.total);
    label(canvas, kRight - widthOf(line), 2 + 4 * kLine, line, kDim);
  }
}

void drawInput(platform::Canvas& canvas, const platform::PassInput& input, long pass) {
  struct Shown {
    const char* name;
    bool held;
  };
  const Shown shown[] = {
      {"W", input.held(platform::kBitW)},        {"A", input.held(platform::kBitA)},
      {"D", input.held(platform::kBitD)},        {"Space", input.held(platform::kBitSpace)},
      {"Q", input.held(platform::kBitQ)},        {"Enter", input.held(platform::kBitEnter)},
      {"Esc", input.held(platform::kBitEscape)}, {"L", (input.buttons & 1) != 0},
      {"R", (input.buttons & 2) != 0},           {"M", (input.buttons & 4) != 0},
  };
  const int y = platform::kScreenHeight - kLine - 2;
  int x = 4;
  for (const Shown& s : shown) {
    label(canvas, x, y, s.name, s.held ? kInk : kDim);
    // Each label's ground sticks out 2 pixels on both sides, so a step of 8 leaves 4 pixels of
    // picture between neighbours. Keys not held are dimmed, not left out, which keeps every name
    // in its place.
    x += widthOf(s.name) + 8;
  }
  const std::string where =
      std::to_string(input.mouseX) + "," + std::to_string(input.mouseY) + "  pass " + std::to_string(pass);
  label(canvas, x + 4, y, where, kInk);
}

int drawSplits(platform::Canvas& canvas, const RunClock& clock, long shownPass, const SplitsView& view,
               bool newBest) {
  drawHead(canvas, clock, shownPass);
  // Columns of fixed widths, right-aligned: they line up from line to line.
  const auto row = [](const std::string& stage, const std::string& split, const std::string& best,
                      const std::string& sum) {
    // A stage row is 1 + 9 + 10 + 10 = 30 characters. The heading has no stage digit and is 29,
    // yet its columns still line up, because both are placed by their right end. A missing
    // difference is an empty text and becomes blanks.
    return stage + field(split, 9) + field(best, 10) + field(sum, 10);
  };
  rightLine(canvas, 1, row("", "split", "vs best", "vs sum"), kDim);
  for (std::size_t stage = 0; stage < 3; ++stage) {
    const splits::Row& shown = view.rows[stage];
    const auto difference = [](const std::optional<long>& passes) {
      return passes ? signedClock(*passes) : std::string();
    };
    Colour colour = kDim;
    // The order decides: a live row is red whatever else it holds, and gold wins over the
    // comparison with the best. Here too a tie counts as ahead.
    if (shown.live)
      colour = kBehind;
    else if (shown.split && shown.gold)
      colour = kBest;
    else if (shown.split && shown.vsBest)
      colour = *shown.vsBest <= 0 ? kAhead : kBehind;
    else if (shown.split)
      colour = kInk;
    rightLine(canvas, 2 + static_cast<int>(stage),
              row(std::to_string(stage + 1), shown.split ? clockText(*shown.split) : "-:--.--",
                  difference(shown.vsBest), difference(shown.vsSumOfBest)),
              colour);
  }
  const auto time = [](const std::optional<long>& passes) { return passes ? clockText(*passes) : "-:--.--"; };
  rightLine(canvas, 5, "best " + time(view.best) + "  sum of best " + time(view.sumOfBest), kDim);
  rightLine(canvas, 6, "best possible " + time(view.bestPossible), kDim);
  int lines = 7;
  if (!view.attempts.empty()) rightLine(canvas, lines++, view.attempts, kDim);
  if (newBest) rightLine(canvas, lines++, "a personal best!", kBest);
  return lines;
}

int drawStageAlone(platform::Canvas& canvas, const StageView& view) {
  const long passes = view.time.value_or(0);
  // Gold and the closing message both need the stage to have ended, so a newBest set before that
  // changes nothing yet.
  const bool best = view.ended && view.newBest;
  rightLine(canvas, 0,
            (view.time ? clockText(passes) + " (" + std::to_string(passes) + ")" : std::string("-:--.--")) +
                " stage " + std::to_string(view.stage) + " alone" + (view.practised ? " practice" : ""),
            best        ? kBest
            : view.time ? kInk
                        : kDim);
  std::string against = "best alone " + (view.best ? clockText(*view.best) : std::string("-:--.--"));
  // Once it ended, against the best it had before.
  if (view.best && view.ended && !view.newBest) against += " " + signedClock(passes - *view.best);
  rightLine(canvas, 1, against, kDim);
  rightLine(canvas, 2, "best in a run " + (view.bestInRuns ? clockText(*view.bestInRuns) : "-:--.--"), kDim);
  int lines = 3;
  if (!view.attempts.empty()) rightLine(canvas, lines++, view.attempts, kDim);
  if (best) rightLine(canvas, lines++, "a stage best!", kBest);
  return lines;
}

void drawLevel(platform::Canvas& canvas, const std::string& title, int line) {
  label(canvas, kRight - widthOf(title), 2 + line * kLine, title, kDim);
}

void drawStatus(platform::Canvas& canvas, const std::string& status) {
  // Without this, an empty status would still leave a black mark 4 pixels wide, the margins of
  // label() around no text.
  if (status.empty()) return;
  label(canvas, 4, 2, status, kInk);
}

}  // namespace overlay
