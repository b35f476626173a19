/*
 * Records what the simulation asks of its canvas and host, and feeds it fixed input, so tests can
 * compare plain values. testImages and fileOf are two directions of one mapping: a handle equals
 * its image id, which lets CanvasLog turn a handle back into a file name. Canvas calls and host
 * steps go into separate logs, so their order relative to each other is not kept.
 */
#include "tests/support/sim.h"

#include <map>
#include <utility>

namespace testing_support {

namespace {
const std::map<std::string, std::pair<int, int>> kSizes = {
    {"tama.bmp", {30, 30}},           {"aoball.bmp", {12, 12}},    {"akaball.bmp", {12, 12}},
    {"sikaku4.bmp", {40, 8}},         {"sirosikaku.bmp", {40, 8}}, {"usumurashikaku.bmp", {40, 40}},
    {"sikaku,320,60.bmp", {320, 20}}, {"sikaku11.bmp", {80, 20}},  {"yazirusi,320,25.bmp", {320, 25}},
    {"sikaku12.bmp", {80, 20}},       {"sikaku8.bmp", {40, 40}},   {"kishikaku.bmp", {40, 40}},
};
}  // namespace

std::string fileOf(int handle) {
  if (handle < 0 || handle >= images::kCount) return "";
  const std::string path = images::kFiles[handle];
  // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, keeping the whole name;
  // "画像/tama.bmp" gives "tama.bmp".
  return path.substr(path.find_last_of('/') + 1);
}

images::Table testImages() {
  images::Table table;
  for (int id = 0; id < images::kCount; ++id) {
    // at() throws for a file name missing from kSizes, so a new image needs an entry there too.
    const auto& [width, height] = kSizes.at(fileOf(id));
    table[id] = platform::Bitmap{id, width, height};
  }
  return table;
}

std::vector<Call> CanvasLog::only(const std::string& op) const {
  std::vector<Call> out;
  for (const Call& c : calls)
    if (c.op == op) out.push_back(c);
  return out;
}

void CanvasLog::image(int x, int y, int handle, bool transparent) {
  calls.push_back({"image", {x, y, transparent ? 1 : 0}, fileOf(handle)});
}

void CanvasLog::box(int x1, int y1, int x2, int y2, platform::Colour colour, bool filled) {
  calls.push_back({"box",
                   {x1, y1, x2, y2, platform::redOf(colour), platform::greenOf(colour),
                    platform::blueOf(colour), filled ? 1 : 0},
                   ""});
}

void CanvasLog::text(int x, int y, std::string_view text, platform::Colour colour, platform::Font font) {
  // The colour stays one packed number here, whereas box splits it into red, green and blue.
  calls.push_back({"text", {x, y, static_cast<int>(colour), font.size, font.thickness}, std::string(text)});
}

bool FakeHost::present() {
  steps.push_back("present");
  return presentResult;
}

bool FakeHost::pumpEvents() {
  steps.push_back("events");
  return eventsResult;
}

void FakeHost::clear() {
  steps.push_back("clear");
}

bool FixedInput::next(platform::PassInput& out) {
  // Once over is set, out is left untouched.
  if (over) return false;
  out = input;
  return true;
}

}  // namespace testing_support
