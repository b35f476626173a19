#include "app/settings/entries.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace settings_file {

// The page's libc++ has no std::to_chars for doubles.
std::string number(double value) {
  std::array<char, 64> buffer{};
  bool exact = false;
  for (int decimals = 0; decimals <= 17 && !exact; ++decimals) {
    std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
    exact = std::strtod(buffer.data(), nullptr) == value;
  }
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
  for (std::size_t i = 0; i < names.size(); ++i) out += (i > 0 ? ", " : "") + tomlString(names[i]);
  return out + "]";
}

}  // namespace settings_file
