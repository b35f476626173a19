// A run's attempts as the window plays them: each run that ends kept in the
// level's history (finished, reset back to the title, cut short when the
// run ends), stage practice keeping the stage's own attempts and best, and
// the timer the runner reads: compared with the bests as they stood when
// the attempt began.

#include "app/run/attempts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/bests/best_run.h"
#include "app/bests/history.h"
#include "app/bests/player_data.h"
#include "app/loop/main_loop.h"
#include "app/practice/overlay.h"
#include "app/practice/practice.h"
#include "app/scripts/script_stream.h"
#include "tests/support/replay.h"
#include "tests/support/sim.h"

namespace {

using platform::PassInput;
using platform::PracticeAction;
using player_data::Attempt;
using testing_support::TempDir;

// The input of pass k is inputs[k], whatever came before: a player playing
// the same moves (also after the way into a stage).
class ByPass final : public platform::InputSource {
 public:
  explicit ByPass(const std::vector<PassInput>& inputs) : inputs_(inputs) {}
  void attach(const Practice* practice) { practice_ = practice; }
  bool next(PassInput& input) override {
    const long pass = practice_->position();
    if (pass >= static_cast<long>(inputs_.size())) return false;
    input = inputs_[static_cast<std::size_t>(pass)];
    return true;
  }

 private:
  const std::vector<PassInput>& inputs_;
  const Practice* practice_ = nullptr;
};

std::vector<PassInput> clearInputs() {
  std::vector<script::Line> lines;
  std::string error;
  EXPECT_TRUE(script::load(std::string(NUPUREO_REPLAYS) + "/clear.txt", lines, error)) << error;
  std::vector<PassInput> inputs;
  for (const script::Line& line : lines)
    inputs.insert(inputs.end(), static_cast<std::size_t>(line.passes), line.input);
  return inputs;
}

void add(std::vector<PassInput>& inputs, long passes, std::uint32_t keys = 0) {
  PassInput input;
  input.keys = keys;
  inputs.insert(inputs.end(), static_cast<std::size_t>(passes), input);
}

// The lines an overlay drew, by their height, a character a column.
std::map<int, std::string> linesOf(const testing_support::CanvasLog& drawn) {
  std::map<int, std::string> lines;
  for (const testing_support::Call& call : drawn.only("text")) {
    std::string& line = lines[call.args[1]];
    const std::size_t column = static_cast<std::size_t>(call.args[0] / 6);
    if (line.size() <= column) line.resize(column + 1, ' ');
    line.replace(column, 1, call.text);
  }
  for (auto& [y, line] : lines) line.erase(0, line.find_first_not_of(' '));
  return lines;
}

std::string allOf(const std::map<int, std::string>& lines) {
  std::string text;
  for (const auto& [y, line] : lines) text += line + "\n";
  return text;
}

// The practice mode playing `inputs` with its attempts kept in `folder`, as
// a window's run wires them: each frame's finished run offered as a best,
// then handed to the attempts.
struct Played {
  Played(const std::vector<PassInput>& inputs, const std::string& folder, PracticeSettings settings,
         Attempts::Settings kept)
      : source(inputs),
        practice(loop, host, source, host.drawn, settings),
        store(folder, [](const std::string& line) { ADD_FAILURE() << line; }),
        attempts(
            kept, [](const std::string& line) { ADD_FAILURE() << line; },
            [this] { return "2027-01-0" + std::to_string(++dates) + "T12:00:00Z"; }) {
    source.attach(&practice);
  }

  // Plays a frame; false once the input ran out. `drawn`: what the timer
  // showed after it.
  bool frame(std::map<int, std::string>* drawn = nullptr) {
    if (!practice.frame().alive) return false;
    const std::optional<RunClock> finished = practice.takeFinishedRun();
    if (finished && !finished->practised)
      store.offer(best_run::splitsOf(*finished), best_run::recordingOf(*finished, practice.timeline()));
    attempts.afterFrame(practice, finished, &store.bests());
    lastFinished = finished;
    if (drawn != nullptr) {
      testing_support::CanvasLog over;
      EXPECT_GT(attempts.draw(over, practice, &store.bests(), false), 0);
      *drawn = linesOf(over);
    }
    return true;
  }

