// The level editor in a real window, used with the mouse and the keys as a
// person uses it: place, move, delete, undo, test-play, save, and the
// question before quitting with changes unsaved.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "tests/e2e/real_window.h"

namespace {

namespace fs = std::filesystem;
using e2e::kPatience;
using e2e::RealWindow;
using e2e::sleepMs;

class EditorWindow : public RealWindow {
 protected:
  Window edit(const std::string& file) {
    std::vector<std::string> argv = {"env",
                                     "XDG_CONFIG_HOME=" + dir.path("config"),
                                     "XDG_DATA_HOME=" + dir.path("data"),
                                     program,
                                     "--edit",
                                     file};
    game = x.spawn(argv, NUPUREO_SOURCE_DIR, dir.path("game.log"));
    gamePid = game;
    return x.waitForWindow(game, kPatience);
  }
  void click(int across, int down) {
    x.run("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(across) + " " +
          std::to_string(down) + " click 1");
    sleepMs(250);
  }
  void dragTo(int fromX, int fromY, int toX, int toY) {
    const std::string w = std::to_string(window);
    x.run("xdotool mousemove --window " + w + " " + std::to_string(fromX) + " " + std::to_string(fromY) +
          " mousedown 1");
    sleepMs(150);
    for (int step = 1; step <= 5; ++step)
      x.run("xdotool mousemove --window " + w + " " + std::to_string(fromX + (toX - fromX) * step / 5) + " " +
            std::to_string(fromY + (toY - fromY) * step / 5));
    sleepMs(150);
    x.run("xdotool mouseup 1");
    sleepMs(250);
  }
  void key(const std::string& keys) {
    x.run("xdotool key " + keys);
    sleepMs(250);
  }
  // The level's file once the editor has saved it (Ctrl+S).
  std::string saved(const std::string& file, std::size_t bytesBefore) {
    key("ctrl+s");
    for (int i = 0; i < 100 && (!fs::exists(file) || fs::file_size(file) == bytesBefore); ++i) sleepMs(50);
    return e2e::fileText(file);
  }
};

// In a level's file as the editor writes it: its [[block]] tables, and those at a place.
int blocksIn(const std::string& text) {
  int n = 0;
  for (std::size_t at = text.find("[[block]]"); at != std::string::npos; at = text.find("[[block]]", at + 1))
    ++n;
  return n;
}
int blocksAt(const std::string& text, int x, int y) {
  const std::string place = "\nx = " + std::to_string(x) + "\ny = " + std::to_string(y) + "\n";
  int n = 0;
  for (std::size_t at = text.find(place); at != std::string::npos; at = text.find(place, at + 1)) ++n;
  return n;
}

TEST_F(EditorWindow, PlaceMoveDeleteUndoTestPlayAndSave) {
  const std::string file = dir.path("mine.toml");
  window = edit(file);
  ASSERT_NE(window, 0u) << "no window appeared" << report();
  ASSERT_TRUE(x.activate(window, kPatience)) << report();
  sleepMs(500);
  // A pale block from the palette (its first item, top left), at (300, 300).
  click(20, 6);
  click(300, 300);
  std::string level = saved(file, 0);
  EXPECT_EQ(blocksIn(level), 15) << report();
  EXPECT_EQ(blocksAt(level, 300, 300), 1);
  // Dragged 50 pixels to the right.
  dragTo(300, 300, 350, 300);
  level = saved(file, fs::file_size(file));
  EXPECT_EQ(blocksAt(level, 350, 300), 1) << report();
  // Deleted, then the deletion undone.
  key("Delete");
  level = saved(file, fs::file_size(file));
  EXPECT_EQ(blocksIn(level), 14) << report();
  key("ctrl+z");
  level = saved(file, fs::file_size(file));
  EXPECT_EQ(blocksIn(level), 15) << report();
  EXPECT_EQ(blocksAt(level, 350, 300), 1);
  // A test-play, and back: the level as it was.
  key("F5");
  sleepMs(1000);
  key("Escape");
  sleepMs(500);
  key("Delete");  // the editor's again: the block, still selected, goes
  // Quitting with that unsaved asks first; saving and quitting ends it.
  key("Escape");
  sleepMs(300);
  EXPECT_FALSE(e2e::hasEnded(gamePid, nullptr)) << "quit without asking" << report();
  const std::size_t before = fs::file_size(file);
  key("ctrl+s");  // the question's "save them and quit"
  for (int i = 0; i < 100 && fs::file_size(file) == before; ++i) sleepMs(50);
  EXPECT_EQ(blocksIn(e2e::fileText(file)), 14) << report();
  const e2e::ExitStatus ended = e2e::waitExit(game, kPatience);
  game = -1;
  EXPECT_TRUE(ended.exitedWith(0)) << "the editor " << ended.describe() << report();
  EXPECT_FALSE(fs::exists(file + ".recovery"));
}

// A stop signal keeps what is unsaved in the recovery file, and the next
// --edit offers it; closing the window with changes unsaved asks first.
TEST_F(EditorWindow, AStopKeepsTheChangesForTheNextEditAndClosingAsksFirst) {
  const std::string file = dir.path("mine.toml");
  window = edit(file);
  ASSERT_NE(window, 0u) << "no window appeared" << report();
  ASSERT_TRUE(x.activate(window, kPatience)) << report();
  sleepMs(500);
  click(20, 6);
  click(300, 300);
  ::kill(gamePid, SIGTERM);
  const e2e::ExitStatus stopped = e2e::waitExit(game, kPatience);
  game = -1;
  EXPECT_TRUE(stopped.exitedWith(128 + SIGTERM)) << stopped.describe() << report();
  EXPECT_FALSE(fs::exists(file)) << "nothing saved";
  ASSERT_TRUE(fs::exists(file + ".recovery")) << report();
  EXPECT_EQ(blocksAt(e2e::fileText(file + ".recovery"), 300, 300), 1);

  // Offered again: "take them up" is the question's first choice (rows: the words, a gap, the choices).
  window = edit(file);
  ASSERT_NE(window, 0u) << report();
  ASSERT_TRUE(x.activate(window, kPatience)) << report();
  sleepMs(500);
  const int top = (480 - 4 * 14) / 2;
  click(320, top + 2 * 14 + 7);
  const std::string level = saved(file, 0);
  EXPECT_EQ(blocksAt(level, 300, 300), 1) << report();
  EXPECT_FALSE(fs::exists(file + ".recovery"));

  // A change unsaved, then the window closed: asked, not gone; "quit without them" ends it.
  key("Delete");
  x.run("wmctrl -i -c " + std::to_string(window));
  sleepMs(500);
  EXPECT_FALSE(e2e::hasEnded(gamePid, nullptr)) << "closed without asking" << report();
  const int asked = (480 - 5 * 14) / 2;
  click(320, asked + 3 * 14 + 7);
  const e2e::ExitStatus ended = e2e::waitExit(game, kPatience);
  game = -1;
  EXPECT_TRUE(ended.exitedWith(0)) << ended.describe() << report();
  EXPECT_EQ(blocksAt(e2e::fileText(file), 300, 300), 1) << "the file as saved";
  EXPECT_FALSE(fs::exists(file + ".recovery"));
}

}  // namespace
