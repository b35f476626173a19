#pragma once
// The SDL2 platform: one renderer-backed implementation of the game's
// platform operations, either in a real window or on an off-screen surface.

#include <memory>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/platform.h"

namespace platform {

class SdlPlatform : public Platform {
 public:
  enum class Kind { Window, Headless };

  // input: where each pass's keyboard and mouse come from. nullptr means the
  // real keyboard and mouse of the window (Kind::Window only).
  SdlPlatform(Kind kind, InputSource* input);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Folder that relative image paths are resolved against; empty = working directory.
  void setImageRoot(std::string folder);
  // Headless only: when off, drawing calls succeed without touching pixels.
  void setRasterising(bool on);
  // Replaces the input source (e.g. to wrap the live input in a recorder).
  void setInput(InputSource* input);
  // The window's own keyboard-and-mouse sampler (Kind::Window, after startKit).
  InputSource& liveInput();

  // Writes the back buffer as it stands now as a PNG. false + message on failure.
  bool saveScreenshot(const std::string& pngPath, std::string& error);
  // The back buffer's pixels, 640*480 values 0xRRGGBB, row by row.
  std::vector<std::uint32_t> readPixels();
  // Why startKit failed: names what is missing and how to get it.
  const std::string& lastError() const;
  // Which renderer draws, for --version / diagnostics.
  std::string rendererName() const;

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
  int fillBox(int x1, int y1, int x2, int y2, Colour colour, int filled) override;
  Colour colour(int red, int green, int blue) override;
  int drawText(int x, int y, const char* text, Colour colour, Colour edge) override;
  int setFontSize(int size) override;
  int setFontThickness(int thickness) override;
  int mouseButtons() override;
  int mousePosition(int* x, int* y) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
