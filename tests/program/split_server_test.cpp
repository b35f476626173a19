// --split-server in the real program, against a fake split timer: the
// committed play-through tells it exactly what its trace says, pass by
// pass; a timer that goes away mid-run and one that refuses the connection
// are said once, and the game plays on to the same trace as without.
//
// The script comes through a named pipe, written once the timer has taken
// the connection: the game has it by its first pass, however busy the
// machine.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fake_split_server.h"
#include "tests/support/files.h"
#include "tests/support/replay.h"
#include "tests/support/subprocess.h"

namespace {

using testing_support::FakeSplitServer;
using testing_support::fileText;
using testing_support::inFolder;
using testing_support::TempDir;

const std::string kClear = std::string(NUPUREO_REPLAYS) + "/clear.txt";

// A game time as LiveSplit reads one, worked out here on its own:
// H:MM:SS and seven decimals, to the nearest 100 ns.
std::string timerTime(long passes) {
  const long long ticks = std::llround(static_cast<double>(passes) * 1e7 / 60);
  const long long seconds = ticks / 10000000;
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%07lld", seconds / 3600, seconds / 60 % 60,
                seconds % 60, ticks % 10000000);
  return text;
}

// What a split timer connected from the start is told of a run, read off
// its trace: on the pass Enter is pressed (the first in play) it is reset
// and started, and from the pass after, each pass's game time; a split on
// the pass each stage's special block shows, and on the goal's. Each line
// ends in "\r\n".
std::string toldOf(const std::string& trace) {
  std::istringstream lines(trace);
  std::string told;
  long start = -1, time = -1;
  bool stage2 = false, stage3 = false, goal = false;
  for (std::string line; std::getline(lines, line) && !goal;) {
    const nlohmann::json pass = nlohmann::json::parse(line);
    if (pass["mode"] != 0 || pass["game"].is_null()) continue;
    const long number = pass["pass"];
    if (start < 0) {
      start = number + 1;
      told += "reset\r\nstarttimer\r\ninitgametime\r\npausegametime\r\n";
    }
    const auto setTime = [&] {
      const long now = std::max(number - start, 0L);
      if (now != time) told += "setgametime " + timerTime(now) + "\r\n";
      time = now;
    };
    setTime();
    const nlohmann::json& game = pass["game"];
    for (bool* reached : {&stage2, &stage3, &goal}) {
      const bool now = reached == &stage2   ? !game["specials"][1]["hidden"].get<bool>()
                       : reached == &stage3 ? !game["specials"][2]["hidden"].get<bool>()
                                            : game["player"]["finished"].get<bool>();
      if (now && !*reached) told += "split\r\n";
      *reached = *reached || now;
    }
  }
  return told;
}

// The game's trace of a script played without a split timer.
std::string plainTrace(const std::string& script, const TempDir& dir) {
  const auto run = testing_support::runGame(
      {"--headless", "--replay", script, "--trace", dir.path("plain.jsonl")}, inFolder(NUPUREO_SOURCE_DIR));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return fileText(dir.path("plain.jsonl"));
}

