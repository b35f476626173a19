#include "platform/pure/controls.h"

#include <string_view>

namespace platform {

namespace {

constexpr const char* kGameNames[kGameActions] = {"left",  "right", "jump",  "up",     "clear",
                                                  "start", "back",  "place", "precise"};
constexpr const char* kPracticeNames[kPracticeActions] = {
    "save_1",    "save_2", "save_3", "save_4",  "load_1", "load_2", "load_3",  "load_4",
    "undo_load", "rewind", "pause",  "advance", "slower", "faster", "restart", "next_stage"};

}  // namespace

const char* nameOf(GameAction action) {
  return kGameNames[static_cast<std::size_t>(action)];
}

const char* nameOf(PracticeAction action) {
  return kPracticeNames[static_cast<std::size_t>(action)];
}

BoundKey splitShift(const std::string& name) {
  constexpr std::string_view kShift = "shift+";
  if (name.size() <= kShift.size()) return {name, false};
  for (std::size_t i = 0; i < kShift.size(); ++i)
    if ((name[i] | 0x20) != kShift[i]) return {name, false};
  return {name.substr(kShift.size()), true};
}

std::uint8_t keyBitOf(GameAction action) {
  switch (action) {
    case GameAction::Left:
      return kBitA;
    case GameAction::Right:
      return kBitD;
    case GameAction::Jump:
      return kBitSpace;
    case GameAction::Up:
      return kBitW;
    case GameAction::Clear:
      return kBitQ;
    case GameAction::Start:
      return kBitEnter;
    case GameAction::Back:
      return kBitEscape;
    default:
      return 0;
  }
}

Controls defaultControls() {
  Controls c;
  c[GameAction::Left] = {{"A"}, {"dpleft", "leftx-"}};
  c[GameAction::Right] = {{"D"}, {"dpright", "leftx+"}};
  c[GameAction::Jump] = {{"Space"}, {"a"}};
  c[GameAction::Up] = {{"W"}, {}};
  c[GameAction::Clear] = {{"Q"}, {"x"}};
  c[GameAction::Start] = {{"Return", "Keypad Enter"}, {"start"}};
  c[GameAction::Back] = {{"Escape"}, {"back"}};
  c[GameAction::Place] = {{}, {"righttrigger", "rightshoulder"}};
  c[GameAction::Precise] = {{}, {"leftshoulder", "lefttrigger"}};
  for (int slot = 0; slot < 4; ++slot) {
    const std::string digit(1, static_cast<char>('1' + slot));
    c[static_cast<PracticeAction>(static_cast<int>(PracticeAction::Save1) + slot)].keys = {"Shift+" + digit};
    c[static_cast<PracticeAction>(static_cast<int>(PracticeAction::Load1) + slot)].keys = {digit};
  }
  c[PracticeAction::UndoLoad].keys = {"Backspace"};
  c[PracticeAction::Rewind].keys = {"R"};
  c[PracticeAction::Pause].keys = {"P"};
  c[PracticeAction::Advance].keys = {"N"};
  c[PracticeAction::Slower].keys = {"["};
  c[PracticeAction::Faster].keys = {"]"};
  c[PracticeAction::Restart].keys = {"T"};
  c[PracticeAction::NextStage].keys = {"G"};
  return c;
}

}  // namespace platform
