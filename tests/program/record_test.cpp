// A recording holds every pass that ran, even when the program is killed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "app/scripts/script_stream.h"
#include "tests/support/replay.h"
#include "tests/support/subprocess.h"

using testing_support::inFolder;
using testing_support::TempDir;

namespace {

std::vector<std::string> lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(Record, AKilledRecordingReplaysToTheSameTracePrefix) {
  TempDir dir;
  // A long, varied run: Enter, then random walking, jumping and clicking.
  {
    std::ofstream script(dir.path("drive.txt"));
    script << "2 - 0 0 0\n1 enter 0 0 0\n";
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i)
      script << 1 + random() % 40 << ' ' << script::keysField(static_cast<std::uint8_t>(random() % 0x7E & ~1))
             << ' ' << static_cast<int>(random() % 700) - 30 << ' ' << static_cast<int>(random() % 540) - 30
             << ' ' << random() % 2 << '\n';
  }
  const int pid = testing_support::startGame({"--headless", "--replay", dir.path("drive.txt"), "--record",
                                              dir.path("rec.txt"), "--trace", dir.path("live.jsonl")},
                                             inFolder(NUPUREO_SOURCE_DIR), dir.path("out"), dir.path("err"));
  // Kill it once it has been playing for a while, however slowly this
  // machine starts it (a sanitizer build on a busy machine takes seconds).
  auto traced = [&] {
    std::error_code ec;
    const auto size = std::filesystem::file_size(dir.path("live.jsonl"), ec);
    return ec ? 0 : size;
  };
  for (int i = 0; i < 12'000 && traced() < 2'000'000; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it could be killed";

  std::vector<script::Line> recorded;
  std::string error;
  ASSERT_TRUE(script::load(dir.path("rec.txt"), recorded, error)) << error;
  long passes = 0;
  for (const auto& l : recorded) passes += l.passes;

  const auto replayed = testing_support::runProgram({"--headless", "--replay", dir.path("rec.txt")});
  ASSERT_EQ(replayed.exitCode, 0);
  EXPECT_EQ(static_cast<long>(replayed.passes.size()), passes);

  // Every pass the killed run finished tracing is in the recording, unchanged.
  std::vector<std::string> live = lines(dir.path("live.jsonl"));
  if (!live.empty()) live.pop_back();  // the last line may be cut off
  ASSERT_GT(live.size(), 1000u);
  ASSERT_GE(replayed.passes.size(), live.size());
  for (std::size_t k = 0; k < live.size(); ++k)
    ASSERT_EQ(nlohmann::json::parse(live[k]), replayed.passes[k]) << "pass " << k;
}

}  // namespace
