/*
 * Turns the tables of actions into the text of the control lists in the help. keyItems joins
 * neighbouring actions that share a line, looks up their keys in the controls it is given and
 * shortens a run of digits through keysOf. keyLines lays those items out with the default
 * controls, buttonLines does the same for the controller through buttonLabel, and lists puts the
 * sections together under their headings.
 */
#include "app/command_line/help_keys.h"

#include <vector>

#include "app/command_line/help_format.h"
#include "platform/actions.h"
#include "platform/pure/controls.h"

namespace help_keys {

namespace {

using platform::Action;
using platform::ActionKind;

std::string joined(const std::vector<std::string>& labels) {
  std::string out;
  for (const std::string& label : labels) out += (out.empty() ? "" : ", ") + label;
  return out;
}

// The keys of the actions on one line, each action's labels in turn:
// "Shift+1 to 4" where each has one key, the same but for a last digit that
// counts up; else each key's label.
std::string keysOf(const std::vector<std::vector<std::string>>& each) {
  std::vector<std::string> labels;
  for (const std::vector<std::string>& own : each) labels.insert(labels.end(), own.begin(), own.end());
  const std::size_t count = each.size();
  if (count > 1 && labels.size() == count) {
    const std::string& from = labels.front();
    bool run = true;
    for (std::size_t i = 0; i < count && run; ++i) {
      const std::string& label = labels[i];
      // The sizes are compared first, so only the last character can differ. "Shift+1", "Shift+2",
      // "Shift+3" pass with i = 0, 1, 2 and become "Shift+1 to 3". The first label must end in a
      // digit too, and a run cannot go past 9, since the character after it is no digit.
      run = label.size() == from.size() && label.compare(0, from.size() - 1, from, 0, from.size() - 1) == 0 &&
            label.back() == from.back() + static_cast<char>(i) && label.back() >= '0' && label.back() <= '9';
    }
    if (run) return from + " to " + labels.back().back();
  }
  return joined(labels);
}

// The keys `controls` gives an action; the window's are the table's.
std::vector<std::string> keysBound(const Action& action, const platform::Controls& controls) {
  // An action's index counts within its own kind, so the kind picks the array it is used on.
  switch (action.kind) {
    case ActionKind::Game:
      return platform::keyLabels(controls.game[action.index].keys);
    case ActionKind::Practice:
      return platform::keyLabels(controls.practice[action.index].keys);
    case ActionKind::Editor:
      return platform::keyLabels(controls.editor[action.index].keys);
    case ActionKind::Window:
      break;
  }
  return platform::keyLabels(action.keys);
}

std::string keyLines(ActionKind kind) {
  std::string out;
  // The default controls are used here, so this text stays the same whatever the player has bound;
  // a caller wanting the player's own keys passes those controls to keyItems.
  for (const KeyItem& item : keyItems(kind, platform::defaultControls()))
    out += help_format::item(item.keys, item.what);
  return out;
}

std::string buttonLines() {
  std::string out;
  for (const Action& action : platform::actionsOf(ActionKind::Game)) {
    std::vector<std::string> labels;
    for (const char* button : action.buttons) labels.push_back(buttonLabel(button));
    if (!labels.empty()) out += help_format::item(joined(labels), action.what);
  }
  return out;
}

}  // namespace

std::string buttonLabel(std::string_view name) {
  static constexpr struct {
    std::string_view name, label;
  } kLabels[] = {
      {"a", "A (bottom)"},
      {"b", "B (right)"},
      {"x", "X (left)"},
      {"y", "Y (top)"},
      {"back", "Back"},
      {"guide", "Guide"},
      {"start", "Start"},
      {"leftstick", "left stick press"},
      {"dpup", "d-pad up"},
      {"dpdown", "d-pad down"},
      {"dpleft", "d-pad left"},
      {"dpright", "d-pad right"},
      {"rightstick", "right stick press"},
  };
  // Whole names go first: "leftstick" also starts with a side, but its rest, "stick", matches
  // nothing below and would come back unchanged.
  for (const auto& known : kLabels)
    if (name == known.name) return std::string(known.label);
  // The shoulders and triggers, and the sticks' directions.
  for (const std::string_view side : {"left", "right"}) {
    if (!name.starts_with(side)) continue;
    // "rightshoulder" leaves "shoulder" and gives "right shoulder"; "lefty-" leaves "y-" and gives
    // "left stick up", as negative y is up.
    const std::string_view rest = name.substr(side.size());
    if (rest == "shoulder" || rest == "trigger") return std::string(side) + " " + std::string(rest);
    static constexpr struct {
      std::string_view axis, direction;
    } kDirections[] = {{"x-", "left"}, {"x+", "right"}, {"y-", "up"}, {"y+", "down"}};
    for (const auto& d : kDirections)
      if (rest == d.axis) return std::string(side) + " stick " + std::string(d.direction);
  }
  // A name not known here is shown as it is rather than dropped.
  return std::string(name);
}

std::vector<KeyItem> keyItems(ActionKind kind, const platform::Controls& controls) {
  const platform::ActionRows rows = platform::actionsOf(kind);
  std::vector<KeyItem> out;
  // The first row of a group says how many rows share its line, and the step skips them all. That
  // count must be at least 1, or the loop would not advance, and must not reach past the table's
  // end, as the inner loop indexes by it unchecked.
  for (std::size_t i = 0; i < rows.size(); i += rows[i].help.actions) {
    const Action& action = rows[i];
    std::vector<std::vector<std::string>> each;
    for (std::size_t a = i; a < i + action.help.actions; ++a) each.push_back(keysBound(rows[a], controls));
    std::string keys = keysOf(each);
    // The mouse text and the description come from the group's first row alone; those of the other
    // rows are not read.
    if (action.mouse != nullptr) keys += (keys.empty() ? "" : ", ") + std::string(action.mouse);
    // A group with neither a key nor a mouse text gets no line, so an action left unbound vanishes
    // from the list.
    if (!keys.empty()) out.push_back({keys, action.help.what != nullptr ? action.help.what : action.what});
  }
  return out;
}

std::string lists() {
  return "Controls (the settings file can change them):\n" + keyLines(ActionKind::Game) +
         keyLines(ActionKind::Window) +
         "\nA game controller (the first attached; keys and mouse work beside it):\n" + buttonLines() +
         help_format::item("right stick",
                           "move the cursor, the same distance each pass at any refresh rate") +
         "\nPractice keys (with --practice):\n" + keyLines(ActionKind::Practice) +
         "\nEditor keys (with --edit):\n" + keyLines(ActionKind::Editor);
}

}  // namespace help_keys
