/*
 * Starts programs with fork and execv and collects what they leave behind. runGame and runShell
 * only build an argument list and hand it to runCommand, which has startCommand launch the child,
 * polls it until it ends or its time is up, then reads its output back from two files. startGame
 * launches the same way but leaves the waiting to its caller, while execGame replaces the calling
 * process itself.
 */
#include "tests/support/subprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/replay.h"

namespace testing_support {

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

ProcessOptions inFolder(const std::string& folder, std::map<std::string, std::optional<std::string>> env) {
  ProcessOptions options;
  options.workingDirectory = folder;
  options.env = std::move(env);
  return options;
}

int startGame(const std::vector<std::string>& args, const ProcessOptions& options,
              const std::string& stdoutPath, const std::string& stderrPath) {
  std::vector<std::string> argv = {NUPUREO_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return startCommand(argv, options, stdoutPath, stderrPath);
}

// Returns without waiting, so the caller has to reap the child, as runCommand does with wait4.
int startCommand(const std::vector<std::string>& argv, const ProcessOptions& options,
                 const std::string& stdoutPath, const std::string& stderrPath) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Child: redirect, adjust the environment, exec.
  const int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int in = open("/dev/null", O_RDONLY);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  // The output files are opened before this, so relative paths to them count from the parent's
  // folder, not from workingDirectory. _exit skips the exit handlers and buffered output that fork
  // copied from the test process.
  if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(127);
  // The game speaks its default language, reads no settings file of the
  // user's and keeps no bests among the user's unless a test says otherwise.
  unsetenv("NUPUREO_LANG");
  setenv("XDG_CONFIG_HOME", "/nonexistent/nupureo-tests/config", 1);
  setenv("XDG_DATA_HOME", "/nonexistent/nupureo-tests/data", 1);
  // Applied after the defaults above, so a test's own XDG_DATA_HOME wins over the placeholder, and
  // nullopt removes it altogether.
  for (const auto& [name, value] : options.env) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  // execv takes non-const char pointers ended by a null. They point into these copies, which must
  // stay unchanged until the call.
  std::vector<std::string> words = argv;
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  execv(pointers[0], pointers.data());
  _exit(127);
}

void execGame(const std::vector<std::string>& args) {
  std::vector<std::string> all = {NUPUREO_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

ProcessResult runGame(const std::vector<std::string>& args, const ProcessOptions& options) {
  std::vector<std::string> argv = {NUPUREO_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return runCommand(argv, options);
}

ProcessResult runShell(const std::string& command, const ProcessOptions& options) {
  ProcessOptions withGame = options;
  // emplace keeps a NUPUREO entry the caller already set.
  withGame.env.emplace("NUPUREO", NUPUREO_BINARY);
  return runCommand({"/bin/sh", "-c", command}, withGame);
}

ProcessResult runCommand(const std::vector<std::string>& argv, const ProcessOptions& options) {
  TempDir dir;
  // Files rather than pipes: a child that prints a lot cannot block on a full pipe while the loop
  // below only polls.
  const std::string outPath = dir.path("out"), errPath = dir.path("err");
  const int pid = startCommand(argv, options, outPath, errPath);
  ProcessResult result;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(options.timeoutSeconds);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child and fills in its usage. A SIGKILL is no normal exit, so exitCode
      // stays -1.
      wait4(pid, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.peakKb = usage.ru_maxrss;
  result.out = slurp(outPath);
  result.err = slurp(errPath);
  return result;
}

}  // namespace testing_support
