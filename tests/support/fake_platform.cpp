/*
 * Stands in for the platform layer in tests: drawing, timing and window calls open nothing and are
 * appended to one log in call order, each with its name, numbers and text. What the code under
 * test gets back comes from fields such as the input and the preset results. Loading an image
 * hands out a handle, which the size and draw calls later turn back into a file name. State
 * queries such as key tables, mouse and image sizes leave no log entry.
 */
#include "tests/support/fake_platform.h"

namespace testing_support {

FakePlatform::FakePlatform() {
  // Keys are bare file names without a directory; a name not listed here fails to load.
  sizes = {
      {"tama.bmp", {30, 30}},           {"aoball.bmp", {12, 12}},    {"akaball.bmp", {12, 12}},
      {"sikaku4.bmp", {40, 8}},         {"sirosikaku.bmp", {40, 8}}, {"usumurashikaku.bmp", {40, 40}},
      {"sikaku,320,60.bmp", {320, 20}}, {"sikaku11.bmp", {80, 20}},  {"yazirusi,320,25.bmp", {320, 25}},
      {"sikaku12.bmp", {80, 20}},       {"sikaku8.bmp", {40, 40}},   {"kishikaku.bmp", {40, 40}},
  };
}

std::vector<Call> FakePlatform::only(const std::string& op) const {
  std::vector<Call> out;
  for (const Call& c : calls)
    if (c.op == op) out.push_back(c);
  return out;
}

// A handle outside the list, such as the -1 of a failed load, gives an empty name, which callers
// take as failure.
std::string FakePlatform::fileOf(int handle) const {
  return handle >= 0 && handle < static_cast<int>(handles_.size()) ? handles_[handle] : "";
}

int FakePlatform::changeWindowMode(int windowed) {
  calls.push_back({"windowMode", {windowed}, ""});
  return 0;
}
int FakePlatform::startKit() {
  calls.push_back({"startKit", {}, ""});
  return 0;
}
int FakePlatform::setDrawScreen(int screen) {
  calls.push_back({"drawScreen", {screen}, ""});
  return 0;
}
int FakePlatform::presentFrame() {
  calls.push_back({"present", {}, ""});
  return presentResult;
}
int FakePlatform::processMessages() {
  calls.push_back({"messages", {}, ""});
  return messagesResult;
}
int FakePlatform::clearScreen() {
  calls.push_back({"clear", {}, ""});
  return 0;
}
int FakePlatform::readAllKeyStates(unsigned char* table) {
  // Writes 256 entries, so the caller's table must have room for them all.
  for (int code = 0; code < 256; ++code) table[code] = input.held(code) ? 1 : 0;
  return 0;
}
int FakePlatform::keyDown(int code) {
  calls.push_back({"keyDown", {code}, ""});
  return input.held(code) ? 1 : 0;
}
int FakePlatform::endKit() {
  calls.push_back({"endKit", {}, ""});
  return 0;
}
int FakePlatform::loadImage(const char* path) {
  std::string name = path;
  // Cuts through the last slash, so "a/b/tama.bmp" is looked up as "tama.bmp", while the log keeps
  // the full path.
  if (const std::size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  calls.push_back({"load", {}, path});
  ++loads;
  // A failed load has already been logged and counted, but takes up no handle.
  if (!sizes.contains(name)) return -1;
  // Loading the same file twice gives two handles, numbered from 0.
  handles_.push_back(name);
  return static_cast<int>(handles_.size()) - 1;
}
int FakePlatform::imageSize(int handle, int* width, int* height) {
  const std::string name = fileOf(handle);
  // Returns before the outputs are written, so they keep the caller's values.
  if (name.empty()) return -1;
  *width = sizes.at(name).first;
  *height = sizes.at(name).second;
  return 0;
}
int FakePlatform::drawImage(int x, int y, int handle, int transparent) {
  calls.push_back({"image", {x, y, transparent}, fileOf(handle)});
  return fileOf(handle).empty() ? -1 : 0;
}
int FakePlatform::fillBox(int x1, int y1, int x2, int y2, platform::Colour colour, int filled) {
  calls.push_back(
      {"box",
       {x1, y1, x2, y2, platform::redOf(colour), platform::greenOf(colour), platform::blueOf(colour), filled},
       ""});
  return 0;
}
platform::Colour FakePlatform::colour(int red, int green, int blue) {
  return platform::makeColour(red, green, blue);
}
int FakePlatform::drawText(int x, int y, const char* text, platform::Colour colour, platform::Colour) {
  // Font size and thickness are logged as they stand at this call; the second colour is not
  // logged.
  calls.push_back({"text", {x, y, static_cast<int>(colour), fontSize, fontThickness}, text});
  return 0;
}
int FakePlatform::setFontSize(int size) {
  fontSize = size;
  calls.push_back({"fontSize", {size}, ""});
  return 0;
}
int FakePlatform::setFontThickness(int thickness) {
  fontThickness = thickness;
  calls.push_back({"fontThickness", {thickness}, ""});
  return 0;
}
int FakePlatform::mouseButtons() {
  return input.buttons;
}
int FakePlatform::mousePosition(int* x, int* y) {
  *x = input.mouseX;
  *y = input.mouseY;
  return 0;
}

}  // namespace testing_support
