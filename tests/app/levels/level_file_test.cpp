// A level's file read whole or refused in one line, the original level as a
// file, and the compact text a share code carries read back as the level.

#include "app/levels/level_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

// Read in binary, so the parser gets the file's own bytes. A file that can't be opened gives an
// empty text, which shows as a failed parse in the test below.
std::string originalFile() {
  std::ifstream in(std::string(NUPUREO_SOURCE_DIR) + "/levels/original.toml", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Holds levels/original.toml and originalLevel() together: an edit to one alone fails here. The
// counts also catch blocks or balls added to both or taken from both.
TEST(LevelFile, TheOriginalLevelsFileIsTheLevelTheGameHasAlwaysHad) {
  Level level;
  std::string error;
  ASSERT_TRUE(level_file::parse(originalFile(), "original.toml", level, error)) << error;
  EXPECT_TRUE(level == originalLevel());
  EXPECT_EQ(level.blocks.size(), 14);
  EXPECT_EQ(level.redBalls.size(), 20);
}

// A level of random content within every bound.
Level randomLevel(std::mt19937& random) {
  // Both ends are included, so the bounds themselves, -640 and 1280, can be drawn.
  const auto coordinate = [&] {
    return std::uniform_int_distribution<int>(kLeastCoordinate, kMostCoordinate)(random);
  };
  const auto speed = [&] { return std::uniform_int_distribution<int>(-kMostSpeed, kMostSpeed)(random); };
  // Braces fix the order of the two draws, x and then y; the arguments of a plain function call
  // could be evaluated in either order.
  const auto point = [&] { return LevelPoint{coordinate(), coordinate()}; };
  Level level;
  const int length = std::uniform_int_distribution<int>(1, 40)(random);
  // Cycles through a character of three bytes in UTF-8, a quote that has to be escaped and a plain
  // letter. A name of 40 characters takes 14 * 3 + 13 + 13 = 68 bytes, so it reads back only if
  // the limit of 40 counts characters and not bytes.
  for (int i = 0; i < length; ++i) level.name += i % 3 == 0 ? "ヌ" : i % 3 == 1 ? "\"" : "a";
  // Covers an author left empty and one whose backslash has to be escaped.
  level.author = random() % 2 ? "" : "someone \\ here";
  level.player = point();
  level.start = point();
  level.relay = point();
  level.goal = point();
  level.blueBall = point();
  level.blueSpeed = {speed(), speed()};
  level.redWake = {speed(), speed()};
  const int reds = std::uniform_int_distribution<int>(0, kMostRedBalls)(random);
  for (int i = 0; i < reds; ++i) level.redBalls.push(point());
  const int blocks = std::uniform_int_distribution<int>(0, kMostLevelBlocks)(random);
  for (int i = 0; i < blocks; ++i)
    level.blocks.push({static_cast<BlockKind>(random() % 5), coordinate(), coordinate(),
                       static_cast<StageGroup>(random() % 3)});
  // The + 1 keeps the passes above zero. The digests are made up and don't belong to this level,
  // so parse() has to carry them over without holding them against it.
  if (random() % 2)
    level.verified =
        LevelClear{static_cast<long>(random() % 100000 + 1), "0123456789abcdef", "fedcba9876543210"};
  return level;
}

TEST(LevelFile, TheCompactTextReadsBackAsTheLevel) {
  std::mt19937 random(31);
  for (int round = 0; round < 200; ++round) {
    const Level level = randomLevel(random);
    Level back;
    std::string error;
    const std::string text = level_file::compactText(level);
    ASSERT_TRUE(level_file::parse(text, "compact", back, error)) << error << "\n" << text;
    ASSERT_TRUE(back == level) << text;
  }
  // And so does the file the editor saves, the same bytes again once read back.
  std::mt19937 again(32);
  for (int round = 0; round < 200; ++round) {
    const Level level = randomLevel(again);
    const std::string text = level_file::fileText(level);
    Level back;
    std::string error;
    ASSERT_TRUE(level_file::parse(text, "file", back, error)) << error << "\n" << text;
    ASSERT_TRUE(back == level) << text;
    // Equal levels aren't enough here: the text must match too, so that opening a level and saving
    // it untouched changes no byte of its file.
    ASSERT_EQ(level_file::fileText(back), text);
  }
  // The original's is small enough for a share code.
  EXPECT_LT(level_file::compactText(originalLevel()).size(), 1200u);
}

// The clear has to stay out of the digest because it holds one itself: storing it would otherwise
// change the very value it records.
TEST(LevelFile, TheDigestIsWhatIsPlayedNotWhatItIsCalled) {
  const Level original = originalLevel();
  Level renamed = original;
  renamed.name = "another";
  renamed.author = "me";
  renamed.verified = LevelClear{100, "0123456789abcdef", "0123456789abcdef"};
  EXPECT_EQ(level_file::digestOf(renamed), level_file::digestOf(original));
  Level moved = original;
  moved.blocks[3].x += 1;
  EXPECT_NE(level_file::digestOf(moved), level_file::digestOf(original));
  Level regrouped = original;
  regrouped.blocks[3].stages = StageGroup::OneTwo;
  EXPECT_NE(level_file::digestOf(regrouped), level_file::digestOf(original));
  EXPECT_EQ(level_file::digestOf(original).size(), 16u);
}

// One line each, at the place of the fault, saying what is allowed there.
TEST(LevelFile, ABadFileIsRefusedInOneLineAtItsPlace) {
  const std::string base =
      "format = 1\nname = \"x\"\nplayer = { x = 1, y = 2 }\nstart = { x = 1, y = 2 }\n"
      "relay = { x = 1, y = 2 }\ngoal = { x = 1, y = 2 }\nblue_ball = { x = 1, y = 2, vx = 5, vy = 5 }\n";
  // One past each limit: 65 blocks here, 41 balls below. TOML allows the comma after the last
  // ball, so the number is the only fault.
  std::string manyBlocks = base;
  for (int i = 0; i < 65; ++i) manyBlocks += "[[block]]\nkind = \"pale\"\nx = 0\ny = 0\nstages = \"1\"\n";
  std::string manyBalls = base + "red_balls = [";
  for (int i = 0; i < 41; ++i) manyBalls += "{ x = 0, y = 0 },";
  manyBalls += "]\n";
  // What a case gives as said is only a part of the message. base.substr(11) drops the first line,
  // 10 characters and a line break, so that a case can put its own format there. The NUL case
  // passes its length, 24, because a string made from the literal alone would end at the NUL. The
  // 10 MB are all '#', one long TOML comment, so only the size is at fault.
  const struct {
    const char* what;
    std::string text;
    std::string said;
  } cases[] = {
      {"not TOML", "format = 1\nname = \n", "'bad.toml':2:"},
      {"no format", "name = \"x\"\n", "'bad.toml':1:1: no format"},
      {"a newer format", "format = 2\n" + base.substr(11),
       "'bad.toml':1:10: the level is in format 2, made by a newer nupureo"},
      {"format 0", "format = 0\n" + base.substr(11), "format is 0, but a level's file has format = 1"},
      {"an unknown entry", base + "gravity = 2\n", "'bad.toml':8:1: a level has no entry 'gravity'"},
      {"an unknown kind", base + "[[block]]\nkind = \"stone\"\nx = 0\ny = 0\nstages = \"1\"\n",
       "'bad.toml':9:8: block 1: kind 'stone' is not one of pale, floor, light-blue, arrow or grey"},
      {"an unknown group", base + "[[block]]\nkind = \"pale\"\nx = 0\ny = 0\nstages = \"3\"\n",
       "block 1: stages '3' is not one of 1, 2 or 1-2"},
      {"a block's unknown entry", base + "[[block]]\nkind = \"pale\"\nx = 0\ny = 0\nstages = \"1\"\nz = 1\n",
       "'bad.toml':13:1: block 1 has no entry 'z'"},
      {"a coordinate out of range", base + "[[block]]\nkind = \"pale\"\nx = 1281\ny = 0\nstages = \"1\"\n",
       "block 1: x is 1281, but must be a whole number from -640 to 1280"},
      {"a speed out of range",
       "format = 1\nname = \"x\"\nplayer = { x = 1, y = 2 }\nstart = { x = 1, y = 2 }\n"
       "relay = { x = 1, y = 2 }\ngoal = { x = 1, y = 2 }\nblue_ball = { x = 1, y = 2, vx = 41, vy = 5 }\n",
       "blue_ball: vx is 41, but must be a whole number from -40 to 40"},
      {"a fraction", base + "red_wake = { vx = 1.5, vy = 0 }\n", "red_wake: vx is a number with a fraction"},
      {"no player", "format = 1\nname = \"x\"\n", "'bad.toml':1:1: no player"},
      {"a point that is a number", "format = 1\nname = \"x\"\nplayer = 3\n",
       "'bad.toml':3:10: player is 3, but must be"},
      {"a name too long", "format = 1\nname = \"" + std::string(41, 'n') + "\"\n",
       "name is 41 characters long"},
      {"an empty name", "format = 1\nname = \"\"\n", "name is 0 characters long, but must be 1 to 40"},
      {"a line break in the name", "format = 1\nname = \"a\\nb\"\n", "name holds a control character"},
      {"65 blocks", manyBlocks, "block 65: a level has at most 64 blocks"},
      {"41 red balls", manyBalls, "red_balls holds 41 balls, but a level has at most 40"},
      {"a NUL byte", std::string("format = 1\nname = \"a\0b\"\n", 24), "'bad.toml':2:"},
      {"nested deep", "format = 1\nx = " + std::string(100, '[') + std::string(100, ']') + "\n",
       "not a level's file"},
      {"a bad [verified]",
       base + "[verified]\npasses = 10\nrecording = \"xyz\"\nlevel = \"0123456789abcdef\"\n",
       "[verified] recording must be a digest of 16 hex digits"},
      {"10 MB", std::string(10 << 20, '#'), "more than a level's 64 KiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Level level;
    std::string error;
    EXPECT_FALSE(level_file::parse(c.text, "bad.toml", level, error));
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    // A file can fail late, as at block 65 after 64 good ones; what was read until then must not
    // reach the caller's level.
    EXPECT_TRUE(level == Level{}) << "nothing half read";
  }
}

TEST(LevelFile, TheManualsExampleIsALevel) {
  std::ifstream in(std::string(NUPUREO_SOURCE_DIR) + "/docs/levels.md", std::ios::binary);
  std::stringstream page;
  page << in.rdbuf();
  const std::string text = page.str();
  // The first toml block of the page is the one tried. Its opening fence and line break are 8
  // characters, so the level's text begins at from + 8.
  const std::size_t from = text.find("```toml\n");
  ASSERT_NE(from, std::string::npos);
  const std::size_t to = text.find("```", from + 8);
  Level level;
  std::string error;
  ASSERT_TRUE(level_file::parse(text.substr(from + 8, to - from - 8), "docs/levels.md", level, error))
      << error;
  // These counts follow the manual's example, so the two change together.
  EXPECT_EQ(level.blocks.size(), 2);
  EXPECT_EQ(level.redBalls.size(), 2);
}

TEST(LevelFile, WhatMayBeLeftOutHasItsDefault) {
  Level level;
  std::string error;
  ASSERT_TRUE(
      level_file::parse("format = 1\nname = \"Empty\"\nplayer = { x = 1, y = 2 }\nstart = { x = 3, y = 4 }\n"
                        "relay = { x = 5, y = 6 }\ngoal = { x = 7, y = 8 }\n"
                        "blue_ball = { x = 9, y = 10, vx = -3, vy = 4 }\n",
                        "empty.toml", level, error))
      << error;
  EXPECT_EQ(level.redBalls.size(), 0);
  EXPECT_EQ(level.blocks.size(), 0);
  // The one default here that isn't empty: a file without red_wake gets a vx of 8 and a vy of 0.
  EXPECT_EQ(level.redWake, (Speed{8, 0}));
  EXPECT_EQ(level.author, "");
  EXPECT_FALSE(level.verified.has_value());
  EXPECT_EQ(level_file::titleOf(level), "Empty");
  // An empty author leaves the bare name as the title; only a set one adds the "by".
  level.author = "A. Maker";
  EXPECT_EQ(level_file::titleOf(level), "Empty by A. Maker");
}

}  // namespace
