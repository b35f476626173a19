#pragma once
// A platform that passes every call on and notes each pass's drawing calls,
// for traces: ["image",X,Y,FILE,T], ["box",X1,Y1,X2,Y2,[R,G,B],F],
// ["text",X,Y,TEXT,[R,G,B],SIZE,THICKNESS].

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/platform.h"

class DrawLog : public platform::Platform {
 public:
  explicit DrawLog(platform::Platform& inner) : inner_(inner) {}

  // The drawing calls since the last take, in order; clears the list.
  nlohmann::ordered_json take();

  int changeWindowMode(int windowed) override { return inner_.changeWindowMode(windowed); }
  int startKit() override;
  int setDrawScreen(int screen) override { return inner_.setDrawScreen(screen); }
  int presentFrame() override { return inner_.presentFrame(); }
  int processMessages() override { return inner_.processMessages(); }
  int clearScreen() override { return inner_.clearScreen(); }
  int readAllKeyStates(unsigned char* table) override { return inner_.readAllKeyStates(table); }
  int keyDown(int code) override { return inner_.keyDown(code); }
  int endKit() override { return inner_.endKit(); }
  int loadImage(const char* path) override;
  int imageSize(int handle, int* width, int* height) override {
    return inner_.imageSize(handle, width, height);
  }
  int drawImage(int x, int y, int handle, int transparent) override;
  int fillBox(int x1, int y1, int x2, int y2, platform::Colour colour, int filled) override;
  platform::Colour colour(int red, int green, int blue) override { return inner_.colour(red, green, blue); }
  int drawText(int x, int y, const char* text, platform::Colour colour, platform::Colour edge) override;
  int setFontSize(int size) override;
  int setFontThickness(int thickness) override;
  int mouseButtons() override { return inner_.mouseButtons(); }
  int mousePosition(int* x, int* y) override { return inner_.mousePosition(x, y); }

 private:
  platform::Platform& inner_;
  nlohmann::ordered_json draws_ = nlohmann::ordered_json::array();
  std::map<int, std::string> files_;  // handle -> file name without folder
  int fontSize_ = 16;                 // the kit's default font
  int fontThickness_ = 6;
};
