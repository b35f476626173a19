// docs/playing.md's table of exit codes is the program's own list: a code
// added, taken away or renumbered in one and not the other fails here.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/pure/exit_codes.h"

namespace {

TEST(ExitCodes, TheManualsTableListsEveryCodeTheProgramHas) {
  std::ifstream in(std::string(NUPUREO_SOURCE_DIR) + "/docs/playing.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string page = text.str();
  const std::size_t from = page.find("\n## Exit codes\n");
  ASSERT_NE(from, std::string::npos) << "docs/playing.md has no 'Exit codes' section";
  const std::size_t to = page.find("\n## ", from + 1);
  const std::string section = page.substr(from, to == std::string::npos ? std::string::npos : to - from);
  std::set<std::string> documented;
  const std::regex row(R"(\n\| ([0-9]+(?:\+N)?) \|)");
  for (std::sregex_iterator it(section.begin(), section.end(), row), end; it != end; ++it)
    documented.insert((*it)[1]);
  std::set<std::string> program;
  for (const exit_codes::Meaning& meaning : exit_codes::kMeanings) program.insert(meaning.code);
  EXPECT_EQ(documented, program);
  EXPECT_EQ(program.size(), exit_codes::kMeanings.size()) << "a code listed twice";
}

}  // namespace
