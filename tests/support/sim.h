#pragma once
// Doubles for the simulation's own tests: the image table with the committed
// bitmaps' sizes, a canvas that notes every call with the file names of the
// images drawn, a host, and an input source set by the test.

#include <string>
#include <vector>

#include "game/images.h"
#include "platform/canvas.h"
#include "platform/host.h"
#include "platform/input.h"

namespace testing_support {

// The committed bitmaps' sizes; image Id i has handle i.
images::Table testImages();
// The file name (without folder) behind a handle of testImages(), or "".
std::string fileOf(int handle);

struct Call {
  std::string op;         // "image", "box" or "text"
  std::vector<int> args;  // image: x, y, transparent; box: x1, y1, x2, y2, r, g, b, filled;
                          // text: x, y, colour, size, thickness
  std::string text;       // file name of an image, or the text drawn
  bool operator==(const Call&) const = default;
};

class CanvasLog final : public platform::Canvas {
 public:
  std::vector<Call> calls;
  // Calls of one kind, in order.
  std::vector<Call> only(const std::string& op) const;

  void image(int x, int y, int handle, bool transparent) override;
  void box(int x1, int y1, int x2, int y2, platform::Colour colour, bool filled) override;
  void text(int x, int y, std::string_view text, platform::Colour colour, platform::Font font) override;
};

// A host whose steps succeed until the test says otherwise; each step is
// noted in steps ("present", "events", "clear").
class FakeHost final : public platform::Host {
 public:
  bool presentResult = true;
  bool eventsResult = true;
  std::vector<std::string> steps;
  CanvasLog drawn;
  // The practice keys the next look finds: its presses are taken, the held keys stay.
  platform::PracticeInput practice;

  bool present() override;
  bool pumpEvents() override;
  void clear() override;
  platform::Canvas& canvas() override { return drawn; }
  platform::PracticeInput takePracticeInput() override {
    platform::PracticeInput taken = practice;
    practice.pressed.clear();
    return taken;
  }
};

// Gives the same input every pass, until told the run is over.
class FixedInput final : public platform::InputSource {
 public:
  platform::PassInput input;
  bool over = false;
  bool next(platform::PassInput& out) override;
};

}  // namespace testing_support
