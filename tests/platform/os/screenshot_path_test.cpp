/*
 * Checks where screenshots go and what they are called, using temporary folders in place of the
 * user's own. The folder choice is driven through two environment variables, while the name is
 * built from a fixed time passed in. Each step leaves something on disk that changes the next
 * answer, so the order of the calls matters.
 */
#include "platform/os/screenshot_path.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/platform/scratch.h"

namespace {

using platform_tests::ScopedEnv;
using platform_tests::TempDir;

TEST(ScreenshotPath, PicturesGoWhereTheDesktopKeepsThemElseTheWorkingDirectory) {
  TempDir home, pictures;
  const ScopedEnv homeEnv("HOME", home.path().c_str());
  {
    const ScopedEnv xdg("XDG_PICTURES_DIR", pictures.path().c_str());
    EXPECT_EQ(platform::picturesFolder(), pictures.path().string());
  }
  {
    const ScopedEnv xdg("XDG_PICTURES_DIR", (pictures.path() / "gone").c_str());
    // Must come before Pictures is created below, which turns the same setting's answer into the
    // fallback folder.
    EXPECT_EQ(platform::picturesFolder(), "") << "a folder that does not exist, and no ~/Pictures";
    std::filesystem::create_directory(home.path() / "Pictures");
    EXPECT_EQ(platform::picturesFolder(), (home.path() / "Pictures").string());
  }
}

TEST(ScreenshotPath, NamedByTheLocalTimeAndNeverOneThatExists) {
  TempDir folder;
  std::tm when{};
  // Years count from 1900 and months from 0, so month 11 is December, printed as 12.
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 6;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 7;
  const std::string first = platform::freshScreenshotPath(folder.path().string(), when);
  EXPECT_EQ(first, (folder.path() / "nupureo-20261206-090507.png").string());
  std::ofstream(first) << "taken";
  const std::string second = platform::freshScreenshotPath(folder.path().string(), when);
  EXPECT_EQ(second, (folder.path() / "nupureo-20261206-090507-2.png").string());
  // A dangling link takes the name as much as a file does.
  std::filesystem::create_symlink(folder.path() / "nowhere", second);
  // The link's target was never created, so an existence test that follows links would call the -2
  // name free.
  EXPECT_EQ(platform::freshScreenshotPath(folder.path().string(), when),
            (folder.path() / "nupureo-20261206-090507-3.png").string());
}

}  // namespace
