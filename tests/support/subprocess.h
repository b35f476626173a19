#pragma once
// Runs the real program as a child process, for what only a whole process shows:
// exit codes, messages, files left behind.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
  int exitCode = -1;  // -1 if it did not exit normally
  std::string out, err;
  long peakKb = 0;  // the most memory it held (ru_maxrss)
};

struct ProcessOptions {
  std::string workingDirectory;                           // empty: inherit
  std::map<std::string, std::optional<std::string>> env;  // set, or unset when nullopt
  double timeoutSeconds = 60;                             // killed after this
};

// Options for a run in this folder, with these environment changes.
ProcessOptions inFolder(const std::string& folder,
                        std::map<std::string, std::optional<std::string>> env = {});

// Runs the game binary with these arguments.
ProcessResult runGame(const std::vector<std::string>& args, const ProcessOptions& options = {});
// Runs a shell command line (sh -c) as runCommand runs a program, with the
// game's path in $NUPUREO: for pipes, redirections and closed streams.
ProcessResult runShell(const std::string& command, const ProcessOptions& options = {});
// Runs any program: argv[0] is its path.
ProcessResult runCommand(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// In a forked child: becomes the game binary with these arguments (exit 127
// if it cannot be run). Never returns.
[[noreturn]] void execGame(const std::vector<std::string>& args);

// Starts the game binary in the background; returns its process id.
int startGame(const std::vector<std::string>& args, const ProcessOptions& options,
              const std::string& stdoutPath, const std::string& stderrPath);
// The same for any program: argv[0] is its path.
int startCommand(const std::vector<std::string>& argv, const ProcessOptions& options,
                 const std::string& stdoutPath, const std::string& stderrPath);

}  // namespace testing_support
