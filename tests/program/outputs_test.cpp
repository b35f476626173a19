// The program's output files (--trace, --record, --screenshot): nothing of the
// user's is lost, and every failed write is reported.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "app/scripts/script.h"
#include "tests/support/files.h"
#include "tests/support/replay.h"
#include "tests/support/subprocess.h"

using testing_support::inFolder;
using testing_support::runGame;
using testing_support::TempDir;

namespace {

namespace fs = std::filesystem;

const std::string kReplay = std::string(NUPUREO_REPLAYS) + "/title_and_start.txt";

// A missing file gives an empty string, the same as an empty one, so a test that cares about the
// difference asks fs::exists too. Binary mode keeps the bytes as they are for exact comparison.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// An existing file is emptied first. The stream is a temporary that closes at the end of the
// statement, so the text has been handed over before the next line runs.
void put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A long, varied run: Enter, then random walking, jumping and clicking.
void writeDrive(const std::string& path, int lines) {
  std::ofstream script(path);
  script << "2 - 0 0 0\n1 enter 0 0 0\n";
  // The seed is fixed and the standard defines the generator's sequence, so the same number of
  // lines gives the same script at each call.
  std::mt19937 random(11);
  // A line lasts 1 to 40 passes, about 20 on average, so 200000 lines ask for some four million
  // passes. The key bits are an even number from 0 to 124, with bit 0 kept clear. Positions run
  // from -30 to 669 and from -30 to 509; the cast to int comes before the subtraction because the
  // generator's values are unsigned and would wrap instead of going negative.
  for (int i = 0; i < lines; ++i)
    script << 1 + random() % 40 << ' ' << script::keysField(static_cast<std::uint8_t>(random() % 0x7E & ~1))
           << ' ' << static_cast<int>(random() % 700) - 30 << ' ' << static_cast<int>(random() % 540) - 30
           << ' ' << random() % 2 << '\n';
}

// Every line whole and a JSON object; returns how many.
std::size_t checkWholeJsonLines(const std::string& text) {
  // std::getline returns an unfinished last line just like a whole one, so the loop below could
  // not notice a missing line break. Empty text passes with a count of 0, which is why callers
  // check the count as well.
  EXPECT_TRUE(text.empty() || text.back() == '\n') << "ends inside a line";
  std::istringstream in(text);
  std::size_t count = 0;
  for (std::string line; std::getline(in, line); ++count)
    EXPECT_TRUE(nlohmann::json::accept(line)) << "line " << count;
  return count;
}

// An exit by the program itself gives its exit code, a death by a signal the negative signal
// number. A run that handles SIGTERM and exits gives 128 + 15 = 143, while one killed by it gives
// -15, so tests that expect 128 plus the signal tell the two apart.
int waitFor(int pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Looks up to 1000 times, 10 ms apart, so for about ten seconds. It then returns without a word,
// and the caller has to check what it needs. The error code overload is used because the file may
// not exist yet.
void waitUntilBigger(const std::string& path, std::uintmax_t size) {
  for (int i = 0; i < 1000; ++i) {
    std::error_code ec;
    const auto now = fs::file_size(path, ec);
    if (!ec && now > size) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// ---- 1. A start-up failure touches no output --------------------------------

struct FailedStart {
  const char* label;
  std::function<void(const TempDir&)> spoil;  // makes the start fail
  // Variables for the run; std::nullopt is for one that the run must not have, as opposed to one
  // set to an empty string.
  std::map<std::string, std::optional<std::string>> env;
  // False adds --headless. The case without a display needs true, as a headless run has no use for
  // one.
  bool window;
};

TEST(Outputs, AFailedStartLeavesEveryOutputAsItWas) {
  // The three cases fail at different points of the start: opening the display, loading the images
  // and finding a font. The outputs must be untouched after each.
  const FailedStart cases[] = {
      {"no display",
       [](const TempDir&) {},
       {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}},
       true},
      {"a missing image", [](const TempDir& d) { fs::remove(d.path("画像/tama.bmp")); }, {}, false},
      {"no font",
       [](const TempDir& d) {
         put(d.path("fonts.conf"), "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
       },
       {},
       false},
  };
  for (const FailedStart& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // A copy for each case, because one of them deletes an image and must not touch the source
    // folder.
    fs::copy(fs::path(NUPUREO_SOURCE_DIR) / "画像", dir.path("画像"), fs::copy_options::recursive);
    put(dir.path("run.txt"), "5 enter 0 0 0\n");
    put(dir.path("old.jsonl"), "{\"pass\":0}\n");
    put(dir.path("old.txt"), "# my recording\n3 - 0 0 0\n");
    put(dir.path("old.png"), "my picture");
    c.spoil(dir);
    auto env = c.env;
    // The path depends on the temporary folder, which does not exist yet when the table of cases
    // is built, so it is filled in here.
    if (std::string(c.label) == "no font") env["FONTCONFIG_FILE"] = dir.path("fonts.conf");
    for (const bool existing : {true, false}) {
      SCOPED_TRACE(existing ? "existing outputs" : "new outputs");
      std::vector<std::string> args = {"--replay", "run.txt"};
      if (!c.window) args.insert(args.begin(), "--headless");
      const std::string trace = existing ? "old.jsonl" : "new.jsonl",
                        record = existing ? "old.txt" : "new.txt", shot = existing ? "old.png" : "new.png";
      args.insert(args.end(), {"--trace", trace, "--record", record, "--screenshot", "0:" + shot});
      auto options = inFolder(dir.path(), env);
      // Puts a limit on a start that hangs instead of failing.
      options.timeoutSeconds = 20;
      const auto result = runGame(args, options);
      // Exit code 1 is for a failed start, apart from the 2 for refused arguments and the 3 for
      // failed writes in the tests below.
      EXPECT_EQ(result.exitCode, 1) << result.err;
      EXPECT_EQ(slurp(dir.path("old.jsonl")), "{\"pass\":0}\n");
      EXPECT_EQ(slurp(dir.path("old.txt")), "# my recording\n3 - 0 0 0\n");
      EXPECT_EQ(slurp(dir.path("old.png")), "my picture");
      for (const char* made : {"new.jsonl", "new.txt", "new.png"})
        EXPECT_FALSE(fs::exists(dir.path(made))) << made;
    }
  }
}

// ---- 1, 2, 5, 8. Refused before the start, every file untouched ---------------

struct Refusal {
  const char* label;
  std::vector<std::string> args;  // run in a folder with run.txt, t.jsonl, r.txt, 画像/, sub/
  // Each of these must occur in the error text. Where two files clash the list mostly holds both
  // names, so that the user can see which two options collide.
  std::vector<std::string> mentions;
};

// Each case gets a fresh folder with the same set of files, links and sockets. The folder's
// contents are read before and after the run and must be equal, on top of exit code 2 and a
// message naming the trouble.
TEST(Outputs, RefusedOutputsAreLeftUntouched) {
  const std::string besideBinary = (fs::path(NUPUREO_BINARY).parent_path() / "画像/tama.bmp").string();
  const std::vector<std::string> play = {"--headless", "--replay", "run.txt"};
  const Refusal cases[] = {
      {"record over the replay", {"--record", "run.txt"}, {"--record 'run.txt'", "replay script 'run.txt'"}},
      {"trace over the replay, spelt otherwise",
       {"--trace", "sub/../run.txt"},
       {"sub/../run.txt", "run.txt"}},
      {"trace over the replay through a link", {"--trace", "link.txt"}, {"link.txt", "run.txt"}},
      {"record over the replay through a hard link", {"--record", "hard.txt"}, {"hard.txt", "run.txt"}},
      {"record over an image", {"--record", "画像/tama.bmp"}, {"--record '画像/tama.bmp'", "the image"}},
      {"trace over an image, spelt otherwise",
       {"--trace", "./画像/../画像/aoball.bmp"},
       {"aoball.bmp", "image"}},
      {"screenshot over the replay", {"--screenshot", "3:shot.png", "--replay", "shot.png"}, {"shot.png"}},
      {"trace and record the same file",
       {"--trace", "t.jsonl", "--record", "./t.jsonl"},
       {"t.jsonl", "same file"}},
      {"trace and record the same new file",
       {"--trace", "new.txt", "--record", "sub/../new.txt"},
       {"--trace 'new.txt'", "--record 'sub/../new.txt'"}},
      {"screenshot over the trace",
       {"--trace", "s.png", "--screenshot", "4:sub/../s.png"},
       {"s.png", "same file"}},
      {"screenshot over the record", {"--record", "r.txt", "--screenshot", "4:r.png"}, {"r.png", "r.txt"}},
      {"the same screenshot twice",
       {"--screenshot", "3:a.png", "--screenshot", "9:a.png"},
       {"'3:a.png'", "'9:a.png'"}},
      {"a screenshot not named .png", {"--screenshot", "3:shot.jpg"}, {"shot.jpg", ".png"}},
      {"a screenshot without a name", {"--screenshot", "3:"}, {"N:FILE.png"}},
      {"a trace that is a folder", {"--trace", "sub"}, {"'sub': is a folder"}},
      {"a record in no folder", {"--record", "none/r.txt"}, {"none/r.txt", "no such folder"}},
      {"two outputs through a link to a file not made yet",
       {"--screenshot", "0:a.png", "--screenshot", "3:dangling.png"},
       {"'0:a.png'", "'3:dangling.png'", "same file"}},
      {"trace and record through a link to a file not made yet",
       {"--trace", "dangling.png", "--record", "a.png"},
       {"--trace 'dangling.png'", "--record 'a.png'", "same file"}},
      {"a trace that is a socket", {"--trace", "sock"}, {"'sock': is a socket", "a named pipe or a device"}},
      {"a screenshot that is a socket", {"--screenshot", "500:sock.png"}, {"'sock.png': is a socket"}},
      {"an empty replay", {"--replay", ""}, {"--replay needs a file name"}},
      {"an empty trace", {"--trace", ""}, {"--trace needs a file name"}},
      {"an empty record", {"--record", ""}, {"--record needs a file name"}},
      {"an empty screenshot", {"--screenshot", ""}, {"N:FILE.png"}},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    fs::copy(fs::path(NUPUREO_SOURCE_DIR) / "画像", dir.path("画像"), fs::copy_options::recursive);
    fs::create_directory(dir.path("sub"));
    fs::copy_file(kReplay, dir.path("run.txt"));
    // A replay script under a .png name, so that the case which aims a screenshot at it fails for
    // the clash and not for the name.
    fs::copy_file(kReplay, dir.path("shot.png"));
    fs::create_symlink("run.txt", dir.path("link.txt"));
    // A hard link has a path of its own with no link to follow, so comparing resolved paths would
    // not find the clash; the two names have to be recognised as one file.
    fs::create_hard_link(dir.path("run.txt"), dir.path("hard.txt"));
    put(dir.path("t.jsonl"), "{\"pass\":0}\n");
    put(dir.path("r.txt"), "1 - 0 0 0\n");
    // Gives the record file a name that a screenshot may have.
    fs::create_symlink("r.txt", dir.path("r.png"));
    // The target does not exist, so there is no file whose identity could be compared: the clash
    // with a.png has to be found by following the link to the name it points at.
    fs::create_symlink("a.png", dir.path("dangling.png"));
    ASSERT_TRUE(testing_support::bindSocket(dir.path("sock")));
    fs::create_symlink("sock", dir.path("sock.png"));
    // Links to regular files count as regular files here, so their contents are kept under the
    // link's name too. Sockets and the dangling link are left out; were a.png created, both a.png
    // and dangling.png would turn up in the second map.
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
      if (entry.is_regular_file()) before[entry.path().string()] = slurp(entry.path().string());

    std::vector<std::string> args = play;
    // A case that brings its own --replay must not get the one from play as well.
    if (std::find(c.args.begin(), c.args.end(), "--replay") != c.args.end()) args = {"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto result = runGame(args, inFolder(dir.path()));
    EXPECT_EQ(result.exitCode, 2) << result.err;
    // rfind with position 0 can match at the start alone, so this checks that the message begins
    // with the program's name.
    EXPECT_EQ(result.err.rfind("nupureo: ", 0), 0u) << result.err;
    for (const std::string& m : c.mentions)
      EXPECT_NE(result.err.find(m), std::string::npos) << m << "\n" << result.err;
    std::map<std::string, std::string> after;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
      if (entry.is_regular_file()) after[entry.path().string()] = slurp(entry.path().string());
    EXPECT_EQ(before, after) << "a file was created, changed or removed";
  }
  // The images next to the program, used when the working folder has none.
  TempDir elsewhere;
  // This folder has no 画像 of its own, so the images beside the program are the ones in use and
  // have to be protected as well.
  fs::copy_file(kReplay, elsewhere.path("run.txt"));
  // Read before the run because this is the built program's real image, not a copy in a temporary
  // folder.
  const std::string image = slurp(besideBinary);
  const auto result =
      runGame({"--headless", "--replay", "run.txt", "--record", besideBinary}, inFolder(elsewhere.path()));
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_NE(result.err.find("the image"), std::string::npos) << result.err;
  EXPECT_EQ(slurp(besideBinary), image);
}

// ---- 3. One writer per file ----------------------------------------------------

TEST(Outputs, AFileBeingWrittenIsLeftToItsWriter) {
  struct Case {
    const char* label;
    const char* option;
    const char* file;
  };
  for (const Case& c : {Case{"trace", "--trace", "t.jsonl"}, Case{"record", "--record", "r.txt"}}) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // Long enough for the first run to be still writing when the second one starts.
    writeDrive(dir.path("drive.txt"), 200000);
    // The first writer: a long run.
    const int first = testing_support::startGame(
        {"--headless", "--replay", "drive.txt", "--trace", "t.jsonl", "--record", "r.txt"},
        inFolder(dir.path()), dir.path("out1"), dir.path("err1"));
    // Both files must have grown before the second run starts; that shows the first has opened
    // them and is writing.
    waitUntilBigger(dir.path("t.jsonl"), 100000);
    waitUntilBigger(dir.path("r.txt"), 1000);
    // The second, on the same file under another name.
    std::vector<std::string> args = {"--headless", "--replay",
                                     std::string(NUPUREO_REPLAYS) + "/title_and_start.txt", c.option,
                                     std::string("sub/../") + c.file};
    // The path sub/../t.jsonl can be followed only if sub exists, so the folder is made before the
    // second run.
    fs::create_directory(dir.path("sub"));
    const auto second = runGame(args, inFolder(dir.path()));
    EXPECT_EQ(second.exitCode, 2) << second.err;
    EXPECT_NE(second.err.find("another"), std::string::npos) << second.err;
    // Taken after the second run was turned away, so growth past this size shows that the first
    // writer carries on undisturbed.
    const auto size = fs::file_size(dir.path(c.file));
    waitUntilBigger(dir.path(c.file), size);  // the first goes on writing
    kill(first, SIGTERM);
    EXPECT_EQ(waitFor(first), 128 + SIGTERM) << slurp(dir.path("err1"));
    // Needed although the wait above looked for the same thing, because waitUntilBigger also
    // returns when its time is up.
    EXPECT_GT(fs::file_size(dir.path(c.file)), size);
    const std::size_t passes = checkWholeJsonLines(slurp(dir.path("t.jsonl")));
    // The first's recording still replays to its trace.
    const auto replayed = testing_support::runProgram({"--headless", "--replay", dir.path("r.txt")});
    EXPECT_EQ(replayed.exitCode, 0);
    // The trace and the recording were cut off by the same signal, so equal counts mean that both
    // stopped at the same pass.
    EXPECT_EQ(replayed.passes.size(), passes);
  }
  // The lock is looked at before the file is emptied: a lock held here keeps the file whole.
  for (const char* option : {"--trace", "--record"}) {
    SCOPED_TRACE(option);
    TempDir dir;
    put(dir.path("out"), "mine\n");
    const int fd = open(dir.path("out").c_str(), O_RDONLY);
    // flock ties the lock to this opening of the file, so the game's own opening of it conflicts
    // even on the same machine and user. A descriptor opened for reading is enough to hold an
    // exclusive lock.
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    const auto result = runGame({"--headless", "--replay", kReplay, option, dir.path("out")});
    // Closing gives up the lock, so it must come after the run. The game is expected to refuse at
    // once rather than wait for the lock.
    close(fd);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_EQ(slurp(dir.path("out")), "mine\n");
  }
}

// ---- 4, 5. A failed write stops the run with exit code 3 -----------------------

struct WriteFailure {
  const char* label;
  std::string command;  // shell command in a folder holding full.png -> /dev/full
  const char* mentions;
};

TEST(Outputs, AFailedWriteIsReportedWithExitThree) {
  const std::string play = "\"$NUPUREO\" --headless --replay '" + kReplay + "'";
  // /dev/full answers writes with "No space left on device", and >&- starts the program with its
  // standard output closed. A pipeline's status is that of its last command, here head, so the
  // early-closed pipe case saves the program's status and messages in rc2 and err2 and hands them
  // on afterwards. There the program must also outlive SIGPIPE, which by default would kill it
  // before it could report the error.
  const WriteFailure cases[] = {
      {"trace on a full disk", play + " --trace /dev/full", "nupureo: '/dev/full': No space left on device"},
      {"record on a full disk", play + " --record /dev/full",
       "nupureo: '/dev/full': No space left on device"},
      {"screenshot on a full disk", play + " --screenshot 3:full.png",
       "nupureo: 'full.png': No space left on device"},
      {"trace to a closed standard output", play + " --trace - >&-",
       "nupureo: standard output: Bad file descriptor"},
      {"trace to a pipe closed early",
       "(" + play + " --trace - 2>err2; echo $? >rc2) | head -c 10 >/dev/null; cat err2 >&2; exit $(cat rc2)",
       "nupureo: standard output: Broken pipe"},
      {"record to /dev/stdout, closed", play + " --record /dev/stdout >&-",
       "nupureo: standard output: Bad file descriptor"},
      {"trace to /dev/fd/1, closed", play + " --trace /dev/fd/1 >&-",
       "nupureo: standard output: Bad file descriptor"},
      {"--help on a full disk", "\"$NUPUREO\" --help >/dev/full",
       "nupureo: cannot write the answer to standard output: No space left on device"},
      {"--version to a closed standard output", "\"$NUPUREO\" --version >&-",
       "nupureo: cannot write the answer to standard output: Bad file descriptor"},
      {"a screenshot's pass never reached", play + " --screenshot 2:a.png --screenshot 500:never.png",
       "nupureo: 'never.png': not written: the run ended after 66 passes, before pass 500"},
  };
  for (const WriteFailure& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // A screenshot's name must end in .png, so /dev/full is reached through a link with such a
    // name.
    fs::create_symlink("/dev/full", dir.path("full.png"));
    const auto result = testing_support::runShell(c.command, inFolder(dir.path()));
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_NE(result.err.find(c.mentions), std::string::npos) << result.err;
  }
}

// A small disk that fills up: what was written is every whole line up to the failure.
TEST(Outputs, AFullDiskLeavesAValidPrefix) {
  TempDir dir;
  fs::create_directory(dir.path("small"));
  // Mounting needs root, so elsewhere the test is skipped, not failed; mount's own message is
  // thrown away.
  if (std::system(("mount -t tmpfs -o size=64k tmpfs '" + dir.path("small") + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
  writeDrive(dir.path("drive.txt"), 200000);
  struct Case {
    const char* label;
    const char* option;
  };
  for (const Case& c : {Case{"trace", "--trace"}, Case{"record", "--record"}}) {
    SCOPED_TRACE(c.label);
    const std::string out = dir.path("small/out");
    // The hog is a filler file. With 4 KiB pages the disk has 16: 20000 bytes take 5 and leave 44
    // KiB for the trace, 56000 bytes take 14 and leave 8 KiB for the recording.
    const std::string hog = dir.path("small/hog");
    // Leave a little room for the output: the rest of the disk is taken.
    put(hog, std::string(c.option == std::string("--trace") ? 20000 : 56000, 'x'));
    const auto result = runGame({"--headless", "--replay", dir.path("drive.txt"), c.option, out});
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_NE(result.err.find("nupureo: '" + out + "': No space left on device"), std::string::npos)
        << result.err;
    const std::string text = slurp(out);
    // Stops before back() is called on an empty string.
    ASSERT_FALSE(text.empty());
    // The disk may fill in the middle of a line, so ending on a line break shows that the
    // unfinished part is not left in the file.
    EXPECT_EQ(text.back(), '\n');
    if (c.option == std::string("--trace")) {
      const std::size_t passes = checkWholeJsonLines(text);
      EXPECT_GT(passes, 10u);
    } else {
      // The cut recording must still be read by the script parser from start to end, which is what
      // makes it replayable. The count guards against a prefix that is valid because it holds next
      // to nothing.
      std::vector<script::Line> lines;
      std::string error;
      EXPECT_TRUE(script::parse(text, "out", lines, error)) << error;
      EXPECT_GT(lines.size(), 100u);
    }
    // Both files go, so that the next option starts with an empty disk.
    fs::remove(out);
    fs::remove(hog);
  }
  // A picture is whole or not there: one that does not fit leaves the old
  // file as it was (or none), and no part of itself beside it.
  for (const bool existed : {true, false}) {
    SCOPED_TRACE(existed ? "screenshot over an old one" : "new screenshot");
    const std::string shot = dir.path("small/shot.png");
    if (existed) put(shot, "the old picture");
    // A title picture is some 3 KB of PNG: 1 KB is left for it.
    put(dir.path("small/hog"), std::string(59000, 'x'));
    const auto result =
        runGame({"--headless", "--replay", dir.path("drive.txt"), "--screenshot", "3:" + shot});
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_NE(result.err.find("'" + shot + "': No space left on device"), std::string::npos) << result.err;
    if (existed)
      EXPECT_EQ(slurp(shot), "the old picture");
    else
      EXPECT_FALSE(fs::exists(shot));
    // Lists the whole folder, so a half-written picture left under another name is found too. The
    // names are sorted because a directory is read in no particular order.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path("small")))
      left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (existed ? std::vector<std::string>{"hog", "shot.png"} : std::vector<std::string>{"hog"}));
    // When no picture was there, this does nothing: removing a missing path is not an error.
    fs::remove(shot);
    fs::remove(dir.path("small/hog"));
  }
  // A folder that is a mount point cannot be removed, so the disk is unmounted before the
  // temporary folder goes out of scope.
  EXPECT_EQ(std::system(("umount '" + dir.path("small") + "'").c_str()), 0);
}

// ---- 6. SIGINT and SIGTERM end the run on whole lines -----------------------------

TEST(Outputs, AStopSignalEndsOnWholeLinesWithExitCode128PlusIt) {
  struct Case {
    const char* label;
    int signal;
    bool window;
  };
  const bool display = std::getenv("DISPLAY") != nullptr;
  for (const Case& c :
       {Case{"SIGTERM headless", SIGTERM, false}, Case{"SIGINT headless", SIGINT, false},
        Case{"SIGHUP headless (a terminal closing)", SIGHUP, false}, Case{"SIGUSR1 headless", SIGUSR1, false},
        Case{"SIGTERM in a window", SIGTERM, true}, Case{"SIGINT in a window", SIGINT, true}}) {
    SCOPED_TRACE(c.label);
    // Passes over this one case with a printed note. GTEST_SKIP would return from the test and
    // drop the cases after it.
    if (c.window && !display) {
      std::cout << "[ SKIPPED  ] " << c.label << ": no display\n";
      continue;
    }
    TempDir dir;
    writeDrive(dir.path("drive.txt"), 200000);
    std::vector<std::string> args = {"--replay", "drive.txt", "--trace", "t.jsonl", "--record", "r.txt"};
    if (!c.window) args.insert(args.begin(), "--headless");
    const int pid = testing_support::startGame(args, inFolder(dir.path()), dir.path("out"), dir.path("err"));
    // The signal has to arrive in the middle of the writing. A run in a window is asked for 20000
    // bytes of trace where a headless one must reach 1000000, so the wait of about ten seconds can
    // do for both.
    waitUntilBigger(dir.path("t.jsonl"), c.window ? 20000 : 1000000);
    kill(pid, c.signal);
    // 143 for SIGTERM and 130 for SIGINT. waitFor gives a negative number if the signal itself
    // killed the program, so this also proves that the program ended on its own terms.
    EXPECT_EQ(waitFor(pid), 128 + c.signal) << slurp(dir.path("err"));
    const std::string live = slurp(dir.path("t.jsonl"));
    const std::size_t passes = checkWholeJsonLines(live);
    EXPECT_GT(passes, 10u);
    // The recording holds exactly the passes that ran, and replays to the same trace.
    const auto replayed = testing_support::runGame(
        {"--headless", "--replay", "r.txt", "--trace", "again.jsonl"}, inFolder(dir.path()));
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
    // Equal text means equal length: a pass that reached the trace but not the recording, or the
    // other way round, would show here.
    EXPECT_EQ(slurp(dir.path("again.jsonl")), live);
  }
}

// Waits until the process waits for a reader, a writer or room in a pipe.
bool waitsOnAPipe(int pid) {
  // On Linux /proc/PID/wchan names the kernel function a process sleeps in. It is opened anew each
  // time to get the present state, up to 2000 times 5 ms apart, about ten seconds. A process that
  // has ended shows neither name, and the answer is then false.
  for (int i = 0; i < 2000; ++i) {
    std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
    std::string where;
    wchan >> where;
    // do_sys_poll is a wait in poll, pipe_write a wait for room in a full pipe; ends_with also
    // accepts kernels that put a prefix before the second name.
    if (where == "do_sys_poll" || where.ends_with("pipe_write")) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(Outputs, AStopSignalEndsARunThatWaitsOnANamedPipe) {
  // A named pipe that nobody opens at the other end, or that nobody reads.
  struct Case {
    const char* label;
    std::vector<std::string> args;  // "fifo" is the named pipe
    bool opened;                    // a reader opens it, and then reads nothing
  };
  const Case cases[] = {
      {"--trace, no reader", {"--replay", kReplay, "--trace", "fifo"}, false},
      {"--record, no reader", {"--replay", kReplay, "--record", "fifo"}, false},
      {"--screenshot, no reader", {"--replay", kReplay, "--screenshot", "0:fifo"}, false},
      {"--replay, no writer", {"--replay", "fifo"}, false},
      {"--trace, a reader that reads nothing", {"--replay", "drive.txt", "--trace", "fifo"}, true},
  };
  for (const Case& c : cases) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(c.label) + ", signal " + std::to_string(signal));
      TempDir dir;
      writeDrive(dir.path("drive.txt"), 20000);
      ASSERT_EQ(mkfifo(dir.path("fifo").c_str(), 0600), 0);
      // The screenshot's name must end in .png.
      fs::create_symlink("fifo", dir.path("fifo.png"));
      std::vector<std::string> args = {"--headless"};
      // "0:fifo" in the table is a marker: the run gets the link fifo.png instead, while c.args
      // keeps the marker for the check of the messages below.
      for (const std::string& a : c.args) args.push_back(a == "0:fifo" ? "0:fifo.png" : a);
      const int pid =
          testing_support::startGame(args, inFolder(dir.path()), dir.path("out"), dir.path("err"));
      // Opening a named pipe for reading blocks until a writer opens it, so the game has the pipe
      // open once this returns. Nothing is read from it afterwards, so the pipe fills up and the
      // game's writing comes to a halt.
      const int reader = c.opened ? open(dir.path("fifo").c_str(), O_RDONLY) : -1;
      // The signal must find the run already waiting; sent earlier, it would test an ordinary
      // stop.
      ASSERT_TRUE(waitsOnAPipe(pid)) << "the run never waited";
      const auto sent = std::chrono::steady_clock::now();
      kill(pid, signal);
      EXPECT_EQ(waitFor(pid), 128 + signal) << slurp(dir.path("err"));
      // A reader that reads nothing is given a moment, no more.
      EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count(), 10.0);
      // The signal's status says why the run ended; only a picture it was
      // saving when the signal came is named, as not written.
      const std::string err = slurp(dir.path("err"));
      if (c.args.back() == "0:fifo")
        EXPECT_EQ(err, "nupureo: 'fifo.png': not written: the run was stopped while it was being saved\n");
      else
        EXPECT_EQ(err, "");
      // Kept open until the game has ended, since closing it earlier would turn the full pipe into
      // a broken one.
      if (reader >= 0) close(reader);
    }
  }
}

// ---- 7. A recording through a pipe -------------------------------------------------

// Runs the program with its standard output into `cat > file`, through a real pipe.
struct Piped {
  // Process ids of the two children, both -1 if no pipe could be made. The caller has to wait for
  // both.
  int game, cat;
};
Piped startPiped(const std::vector<std::string>& args, const std::string& folder, const std::string& file) {
  int fds[2];
  if (pipe(fds) != 0) return {-1, -1};
  const int cat = fork();
  if (cat == 0) {
    dup2(fds[0], 0);
    close(fds[0]);
    // cat must not keep the writing end: holding it itself, it would never see the end of its
    // input.
    close(fds[1]);
    const int out = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    execlp("cat", "cat", static_cast<char*>(nullptr));
    // Reached when cat could not be started. _exit leaves without running the test program's exit
    // handlers or flushing its copied buffers a second time.
    _exit(127);
  }
  const int game = fork();
  if (game == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    // Changes folder in the child alone, so the test's own working folder stays as it was. The
    // file for cat was opened in the other child and is not affected.
    if (chdir(folder.c_str()) != 0) _exit(127);
    testing_support::execGame(args);
  }
  // The parent lets go of both ends. With the writing end open here, cat would go on waiting after
  // the game's end, and waitFor on it would hang; the reading end would hide a cat that had died
  // from the game.
  close(fds[0]);
  close(fds[1]);
  return {game, cat};
}

TEST(Outputs, APipedRecordingReplaysToTheSameTrace) {
  struct Case {
    const char* label;
    int lines;
    int signal;  // 0: the run ends by itself
  };
  for (const Case& c : {Case{"whole run", 200, 0}, Case{"stopped by SIGTERM", 200000, SIGTERM}}) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    writeDrive(dir.path("drive.txt"), c.lines);
    const Piped run =
        startPiped({"--headless", "--replay", "drive.txt", "--record", "/dev/stdout", "--trace", "t.jsonl"},
                   dir.path(), dir.path("piped.txt"));
    // Must stop the test on -1: kill with that number signals every process it may reach, and
    // waitpid would take whichever child comes first.
    ASSERT_GT(run.game, 0);
    if (c.signal != 0) {
      waitUntilBigger(dir.path("t.jsonl"), 2000000);
      kill(run.game, c.signal);
    }
    EXPECT_EQ(waitFor(run.game), c.signal == 0 ? 0 : 128 + c.signal);
    // The game is waited for first, because cat ends when the last writing end is closed. Once cat
    // is done, piped.txt is complete and can be replayed.
    EXPECT_EQ(waitFor(run.cat), 0);
    const auto replayed =
        runGame({"--headless", "--replay", "piped.txt", "--trace", "again.jsonl"}, inFolder(dir.path()));
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
    const std::string trace = slurp(dir.path("t.jsonl"));
    EXPECT_GT(checkWholeJsonLines(trace), 100u);
    // Compared inside EXPECT_TRUE, so a difference does not print two traces that may be millions
    // of characters long.
    EXPECT_TRUE(trace == slurp(dir.path("again.jsonl"))) << "the replayed trace differs";
    // One line per run of equal passes, as a file recording has.
    if (c.signal == 0) {
      // Made for the whole run alone: a stopped run ends wherever the signal caught it, so a
      // second recording would not have the same length.
      const auto direct =
          runGame({"--headless", "--replay", "drive.txt", "--record", "file.txt"}, inFolder(dir.path()));
      EXPECT_EQ(direct.exitCode, 0) << direct.err;
      EXPECT_EQ(slurp(dir.path("piped.txt")), slurp(dir.path("file.txt")));
    }
  }
}

}  // namespace
