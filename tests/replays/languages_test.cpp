// The language changes the words on the screen and nothing else: the same
// passes, the same state, the same drawing calls at the same places in the
// same fonts and colours.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/texts.h"
#include "tests/support/replay.h"

using nlohmann::json;
using testing_support::ReplayRun;
using testing_support::runReplay;

namespace {

ReplayRun tracedWith(std::vector<std::string> lang) {
  lang.push_back("--trace-draws");
  return runReplay("title_and_start.txt", lang);
}

TEST(Languages, JapaneseIsTheDefaultToTheByte) {
  const ReplayRun plain = tracedWith({});
  const ReplayRun ja = tracedWith({"--lang", "ja"});
  ASSERT_EQ(plain.exitCode, 0);
  ASSERT_EQ(ja.exitCode, 0);
  ASSERT_EQ(ja.passes.size(), plain.passes.size());
  for (std::size_t k = 0; k < plain.passes.size(); ++k)
    EXPECT_EQ(ja.passes[k], plain.passes[k]) << "pass " << k;
}

TEST(Languages, EnglishDrawsItsOwnWordsWhereTheJapaneseStand) {
  const ReplayRun ja = tracedWith({"--lang", "ja"});
  const ReplayRun en = tracedWith({"--lang", "en"});
  ASSERT_EQ(en.exitCode, 0);
  ASSERT_EQ(en.passes.size(), ja.passes.size());

  // Every Japanese text met in the run, and the English one drawn in its place.
  std::map<std::string, std::string> drawnFor;
  for (std::size_t k = 0; k < ja.passes.size(); ++k) {
    json english = en.passes[k];
    const json& japanese = ja.passes[k];
    ASSERT_EQ(english["draws"].size(), japanese["draws"].size()) << "pass " << k;
    for (std::size_t d = 0; d < english["draws"].size(); ++d) {
      json& call = english["draws"][d];
      if (call[0] != "text") continue;
      const std::string said = japanese["draws"][d][3];
      const auto first = drawnFor.emplace(said, call[3]).first;
      EXPECT_EQ(first->second, call[3].get<std::string>()) << said << " became two texts";
      call[3] = said;  // all but the words must be equal
    }
    EXPECT_EQ(english, japanese) << "pass " << k;
  }

  const texts::Table& from = texts::kJapanese;
  const texts::Table& to = texts::kEnglish;
  std::map<std::string, std::string> expected = {
      {std::string(from.aim), std::string(to.aim)},
      {std::string(from.stages), std::string(to.stages)},
      {std::string(from.start), std::string(to.start)},
      {std::string(from.name), std::string(to.name)},
  };
  for (std::size_t i = 0; i < from.help.size(); ++i) expected[std::string(from.help[i])] = to.help[i];
  EXPECT_EQ(drawnFor, expected);
  for (const auto& [japanese, english] : drawnFor) EXPECT_NE(japanese, english);
}

}  // namespace
