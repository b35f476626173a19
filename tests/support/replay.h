#pragma once
// Runs the real program headless in this process and reads its trace back.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testing_support {

struct ReplayRun {
  int exitCode = -1;
  std::vector<nlohmann::json> passes;  // one object per pass
};

// Plays tests/replays/<name> headless; extra arguments are added to the command line.
ReplayRun runReplay(const std::string& name, std::vector<std::string> extra = {});

// Runs the program with exactly these arguments (after the program name),
// tracing into a temporary file when traced is true.
ReplayRun runProgram(std::vector<std::string> args, bool traced = true);

// A temporary folder for one test, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path(const std::string& name = "") const;

 private:
  std::string root_;
};

}  // namespace testing_support
