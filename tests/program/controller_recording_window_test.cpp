// A play recorded with a controller in the real window replays headless to
// the same trace: a controller gives the same pass inputs the keyboard and
// mouse do, and a recording needs nothing more. Needs an X server (run under
// xvfb-run); skipped without one.

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/command_line/options.h"
#include "app/run/run.h"
#include "tests/support/files.h"
#include "tests/support/scoped.h"
#include "tests/support/virtual_pad.h"

using testing_support::fileText;

namespace {

namespace fs = std::filesystem;
using testing_support::VirtualPad;

TEST(ControllerRecording, ReplaysHeadlessToTheTraceOfThePlay) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server";
  // The game's folder, where its images are.
  testing_support::ScopedWorkingFolder inGame(fs::path(NUPUREO_REPLAYS) / ".." / "..");
  const fs::path dir = fs::temp_directory_path() / ("nupureo-pad-" + std::to_string(getpid()));
  fs::create_directories(dir);

  Options live;
  live.record = (dir / "pad.txt").string();
  live.trace = (dir / "live.jsonl").string();
  {
    ::Run game(live);
    ASSERT_EQ(game.start(), -1);
    VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    // What the player does, by pass: start, push the cursor up and right
    // while walking right, jump, place a foothold, walk left, clear.
    const std::function<void(long)> plan = [&](long pass) {
      pad.button(SDL_CONTROLLER_BUTTON_START, pass >= 10 && pass < 14);
      pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, pass >= 40 && pass < 100 ? 32767 : 0);
      pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, pass >= 40 && pass < 70 ? -20000 : 0);
      pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, pass >= 60 && pass < 90);
      pad.button(SDL_CONTROLLER_BUTTON_A, pass >= 100 && pass < 104);
      pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, pass >= 120 && pass < 124 ? 32767 : -32768);
      pad.axis(SDL_CONTROLLER_AXIS_LEFTX, pass >= 150 && pass < 200 ? -32768 : 0);
      pad.button(SDL_CONTROLLER_BUTTON_X, pass >= 210 && pass < 214);
    };
    for (long pass = 0; pass < 240; ++pass) {
      plan(pass);
      ASSERT_TRUE(game.step()) << "the window ended at pass " << pass;
    }
    EXPECT_EQ(game.finish(), 0);
  }
  const std::string recording = fileText(dir / "pad.txt");
  for (const char* held : {" enter ", " d ", " a ", " space ", " q "})
    EXPECT_NE(recording.find(held), std::string::npos) << "the recording has no" << held << "pass:\n"
                                                       << recording;
  EXPECT_NE(recording.find(" 1\n"), std::string::npos) << "no pass with the left button:\n" << recording;

  // The trigger's foothold lies where the stick had put the cursor.
  std::istringstream lines(fileText(live.trace));
  bool placed = false;
  for (std::string line; !placed && std::getline(lines, line);) {
    const nlohmann::json pass = nlohmann::json::parse(line);
    if (pass["game"].is_null()) continue;
    const nlohmann::json& cursor = pass["game"]["cursor"];
    if (!cursor["greens"][0]["active"].get<bool>()) continue;
    placed = true;
    EXPECT_EQ(cursor["greens"][0]["x"], cursor["x"]) << line;
    EXPECT_EQ(cursor["greens"][0]["y"], cursor["y"]) << line;
    EXPECT_GT(cursor["x"].get<int>(), 320) << "the stick did not move the cursor right: " << line;
  }
  EXPECT_TRUE(placed) << "the trigger placed no green foothold";

  Options replay;
  replay.headless = true;
  replay.replay = live.record;
  replay.trace = (dir / "replay.jsonl").string();
  EXPECT_EQ(::run(replay), 0);
  const std::string liveTrace = fileText(live.trace), replayTrace = fileText(replay.trace);
  EXPECT_GT(liveTrace.size(), 10000u);
  EXPECT_TRUE(liveTrace == replayTrace) << "the replay's trace differs from the play's (" << dir << ")";
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