// The game started headless on a named pipe's script, with its trace and a
// split timer; the script is written in pieces by the test.
struct PipedRun {
  PipedRun(const TempDir& dir, int port) : dir_(dir) {
    const std::string fifo = dir.path("script.fifo");
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Read and write: open at once, whether or not the game has opened its end yet.
    fd_ = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    pid_ = testing_support::startGame({"--headless", "--replay", fifo, "--trace", dir.path("trace.jsonl"),
                                       "--split-server", "127.0.0.1:" + std::to_string(port)},
                                      inFolder(NUPUREO_SOURCE_DIR), dir.path("out"), dir.path("err"));
  }
  void write(const std::string& text) {
    EXPECT_EQ(::write(fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // The script's end: the exit code once the game has played it.
  int finish() {
    close(fd_);
    int status = 0;
    waitpid(pid_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string trace() const { return fileText(dir_.path("trace.jsonl")); }
  std::string err() const { return fileText(dir_.path("err")); }

 private:
  const TempDir& dir_;
  int fd_ = -1;
  int pid_ = -1;
};

bool connected(const FakeSplitServer& timer) {
  return timer.waitUntil([](const std::string&, int connections) { return connections == 1; });
}

TEST(SplitServerRun, TheCommittedPlayThroughTellsTheTimerWhatItsTraceSays) {
  TempDir dir;
  FakeSplitServer timer;
  PipedRun run(dir, timer.port());
  ASSERT_TRUE(connected(timer));
  run.write(fileText(kClear));
  ASSERT_EQ(run.finish(), 0) << run.err();
  EXPECT_EQ(run.err(), "");
  // The game is the same game with the link as without.
  const std::string trace = run.trace();
  EXPECT_EQ(trace, plainTrace(kClear, dir));
  const std::string told = toldOf(trace);
  ASSERT_TRUE(
      timer.waitUntil([&](const std::string& received, int) { return received.size() >= told.size(); }));
  EXPECT_EQ(timer.received(), told);
  // As the play-through's stages go: stage 2 at 2.4 s, stage 3, the goal.
  EXPECT_NE(told.find("setgametime 0:00:02.4000000\r\nsplit\r\n"), std::string::npos);
  int splits = 0;
  for (std::size_t at = told.find("split\r\n"); at != std::string::npos; at = told.find("split\r\n", at + 1))
    ++splits;
  EXPECT_EQ(splits, 3);
  EXPECT_EQ(timer.connections(), 1);
}

TEST(SplitServerRun, ATimerThatGoesAwayMidRunIsSaidOnceAndTheGamePlaysOn) {
  TempDir dir;
  FakeSplitServer timer;
  PipedRun run(dir, timer.port());
  ASSERT_TRUE(connected(timer));
  // The script up to pass 400, into stage 2; the timer goes once its split came.
  std::istringstream script(fileText(kClear));
  std::string first, rest;
  long passes = 0;
  for (std::string line; std::getline(script, line);) {
    long count = 0;
    const bool isPasses = std::sscanf(line.c_str(), "%ld", &count) == 1;
    (passes < 400 ? first : rest) += line + "\n";
    if (isPasses) passes += count;
  }
  run.write(first);
  ASSERT_TRUE(timer.waitUntil([](const std::string& received, int) {
    return received.find("split\r\n") != std::string::npos;
  })) << timer.received();
  timer.die();
  const std::string before = timer.received();
  run.write(rest);
  ASSERT_EQ(run.finish(), 0) << run.err();
  EXPECT_EQ(run.trace(), plainTrace(kClear, dir));
  EXPECT_EQ(toldOf(run.trace()).rfind(before, 0), 0u) << "what came before is the run's own";
  const std::string err = run.err();
  const std::string said =
      "nupureo: the split timer at 127.0.0.1:" + std::to_string(timer.port()) + " went away (";
  EXPECT_EQ(err.rfind(said, 0), 0u) << err;
  EXPECT_NE(err.find("): the game plays on without it, and tries again every 5 s\n"), std::string::npos)
      << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(SplitServerRun, ARefusedConnectionIsSaidOnceAndCostsTheRunNothing) {
  TempDir dir;
  testing_support::RefusingPort nobody;
  const std::string port = std::to_string(nobody.port());
  const auto run = testing_support::runGame(
      {"--headless", "--replay", kClear, "--trace", dir.path("trace.jsonl"), "--split-server", port},
      inFolder(NUPUREO_SOURCE_DIR));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err,
            "nupureo: no answer from the split timer at 127.0.0.1:" + port +
                " (Connection refused; start LiveSplit's server there: Control, Start TCP Server, its "
                "port " +
                port + "): the game plays on without it, and tries again every 5 s\n");
  EXPECT_EQ(fileText(dir.path("trace.jsonl")), plainTrace(kClear, dir));
}

}  // namespace
