#pragma once
// The command line.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/texts.h"
#include "platform/pure/server_address.h"

struct Options {
  std::string level;         // a level's file or share code to play instead of the original
  std::string replay;        // input script to play instead of the keyboard and mouse
  std::string verify;        // a recording to replay headless and judge: a clean clear of the level or not
  std::string shareCode;     // a level's file to print as a share code, and exit
  std::string exportSplits;  // where to write the level's bests as a LiveSplit splits file, and exit
  std::string importData;    // a data file (--export's, the page's) to take into the data folder, and exit
  std::string exportData;    // where to write the data folder's bests as one file, and exit
  std::string edit;          // a level's file to edit (made when saved, from the original)
  std::string record;        // where to write the input of every pass
  std::string trace;         // JSON Lines trace, "-" for standard output
  bool traceDraws = false;
  bool headless = false;
  bool verbose = false;
  int scale = 1;  // the window's scale; 0 = the largest that fits the desktop
  bool fullscreen = false;
  std::vector<std::pair<long, std::string>> screenshots;  // pass, PNG file
  // --clip: a recording rendered without a window to an animated picture
  // (clip, a .webp or .gif file) of the passes from clipFrom to clipTo
  // (-1: the recording's last), each pixel scale pixels wide.
  std::string clipRecording, clip;
  long clipFrom = 0, clipTo = -1;
  texts::Language language = texts::Language::Japanese;  // of the title and the help
  // Which of the three the command line chose itself (the language also by
  // NUPUREO_LANG): the settings file decides the others.
  bool scaleGiven = false;
  bool fullscreenGiven = false;
  bool languageGiven = false;
  // The settings file to read instead of the usual one; with writeSettings,
  // where the default file goes (over an existing one only with force).
  std::string settings;
  bool writeSettings = false;
  bool force = false;
  // The practice mode and what is drawn over the game (none by default, so
  // that the picture is the original's).
  bool practice = false;
  int stage = 1;            // with practice: the stage to start at
  bool stageAlone = false;  // --stage given: that stage is timed by itself (stage practice)
  int rewindPauseMs = 500;  // with practice: how long the picture stands after a rewind
  bool timer = false;       // the speedrun timer with its splits (on with practice; a clip's: --with-timer)
  bool showInput = false;   // keys, buttons, the cursor's place and the pass number (--with-input)
  bool ghost = false;       // the personal best's run, drawn faintly
  // The timer as runners read it: against the personal best and the sum of
  // best, gold stages, the best possible time, the attempts (on with it).
  bool comparisons = false;
  // A split timer's command server to tell each run to (--split-server, or
  // the settings file's when the command line gave none).
  std::optional<platform::ServerAddress> splitServer;
  bool splitServerGiven = false;
  // Whether anything of the practice mode or its overlays is asked for.
  bool overlays() const { return practice || timer || showInput || ghost || comparisons; }
};

// Parses argv. Returns -1 to go on and play, or the exit code to leave with
// (0 after --help or --version, 2 for a bad command line, with a message).
// languageVariable is NUPUREO_LANG's value (nullptr when unset): the language
// when --lang is not given; a value the game does not know is warned about
// and the game plays in Japanese. Either wins over the settings file.
int parseOptions(int argc, char** argv, Options& options, const char* languageVariable = nullptr);
