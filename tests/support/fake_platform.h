#pragma once
// A platform double for the game's own tests: images of chosen sizes, input
// set by the test, and a log of every call the game made.

#include <map>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/platform.h"

namespace testing_support {

struct Call {
  std::string op;         // "image", "box", "text", "fontSize", "fontThickness", "load", "present", ...
  std::vector<int> args;  // numbers in argument order
  std::string text;       // file name of an image, or the text drawn
  bool operator==(const Call&) const = default;
};

class FakePlatform : public platform::Platform {
 public:
  // The sizes the committed bitmaps have; tests may change them.
  FakePlatform();

  std::map<std::string, std::pair<int, int>> sizes;  // file name without folder -> size
  platform::PassInput input;                         // what every read of this pass returns
  std::vector<Call> calls;
  int presentResult = 0;
  int messagesResult = 0;
  int loads = 0;
  int fontSize = 16, fontThickness = 6;

  // Calls of one kind, in order.
  std::vector<Call> only(const std::string& op) const;
  // Path of the image behind a handle.
  std::string fileOf(int handle) const;

  int changeWindowMode(int windowed) override;
  int startKit() override;
  int setDrawScreen(int screen) override;
  int presentFrame() override;
  int processMessages() override;
  int clearScreen() override;
  int readAllKeyStates(unsigned char* table) override;
  int keyDown(int code) override;
  int endKit() override;
  int loadImage(const char* path) override;
  int imageSize(int handle, int* width, int* height) override;
  int drawImage(int x, int y, int handle, int transparent) override;
  int fillBox(int x1, int y1, int x2, int y2, platform::Colour colour, int filled) override;
  platform::Colour colour(int red, int green, int blue) override;
  int drawText(int x, int y, const char* text, platform::Colour colour, platform::Colour edge) override;
  int setFontSize(int size) override;
  int setFontThickness(int thickness) override;
  int mouseButtons() override;
  int mousePosition(int* x, int* y) override;

 private:
  std::vector<std::string> handles_;  // handle -> file name
};

// Installs a FakePlatform for the lifetime of the object.
class InstalledFake {
 public:
  InstalledFake() { platform::install(&fake); }
  ~InstalledFake() { platform::install(nullptr); }
  FakePlatform fake;
};

}  // namespace testing_support
