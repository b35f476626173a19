/*
 * Takes the modifiers off key names as bindings write them, turns names into one comparable form
 * or the form a player reads, and builds the default bindings. Splitting and labelling share one
 * prefix test that ignores case. chordKey joins what splitChord took apart into a single spelling,
 * while keyLabels passes each key through keyLabel and drops repeats.
 */
#include "platform/pure/controls.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// `name` starts with `prefix`, in any case.
bool startsWithAnyCase(std::string_view name, std::string_view prefix) {
  // A name that is nothing but the prefix does not count, so a cut leaves some key behind:
  // "Shift+" alone stays whole.
  if (name.size() <= prefix.size()) return false;
  // Bit 0x20 turns A-Z into a-z and is already set in '+'.
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if ((name[i] | 0x20) != (prefix[i] | 0x20)) return false;
  return true;
}

}  // namespace

BoundKey splitShift(const std::string& name) {
  constexpr std::string_view kShift = "shift+";
  if (!startsWithAnyCase(name, kShift)) return {name, false};
  return {name.substr(kShift.size()), true};
}

Chord splitChord(const std::string& name) {
  Chord chord{name};
  // Goes round until nothing comes off, so either order works: "shift+ctrl+Z" loses "shift+" in
  // the first round and "ctrl+" in the second. Each flag is taken once, so "ctrl+ctrl+a" leaves
  // the key "ctrl+a".
  for (bool more = true; more;) {
    more = false;
    for (const auto& [prefix, flag] : {std::pair{std::string_view("ctrl+"), &chord.ctrl},
                                       std::pair{std::string_view("shift+"), &chord.shift}})
      if (!*flag && startsWithAnyCase(chord.key, prefix)) {
        chord.key.erase(0, prefix.size());
        *flag = more = true;
      }
  }
  return chord;
}

std::string chordKey(const Chord& chord) {
  std::string out = std::string(chord.ctrl ? "ctrl+" : "") + (chord.shift ? "shift+" : "") + chord.key;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string keyLabel(const std::string& name) {
  for (const std::string_view modifier : {"Shift+", "Ctrl+", "Alt+"})
    if (startsWithAnyCase(name, modifier))
      return name.substr(0, modifier.size()) + keyLabel(name.substr(modifier.size()));
  return name == "Return" ? "Enter" : name;
}

std::vector<std::string> keyLabels(const std::vector<std::string>& keys) {
  const auto has = [&](std::string_view wanted) {
    return std::find(keys.begin(), keys.end(), wanted) != keys.end();
  };
  std::vector<std::string> out;
  for (const std::string& key : keys) {
    const KeyChord chord = chordOf(key);
    // Enter stands for both Enter keys where both are bound.
    const std::string prefix = key.substr(0, key.size() - chord.key.size());
    // With "Return" also bound, "Keypad Enter" gets the same label, "Enter", and the repeat is
    // dropped below; alone it keeps its own name.
    const bool both = chord.key == "Keypad Enter" && has(prefix + "Return");
    std::string label = keyLabel(both ? prefix + "Return" : key);
    if (std::find(out.begin(), out.end(), label) == out.end()) out.push_back(std::move(label));
  }
  return out;
}

std::vector<std::string> keyLabels(const Names& keys) {
  return keyLabels(std::vector<std::string>(keys.begin(), keys.end()));
}

Controls defaultControls() {
  // The cursor keeps CursorFeel's initial values; the rows fill only the bindings.
  Controls c;
  for (const ActionKind kind : {ActionKind::Game, ActionKind::Practice, ActionKind::Editor})
    for (const Action& action : actionsOf(kind)) {
      Binding& binding = kind == ActionKind::Game       ? c.game[action.index]
                         : kind == ActionKind::Practice ? c.practice[action.index]
                                                        : c.editor[action.index];
      binding.keys.assign(action.keys.begin(), action.keys.end());
      binding.buttons.assign(action.buttons.begin(), action.buttons.end());
    }
  return c;
}

}  // namespace platform
