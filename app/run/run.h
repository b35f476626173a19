#pragma once

#include <memory>

#include "app/command_line/options.h"
#include "game/level_data.h"
#include "platform/sdl/sdl_host.h"

// One run of the game as the options say, a pass at a time: for a caller
// that drives the passes itself, as a web page's frames do.
class Run {
 public:
  // With the player's keys and buttons; the page has none of its own.
  explicit Run(const Options& options, const platform::Controls& controls = platform::defaultControls());
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // The host, to be set up before start().
  platform::SdlHost& host();
  // Checks everything the options name, starts the host, loads the images
  // and opens the outputs. -1 to go on with step(), else the exit code (the
  // message has been given).
  int start();
  // One pass with its trace line and screenshots; false when the run is over
  // (the window was closed, the script ended, an output failed, a stop
  // signal came) and no pass ran.
  bool step();
  // How many passes have run.
  long passes() const;
  // The level it plays: --level's once start() has read it, else the original.
  const Level& level() const;
  // --edit: the editor's level has changes not saved in its file.
  bool unsavedEdits() const;
  // Closes the outputs after the last step(); the exit code.
  int finish();

 private:
  bool practiseStep();
  void drawOverlays();

  struct State;
  std::unique_ptr<State> s_;
};

// Runs the game as the options say, with the settings file's choices under
// theirs (not headless: that run is the game's own); or writes the default
// settings file (--write-settings). Returns the exit code.
int run(const Options& options);
