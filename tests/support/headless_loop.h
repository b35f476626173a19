#pragma once
// The game's main loop on the headless platform, in this process, drawing
// nothing: for runs of many passes whose state a test looks at directly.

#include "app/main_loop.h"
#include "platform/sdl_platform.h"

namespace testing_support {

class HeadlessLoop {
 public:
  // Installs the platform and starts up; started() tells whether that worked.
  explicit HeadlessLoop(platform::InputSource& input)
      : backend_(platform::SdlPlatform::Kind::Headless, &input) {
    backend_.setImageRoot(NUPUREO_SOURCE_DIR);
    backend_.setRasterising(false);
    platform::install(&backend_);
    started_ = loop_.startUp() == 0;
  }
  ~HeadlessLoop() {
    loop_.shutDown();
    platform::install(nullptr);
  }
  HeadlessLoop(const HeadlessLoop&) = delete;
  HeadlessLoop& operator=(const HeadlessLoop&) = delete;

  bool started() const { return started_; }
  const std::string& error() const { return backend_.lastError(); }
  MainLoop& loop() { return loop_; }

 private:
  platform::SdlPlatform backend_;
  MainLoop loop_;
  bool started_ = false;
};

}  // namespace testing_support
