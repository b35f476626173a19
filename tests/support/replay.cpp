/*
 * Runs the program inside the test process and collects its exit code and trace. runReplay builds
 * the arguments for a headless replay and hands them to runProgram, which traces into a TempDir
 * and parses the file before the folder goes.
 */
#include "tests/support/replay.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/command_line/options.h"
#include "app/run/run.h"

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp writes the chosen name over the X's, so it needs a string it may change.
  std::string pattern = (fs::temp_directory_path() / "nupureo-test-XXXXXX").string();
  root_ = mkdtemp(pattern.data());
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(root_, ec);
}

std::string TempDir::path(const std::string& name) const {
  return name.empty() ? root_ : root_ + "/" + name;
}

ReplayRun runProgram(std::vector<std::string> args, bool traced) {
  TempDir dir;
  const std::string tracePath = dir.path("trace.jsonl");
  if (traced) {
    args.push_back("--trace");
    args.push_back(tracePath);
  }
  // Filled only once args is complete: argv points into its strings, and a later push_back could
  // move them.
  std::vector<char*> argv;
  std::string program = "nupureo";
  argv.push_back(program.data());
  for (std::string& a : args) argv.push_back(a.data());

  ReplayRun result;
  Options options;
  result.exitCode = parseOptions(static_cast<int>(argv.size()), argv.data(), options);
  // A negative code from parseOptions means go on and run; otherwise it is already the exit code.
  if (result.exitCode < 0) result.exitCode = run(options);

  // Without tracing there is no file to open, so passes stays empty.
  std::ifstream in(tracePath);
  std::string line;
  while (std::getline(in, line)) result.passes.push_back(nlohmann::json::parse(line));
  return result;
}

ReplayRun runReplay(const std::string& name, std::vector<std::string> extra) {
  std::vector<std::string> args = {"--headless", "--replay", std::string(NUPUREO_REPLAYS) + "/" + name};
  args.insert(args.end(), extra.begin(), extra.end());
  return runProgram(args);
}

}  // namespace testing_support
