#pragma once
// The SDL2 host: the game window (or an off-screen surface for headless
// runs), its canvas, its events and pacing, screenshots and pixels.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/pure/controls.h"
#include "platform/pure/draw_list.h"
#include "platform/sdl/sdl_window.h"

namespace platform {

class SdlHost final : public Host {
 public:
  enum class Kind { Window, Headless };

  explicit SdlHost(Kind kind, WindowShape shape = {});
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Finds the font and opens the window (or the off-screen surface) with its
  // renderer. false when it cannot; lastError() names the cause and the fix.
  bool start();
  void end();
  const std::string& lastError() const;
  // Which renderer draws.
  std::string rendererName() const;
  // The renderer, the font, how the window is paced and how big it is, for --verbose.
  std::string describe() const;

  // The window is a canvas in a web page. The page's frame callback paces
  // the passes and runs them only while the page is active, so present() and
  // pumpEvents() never wait; and end() leaves the canvas as it is, with the
  // last picture on it, since the page stays open. Set before start().
  void setInPage(bool on);
  bool inPage() const;

  // Folder that relative image paths are resolved against; empty = working directory.
  void setImageRoot(std::string folder);
  // The window's title (a level's name beside the game's own). Set before start().
  void setCaption(const std::string& caption);
  // The first picture's drawing, given before start(): a window renders its
  // texts while it opens, so that the first picture shows without waiting for them.
  void prepareFirstPicture(std::span<const DrawCall> calls);
  // A bitmap with pure black as its transparent colour; nothing when the file
  // is missing, not a regular file, damaged or not a BMP, or the host has not
  // started, and then lastError() says why ("it claims 30000×30000 pixels, …").
  std::optional<Bitmap> loadImage(const std::string& path);
  // Headless only: when off, drawing does nothing (no pixels are needed).
  void setRasterising(bool on);
  // The window's keyboard and mouse (nothing held when headless).
  InputSource& liveInput();
  // From now on the practice keys (platform/sdl/practice_keys.h, as the
  // controls bind them) are taken from the window's events, for
  // takePracticeInput(); off, they do nothing.
  void setPracticeKeys(bool on);
  // Which keys and controller buttons do what, and the stick cursor's feel
  // (platform/pure/controls.h); defaultControls() until set.
  void setControls(const Controls& controls);
  // The practice keys pressed since the last look, and those held now.
  PracticeInput takePracticeInput() override;
  // From now on the level editor has the keyboard and the mouse
  // (platform/sdl/editor_route.h): every key's press but the window's is its
  // own, the editor keys as the controls bind them, for takeEditorInput(),
  // and the mouse's clicks and wheel. Off (the default), it takes nothing.
  void setEditorKeys(bool on);
  // The player asked to close the window, and the program asks first (the
  // editor, with changes unsaved): the window stays and the host goes on.
  // false when there is no window to keep (headless, or it is gone).
  bool cancelClose();
  EditorInput takeEditorInput() override;
  // What is drawn over the game's picture in the window (a timer, the
  // inputs, a ghost): shown, and saved by the screenshot key, but never in
  // a --screenshot, which is the game's picture. Cleared with the frame.
  // Headless, it is drawn only for readPixels(true).
  Canvas& overlay();

  // Writes the game's picture as it stands now as a PNG (the overlay left
  // out), whole or not at all. false + message on failure.
  bool saveScreenshot(const std::string& pngPath, std::string& error);
  // The same PNG, made in memory. false + message on failure.
  bool screenshotPng(std::string& png, std::string& error);
  // The back buffer's pixels, 640*480 values 0xRRGGBB, row by row: the
  // game's picture, or with what is drawn over it (headless too, for a clip).
  std::vector<std::uint32_t> readPixels(bool withOverlay = false);

  // How many pictures the window has shown: a pass that draws what the one
  // before drew shows none.
  long framesShown() const;

  bool present() override;
  bool pumpEvents() override;
  void clear() override;
  Canvas& canvas() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