  testing_support::FakeHost host;
  testing_support::FixedInput unused;
  MainLoop loop{host, host.drawn, unused, testing_support::testImages(), texts::kJapanese};
  ByPass source;
  Practice practice;
  player_data::Store store;
  int dates = 0;
  Attempts attempts;
  std::optional<RunClock> lastFinished;
};

TEST(Attempts, EachRunThatEndsIsKeptAndTheTimerComparesWithTheBestsAsTheAttemptBegan) {
  TempDir dir;
  const std::string folder = dir.path("data");
  // Two clears of the committed play-through, then a run left with Escape
  // 30 passes into play, and one the input cuts short 10 passes in.
  std::vector<PassInput> inputs = clearInputs();
  const std::vector<PassInput> clear = inputs;
  inputs.insert(inputs.end(), clear.begin(), clear.end());
  add(inputs, 20);
  add(inputs, 1, platform::kBitEnter);
  add(inputs, 30);
  add(inputs, 1, platform::kBitEscape);
  add(inputs, 30);
  add(inputs, 1, platform::kBitEnter);
  add(inputs, 10);

  Played played(inputs, folder, {}, {folder, true, true});
  std::vector<std::map<int, std::string>> atGoals;
  std::map<int, std::string> drawn;
  std::string inSecondRun;
  while (played.frame(&drawn)) {
    if (played.lastFinished) atGoals.push_back(drawn);
    if (played.practice.clock().playStart > 0 && played.practice.clock().stage() == 1 && atGoals.size() == 1)
      inSecondRun = allOf(drawn);
  }
  played.attempts.end();

  ASSERT_EQ(atGoals.size(), 2u);
  const player_data::Run run = *played.store.bests().best;
  const std::array<std::optional<long>, 3> splits{0, run.splits[1], run.splits[2]};
  // The last pass of play each reset run showed: 29 and 9 passes after its first.
  const std::vector<Attempt> expected = {
      {"2027-01-01T12:00:00Z", 0, false, true, 3, run.total, splits},
      {"2027-01-02T12:00:00Z", 0, false, true, 3, run.total, splits},
      {"2027-01-03T12:00:00Z", 0, false, false, 1, 29, {0, std::nullopt, std::nullopt}},
      {"2027-01-04T12:00:00Z", 0, false, false, 1, 9, {0, std::nullopt, std::nullopt}},
  };
  player_data::HistoryStore history(folder, [](const std::string& line) { ADD_FAILURE() << line; });
  EXPECT_EQ(history.history().runs, expected);
  EXPECT_EQ(history.history().attempts, 4);
  EXPECT_EQ(history.history().finished, 2);

  // The first run had nothing to be compared with; the second, the first.
  EXPECT_EQ(allOf(atGoals[0]).find('+'), std::string::npos) << allOf(atGoals[0]);
  EXPECT_NE(allOf(atGoals[0]).find("attempt 1 (1 finished)"), std::string::npos) << allOf(atGoals[0]);
  const std::string second = allOf(atGoals[1]);
  EXPECT_NE(second.find("3  " + overlay::clockText(run.total) + "  +0:00.00  +0:00.00"), std::string::npos)
      << second;
  EXPECT_NE(
      second.find("best " + overlay::clockText(run.total) + "  sum of best " + overlay::clockText(run.total)),
      std::string::npos)
      << second;
  EXPECT_NE(second.find("attempt 2 (2 finished)"), std::string::npos) << second;
  EXPECT_NE(inSecondRun.find("attempt 2 (1 finished)"), std::string::npos) << inSecondRun;
}

TEST(Attempts, StagePracticeKeepsTheStagesAttemptsAndBestNeverAWholeRun) {
  TempDir dir;
  const std::string folder = dir.path("data");
  const std::vector<PassInput> inputs = clearInputs();
  PracticeSettings settings;
  settings.stage = 2;
  settings.stageAlone = true;
  std::string atEnd[2];
  for (int session = 0; session < 2; ++session) {
    Played played(inputs, folder, settings, {folder, true, false});
    ASSERT_TRUE(played.practice.begin());
    std::map<int, std::string> drawn;
    while (played.frame(&drawn)) {
      if (played.practice.clock().stage() == 2)
        atEnd[session].clear();
      else if (atEnd[session].empty())
        atEnd[session] = allOf(drawn);
    }
    played.attempts.end();
    EXPECT_FALSE(played.store.bests().best) << "stage practice is never a whole run's best";
  }
  player_data::HistoryStore history(folder, [](const std::string& line) { ADD_FAILURE() << line; });
  ASSERT_EQ(history.history().runs.size(), 2u);
  const Attempt& first = history.history().runs[0];
  EXPECT_EQ(first.alone, 2);
  EXPECT_TRUE(first.finished);
  EXPECT_FALSE(first.practice);
  EXPECT_EQ(history.history().runs[1].time, first.time);
  EXPECT_EQ(history.history().stageBests[1], first.time);
  EXPECT_EQ(history.history().stageAttempts, (std::array<long, 3>{0, 2, 0}));
  EXPECT_EQ(history.history().attempts, 0) << "no whole run is an attempt in stage practice";
  const std::string time =
      overlay::clockText(first.time) + " (" + std::to_string(first.time) + ") stage 2 alone";
  EXPECT_NE(atEnd[0].find(time), std::string::npos) << atEnd[0];
  EXPECT_NE(atEnd[0].find("a stage best!"), std::string::npos) << atEnd[0];
  EXPECT_NE(atEnd[0].find("attempt 1 of stage 2"), std::string::npos) << atEnd[0];
  // The same time again is no better: said against the best.
  EXPECT_EQ(atEnd[1].find("a stage best!"), std::string::npos) << atEnd[1];
  EXPECT_NE(atEnd[1].find("best alone " + overlay::clockText(first.time) + " +0:00.00"), std::string::npos)
      << atEnd[1];
}

TEST(Attempts, ARecordingWatchedIsNobodysAttempt) {
  TempDir dir;
  const std::string folder = dir.path("data");
  const std::vector<PassInput> inputs = clearInputs();
  Played played(inputs, folder, {}, {folder, false, true});
  std::map<int, std::string> drawn;
  while (played.frame(&drawn)) ASSERT_EQ(allOf(drawn).find("attempt"), std::string::npos) << allOf(drawn);
  played.attempts.end();
  ASSERT_NE(played.attempts.history(), nullptr);
  EXPECT_EQ(played.attempts.history()->attempts, 0);
  EXPECT_FALSE(std::filesystem::exists(folder + "/history.json"));
}

}  // namespace
