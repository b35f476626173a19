#pragma once
// What the program asks of its operating system at start: its standard
// streams, its command line and the requests to stop.

#include <functional>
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
// Whether standard stream fd (0, 1 or 2) was closed when the program
// started, and now holds that placeholder.
bool standardStreamWasClosed(int fd);

// The command line, each argument in UTF-8, the program's name first.
std::vector<std::string> commandLine(int argc, char** argv);

// From now on the signals that ask a program to stop (SIGINT, SIGTERM,
// SIGHUP and the like; on Windows Ctrl+C and Ctrl+Break) only call `note`
// with the signal, and a write to a closed pipe (or past the file size
// limit) fails with an error instead of ending the program. A call that
// waits on a pipe or a terminal may then return EINTR.
void onStopRequests(void (*note)(int));

// The signal of the stop request that came since onStopRequests(), or 0.
int stopRequest();

// Wait until the descriptor can be read from (written to) without waiting.
// A stop request calls a wait to read off at once, a wait to write once the
// lines still to be written have had a moment to get out: then false, with
// errno ECANCELED.
bool waitToRead(int fd);
bool waitToWrite(int fd);
// Whether a call failed with `error` because a stop request called off its wait.
bool calledOff(int error);
// Runs `work`, which may wait for a person (a message box), where a stop
// request can leave it: in a child process, ended with whatever it started
// when the request comes (on Windows a thread, left to end with the
// program). Returns when the work is done or a stop request came.
void runUntilStopped(const std::function<void()>& work);
// Sleeps `ms` milliseconds, less when a stop request comes: then false.
bool sleepUnlessStopped(int ms);

}  // namespace platform
