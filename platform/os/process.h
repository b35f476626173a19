#pragma once
// What the program asks of its operating system at start: its standard
// streams, its command line and the requests to stop.

#include <string>
#include <vector>

namespace platform {

// Readies standard input, output and error before anything is opened. A
// stream that is closed gets a placeholder that refuses writes, so that no
// file opened later takes its number and output meant for it (a trace to
// "-") fails and is reported instead of landing in that file. On Windows a
// program started from a console writes to that console, and standard
// output is binary: a trace has the same bytes everywhere. false when the
// streams cannot be readied.
bool prepareStandardStreams();

// The command line, each argument in UTF-8, the program's name first.
std::vector<std::string> commandLine(int argc, char** argv);

// From now on SIGINT and SIGTERM (on Windows also Ctrl+Break) only call
// `note` with the signal, and a write to a closed pipe fails with an error
// (EPIPE) instead of ending the program.
void onStopRequests(void (*note)(int));

}  // namespace platform
