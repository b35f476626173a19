#pragma once
// The program's exit codes and what each means: every caller returns one of
// these, and --help (so the manual page) lists them from here; a test holds
// docs/playing.md's table to the same list.

#include <array>

namespace exit_codes {

enum Code : int {
  kDone = 0,          // the window was closed or the replay ended
  kCannotStart = 1,   // an image missing, no font, no display
  kUsage = 2,         // a bad command line, input script or output: nothing was written
  kOutputFailed = 3,  // an output could not be written, or a screenshot's or clip's pass never came
  kDisplayLost = 4,   // the display went away during the game
  kNotCleared = 5,    // --verify: the recording is no clean clear of the level
  kUnexpected = 70,   // EX_SOFTWARE from <sysexits.h>: memory ran out, say
};

// A run stopped by a signal ends with this plus the signal's number, as shells report it.
inline constexpr int kSignalBase = 128;
inline constexpr int stoppedBy(int signal) {
  return kSignalBase + signal;
}

struct Meaning {
  const char* code;  // as --help shows it: "2", "128+N"
  const char* text;
};

// In the order --help lists them.
inline constexpr std::array<Meaning, 8> kMeanings{{
    {"0", "the window was closed or the replay ended"},
    {"1", "the game could not start (an image missing, no font, no display)"},
    {"2",
     "a bad command line or input script, or an output that cannot be written, is an input or another "
     "output, "
     "or is being written by another nupureo"},
    {"3",
     "an output could not be written (disk full, closed pipe; --help and --version too) or a screenshot's "
     "or a clip's pass was never reached"},
    {"4", "the display went away during the game"},
    {"5",
     "--verify: the recording does not clear the level cleanly (it does not reach the goal, a practice tool "
     "shaped it, or it was made on another level)"},
    {"70", "an unexpected failure (such as running out of memory)"},
    {"128+N", "stopped by signal N (129 SIGHUP, 130 SIGINT, 143 SIGTERM), on whole lines"},
}};

}  // namespace exit_codes
