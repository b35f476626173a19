// The editor's files: a level's file written whole and never over a file
// changed since it was read, and the recovery file beside it offered again,
// set aside when damaged, gone after a save.

#include "app/editor/level_saving.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "app/levels/level_file.h"
#include "tests/support/files.h"
#include "tests/support/replay.h"

namespace {

namespace fs = std::filesystem;
using testing_support::fileText;
using testing_support::TempDir;
using testing_support::writeFile;

// A level told apart twice over, by its name and by its number of blocks, so that no comparison
// takes one test level for another. Blocks are dropped from the end of the original: named("Mine",
// 5) keeps the first 5 of its 14. Asking for 14 or more drops none, since the loop only lowers the
// count.
Level named(const std::string& name, int blocks) {
  Level level = originalLevel();
  level.name = name;
  while (level.blocks.size() > blocks) --level.blocks.count;
  return level;
}

TEST(LevelSaving, ANewLevelStartsFromTheOriginalAndIsWrittenWhole) {
  TempDir dir;
  const std::string path = dir.path("mine.toml");
  editor::Opened opened;
  std::string error, note;
  ASSERT_TRUE(editor::open(path, opened, error, note)) << error;
  EXPECT_FALSE(opened.existed);
  EXPECT_TRUE(opened.level == originalLevel());
  EXPECT_EQ(opened.fingerprint, "");
  const Level mine = named("Mine", 5);
  // A copy, since save() writes the new file's fingerprint back into the string it is given. Empty
  // means there was no file when the level was opened.
  std::string fingerprint = opened.fingerprint;
  ASSERT_EQ(editor::save(path, mine, fingerprint, false, error), editor::Saved::Written) << error;
  EXPECT_EQ(fileText(path), level_file::fileText(mine));
  editor::Opened again;
  ASSERT_TRUE(editor::open(path, again, error, note)) << error;
  EXPECT_TRUE(again.existed);
  EXPECT_TRUE(again.level == mine);
  // What save() handed back is what a fresh open reads, so a further save needs no reopening.
  EXPECT_EQ(again.fingerprint, fingerprint);
  // Saved again unchanged: the same bytes.
  ASSERT_EQ(editor::save(path, again.level, again.fingerprint, false, error), editor::Saved::Written);
  EXPECT_EQ(fileText(path), level_file::fileText(mine));
}

TEST(LevelSaving, AFileChangedOnTheDiskIsNotWrittenOverUnasked) {
  TempDir dir;
  const std::string path = dir.path("mine.toml");
  writeFile(path, level_file::fileText(named("First", 3)));
  editor::Opened opened;
  std::string error, note;
  ASSERT_TRUE(editor::open(path, opened, error, note)) << error;
  const std::string theirs = level_file::fileText(named("Theirs", 4));
  writeFile(path, theirs);  // another editor, or a person, meanwhile
  std::string fingerprint = opened.fingerprint;
  EXPECT_EQ(editor::save(path, named("Mine", 2), fingerprint, false, error), editor::Saved::ChangedOnDisk);
  EXPECT_NE(error.find("has changed on the disk since it was opened"), std::string::npos) << error;
  EXPECT_EQ(fileText(path), theirs);
  // A refused save must leave the fingerprint alone. Were it brought up to date here, the next
  // unforced save would match the disk and write over their level.
  EXPECT_EQ(fingerprint, opened.fingerprint);
  // With true the same save goes through in spite of the stale fingerprint, and refreshes it, so
  // the removal below is judged against this file.
  EXPECT_EQ(editor::save(path, named("Mine", 2), fingerprint, true, error), editor::Saved::Written) << error;
  EXPECT_EQ(fileText(path), level_file::fileText(named("Mine", 2)));
  // A removed file is a change too.
  fs::remove(path);
  EXPECT_EQ(editor::save(path, named("Mine", 1), fingerprint, false, error), editor::Saved::ChangedOnDisk);
}

TEST(LevelSaving, TheRecoveryIsOfferedSetAsideWhenDamagedAndGoneAfterASave) {
  TempDir dir;
  const std::string path = dir.path("mine.toml");
  writeFile(path, level_file::fileText(named("Saved", 3)));
  std::string error, note;
  ASSERT_TRUE(editor::writeRecovery(path, named("Unsaved", 7), error)) << error;
  EXPECT_EQ(editor::recoveryPath(path), path + ".recovery");
  editor::Opened opened;
  ASSERT_TRUE(editor::open(path, opened, error, note)) << error;
  ASSERT_TRUE(opened.recovery.has_value());
  EXPECT_TRUE(*opened.recovery == named("Unsaved", 7));
  EXPECT_TRUE(opened.level == named("Saved", 3));
  ASSERT_EQ(editor::save(path, *opened.recovery, opened.fingerprint, false, error), editor::Saved::Written);
  EXPECT_FALSE(fs::exists(editor::recoveryPath(path)));

  // The name has no value, so this doesn't parse. A damaged recovery must not keep the level
  // itself from opening, and its bytes are kept under .bad.
  writeFile(editor::recoveryPath(path), "format = 1\nname = \n");
  editor::Opened damaged;
  ASSERT_TRUE(editor::open(path, damaged, error, note)) << error;
  EXPECT_FALSE(damaged.recovery.has_value());
  EXPECT_NE(note.find("put aside as"), std::string::npos) << note;
  EXPECT_EQ(fileText(editor::recoveryPath(path) + ".bad"), "format = 1\nname = \n");
}

TEST(LevelSaving, AFileThatIsNoLevelIsRefusedAndLeftAsItIs) {
  TempDir dir;
  const std::string path = dir.path("mine.toml");
  writeFile(path, "not = [a level\n");
  editor::Opened opened;
  std::string error, note;
  EXPECT_FALSE(editor::open(path, opened, error, note));
  EXPECT_NE(error.find("mine.toml':1:"), std::string::npos) << error;
  EXPECT_EQ(fileText(path), "not = [a level\n");
  fs::create_directories(dir.path("folder.toml"));
  EXPECT_FALSE(editor::open(dir.path("folder.toml"), opened, error, note));
  EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
}

// Saves two levels in turn until killed; says once it has saved.
[[noreturn]] void saveUntilKilled(const std::string& path, int ready) {
  std::string fingerprint, error;
  for (long i = 0;; ++i) {
    // Forced, because each new child starts with an empty fingerprint while the file of the round
    // before is still there. Unforced, these saves would be refused and the kill would interrupt
    // nothing.
    editor::save(path, named(i % 2 ? "Odd" : "Even", static_cast<int>(i % 2 ? 14 : 9)), fingerprint, true,
                 error);
    // Only the first save is reported: from then on there is a file, so a kill at any later moment
    // must find a whole level.
    if (i == 0) (void)!::write(ready, "x", 1);
  }
}

TEST(LevelSaving, AnEditorKilledWhileItSavesLeavesTheOldFileOrTheNew) {
  TempDir dir;
  const std::string path = dir.path("mine.toml");
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe[0]);
      saveUntilKilled(path, pipe[1]);
    }
    ::close(pipe[1]);
    char byte = 0;
    // Waits for the first save. The parent has closed its own writing end, so a child that died
    // early gives 0 here and fails the test instead of hanging it.
    ASSERT_EQ(::read(pipe[0], &byte, 1), 1);
    // Waits up to 4999 microseconds, so that the kills fall at different points of a save.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 5000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipe[0]);
    Level level;
    std::string error;
    ASSERT_TRUE(level_file::load(path, level, error)) << "after kill " << round << ": " << error;
    // Either whole level will do. A mix, such as the name of one with the blocks of the other,
    // equals neither.
    EXPECT_TRUE(level == named("Odd", 14) || level == named("Even", 9)) << level.name;
  }
}

}  // namespace
