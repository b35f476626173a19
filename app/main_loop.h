#pragma once
// The frame loop: one pass per displayed frame, switching between the title
// screen and play by the global mode.

struct Game;

// 1 = title screen, 0 = playing. Only the main loop writes it.
extern int mode;

class MainLoop {
 public:
  MainLoop() = default;
  ~MainLoop();
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  // Windowed mode, start the kit, draw to the back buffer, build the start-up
  // Game. Returns what starting the kit returned.
  int startUp();
  // The same in two halves, so the shell can check the kit and the images
  // before the first Game is built.
  int startKit();
  void buildStartGame();
  // One pass. false when present, messages, clear or the key read failed
  // (the window was closed): the loop is over and nothing of the pass ran.
  bool runPass();
  void shutDown();

  // The current play-through, or nullptr between the end of play and Enter.
  Game* game() const { return game_; }

 private:
  Game* game_ = nullptr;
};
