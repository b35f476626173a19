/*
 * Turns values into the text the settings file and its messages show, and finds the keys the
 * window keeps for itself. Numbers are written so that they read back unchanged, and bounds are
 * the same text with a bare ".0" taken off. The window's keys come from the platform's action
 * table, so refusing a key and listing the keys for the player rest on one source.
 */
#include "app/settings/entries.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace settings_file {

// The page's libc++ has no std::to_chars for doubles.
std::string number(double value) {
  std::array<char, 64> buffer{};
  bool exact = false;
  // Tries more decimals until the text reads back as the same double: 0.05 fails as "0" and with
  // one decimal, then matches as "0.05".
  for (int decimals = 0; decimals <= 17 && !exact; ++decimals) {
    std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
    exact = std::strtod(buffer.data(), nullptr) == value;
  }
  // Reached by values that 17 decimals or the 64-byte buffer cannot hold, such as 1e-20, and by
  // NaN, which equals nothing.
  if (!exact) std::snprintf(buffer.data(), buffer.size(), "%.17g", value);
  std::string text = buffer.data();
  // TOML tells a float by its point.
  if (text.find_first_of(".en") == std::string::npos) text += ".0";
  return text;
}

std::string bound(double value) {
  std::string text = number(value);
  return text.ends_with(".0") ? text.substr(0, text.size() - 2) : text;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string tomlString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string tomlList(const std::vector<std::string>& names) {
  std::string out = "[";
  // No names give "[]", a valid empty list.
  for (std::size_t i = 0; i < names.size(); ++i) out += (i > 0 ? ", " : "") + tomlString(names[i]);
  return out + "]";
}

std::string listed(const std::vector<std::string>& items, std::string_view last) {
  std::string out;
  // One item stands alone, without the last word; none give an empty text.
  for (std::size_t i = 0; i < items.size(); ++i)
    out += (i == 0 ? "" : i + 1 == items.size() ? " " + std::string(last) + " " : ", ") + items[i];
  return out;
}

namespace {

bool alone(std::string_view key) {
  return platform::chordOf(key).modifier.empty();
}

}  // namespace

const platform::Action* windowActionOf(std::string_view key) {
  // Keys the window takes only with a modifier are passed over, so they do not block the bare key.
  for (const platform::Action& action : platform::actionsOf(platform::ActionKind::Window))
    for (const char* own : action.keys)
      if (alone(own) && lower(own) == lower(key)) return &action;
  return nullptr;
}

std::string windowsOwnKeys() {
  std::vector<std::string> keys;
  for (const platform::Action& action : platform::actionsOf(platform::ActionKind::Window))
    for (const char* own : action.keys)
      if (alone(own)) keys.push_back(own);
  return listed(keys, "and");
}

}  // namespace settings_file
