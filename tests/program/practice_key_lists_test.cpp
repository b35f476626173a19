// The practice keys as a player reads them (--help, the README's table, both
// languages of the Windows zip's README.txt) are the keys the game binds
// by default: a list written by hand is checked against the binding.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pure/controls.h"
#include "tests/support/files.h"
#include "tests/support/subprocess.h"

using testing_support::fileText;
using testing_support::runGame;

namespace {

// The keys one cell names: "Shift+1 to 4" and "Shift+1 to Shift+4" (or
// "1～4") are four, "[ and ]" (or "[ と ]") two; "R (held)" is R.
std::set<std::string> keysOf(std::string cell) {
  std::erase(cell, '`');
  for (const auto& [open, close] : {std::pair{"(", ")"}, std::pair{"（", "）"}})
    if (const std::size_t at = cell.find(open);
        at != std::string::npos && cell.find(close, at) != std::string::npos)
      cell.erase(at, cell.find(close, at) + std::string(close).size() - at);
  while (!cell.empty() && cell.back() == ' ') cell.pop_back();
  std::vector<std::string> parts;
  for (std::size_t from = 0;;) {
    std::size_t at = cell.find(" and ", from), length = 5;
    if (const std::size_t ja = cell.find(" と ", from); ja < at) at = ja, length = std::string(" と ").size();
    parts.push_back(cell.substr(from, at == std::string::npos ? at : at - from));
    if (at == std::string::npos) break;
    from = at + length;
  }
  std::set<std::string> keys;
  for (const std::string& part : parts) {
    std::size_t at = part.find(" to "), length = 4;
    if (at == std::string::npos) at = part.find("～"), length = std::string("～").size();
    if (at == std::string::npos) {
      keys.insert(part);
      continue;
    }
    // "PREFIXa to [PREFIX]b", a and b digits.
    const std::string first = part.substr(0, at), last = part.substr(at + length);
    const std::string prefix = first.substr(0, first.size() - 1);
    for (char digit = first.back(); digit <= last.back(); ++digit) keys.insert(prefix + digit);
  }
  return keys;
}

// The key column of the rows under `heading`, up to the first line that is
// not indented: a row is "  KEYS<two spaces or more>what it does"; prose
// and a description's further lines are no row.
std::set<std::string> keysUnder(const std::string& text, const std::string& heading) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line) && line.find(heading) != 0) {
  }
  std::set<std::string> keys;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] != ' ') break;
    if (line.size() < 3 || line[2] == ' ') continue;
    const std::string row = line.substr(2);
    const std::size_t gap = row.find("  ");
    if (gap == std::string::npos) continue;
    for (const std::string& key : keysOf(row.substr(0, gap))) keys.insert(key);
  }
  return keys;
}

// The first column of the table under the Markdown heading.
std::set<std::string> keysInTable(const std::string& text, const std::string& heading) {
  const std::size_t section = text.find("\n" + heading + "\n");
  std::istringstream lines(text.substr(section == std::string::npos ? text.size() : section + 1));
  std::string line;
  std::getline(lines, line);
  std::set<std::string> keys;
  bool inTable = false;
  while (std::getline(lines, line) && !line.starts_with("## ")) {
    if (!line.starts_with("| ")) {
      if (inTable) break;
      continue;
    }
    if (!inTable) {  // the table's own heading row, then its rule
      inTable = true;
      std::getline(lines, line);
      continue;
    }
    for (const std::string& key : keysOf(line.substr(2, line.find(" |", 2) - 2))) keys.insert(key);
  }
  return keys;
}

TEST(PracticeKeyLists, NameTheKeysTheGameBindsByDefault) {
  std::set<std::string> bound;
  const platform::Controls controls = platform::defaultControls();
  for (const platform::Binding& binding : controls.practice)
    for (const std::string& key : binding.keys) bound.insert(key);
  ASSERT_EQ(bound.size(), platform::kPracticeActions);  // a key each

  const auto help = runGame({"--help"});
  ASSERT_EQ(help.exitCode, 0) << help.err;
  const std::string source = NUPUREO_SOURCE_DIR;
  const std::string readmeTxt = fileText(source + "/dist/windows/README.txt");
  const struct {
    const char* where;
    std::set<std::string> keys;
  } lists[] = {
      {"--help", keysUnder(help.out, "Practice keys (with --practice):")},
      {"README.md", keysInTable(fileText(source + "/README.md"), "## Practice and speedrunning")},
      {"README.txt, English", keysUnder(readmeTxt, "Practice mode")},
      {"README.txt, 日本語", keysUnder(readmeTxt, "練習モード")},
  };
  for (const auto& list : lists) {
    SCOPED_TRACE(list.where);
    EXPECT_EQ(list.keys, bound);
  }
}

}  // namespace
