#pragma once
// The game's main loop on the headless host, in this process, drawing
// nothing: for runs of many passes whose state a test looks at directly.

#include <optional>
#include <string>

#include "app/loop/main_loop.h"
#include "game/texts.h"
#include "platform/sdl/sdl_host.h"

namespace testing_support {

class HeadlessLoop {
 public:
  // Starts the host and loads the images; started() tells whether that worked.
  explicit HeadlessLoop(platform::InputSource& input) : host_(platform::SdlHost::Kind::Headless) {
    host_.setImageRoot(NUPUREO_SOURCE_DIR);
    if (!host_.start()) return;
    host_.setRasterising(false);
    images::Table table;
    for (int id = 0; id < images::kCount; ++id) {
      const auto bitmap = host_.loadImage(images::kFiles[id]);
      if (!bitmap) return;
      table[id] = *bitmap;
    }
    loop_.emplace(host_, host_.canvas(), input, table, texts::kJapanese);
  }

  bool started() const { return loop_.has_value(); }
  const std::string& error() const { return host_.lastError(); }
  MainLoop& loop() { return *loop_; }

 private:
  platform::SdlHost host_;
  std::optional<MainLoop> loop_;
};

}  // namespace testing_support
