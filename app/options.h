#pragma once
// The command line.

#include <string>
#include <utility>
#include <vector>

#include "game/texts.h"

struct Options {
  std::string replay;  // input script to play instead of the keyboard and mouse
  std::string record;  // where to write the input of every pass
  std::string trace;   // JSON Lines trace, "-" for standard output
  bool traceDraws = false;
  bool headless = false;
  bool verbose = false;
  int scale = 1;  // the window's scale; 0 = the largest that fits the desktop
  bool fullscreen = false;
  std::vector<std::pair<long, std::string>> screenshots;  // pass, PNG file
  texts::Language language = texts::Language::Japanese;   // of the title and the help
};

// Parses argv. Returns -1 to go on and play, or the exit code to leave with
// (0 after --help or --version, 2 for a bad command line, with a message).
// languageVariable is NUPUREO_LANG's value (nullptr when unset): the language
// when --lang is not given; a value the game does not know is warned about
// and the game plays in Japanese.
int parseOptions(int argc, char** argv, Options& options, const char* languageVariable = nullptr);
