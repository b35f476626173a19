#include "app/main_loop.h"

#include "app/title.h"
#include "game/game.h"
#include "game/keys.h"
#include "platform/input.h"
#include "platform/platform.h"

int mode = 1;

MainLoop::~MainLoop() {
  delete game_;
}

int MainLoop::startUp() {
  const int started = startKit();
  buildStartGame();
  return started;
}

int MainLoop::startKit() {
  platform::Platform& p = platform::current();
  mode = 1;
  for (unsigned char& k : keyState) k = 0;
  p.changeWindowMode(1);
  const int started = p.startKit();
  p.setDrawScreen(platform::kBackBuffer);
  return started;
}

// Never ticked: Enter on the title screen replaces it before play begins.
void MainLoop::buildStartGame() {
  delete game_;
  game_ = new Game;
}

bool MainLoop::runPass() {
  platform::Platform& p = platform::current();
  if (p.presentFrame() != 0) return false;
  if (p.processMessages() != 0) return false;
  if (p.clearScreen() != 0) return false;
  if (p.readAllKeyStates(keyState) != 0) return false;

  if (mode == 0) {
    if (game_->tick()) {
      mode = 1;
      delete game_;
      game_ = nullptr;
    }
  } else {
    drawTitle();
    if (p.keyDown(platform::key::kEnter) == 1) {
      delete game_;
      game_ = new Game;
    }
  }

  // On the pass that ends play there is no Game, so the title shows at least once.
  if (p.keyDown(platform::key::kEnter) == 1 && game_ != nullptr) mode = 0;
  return true;
}

void MainLoop::shutDown() {
  platform::current().endKit();
}
