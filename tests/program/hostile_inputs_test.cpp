// Hostile or broken inputs: the program ends quickly, with flat memory, exit
// code and one clear line, whatever it is given. Every hostile file is made
// here. Wall time and peak memory of each refusal are measured and printed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/replay.h"

using testing_support::TempDir;

namespace {

namespace fs = std::filesystem;

// Generous bounds: a refusal takes a few milliseconds and the memory of an
// idle program; these only catch what the refusals are meant to prevent.
constexpr double kMaxSeconds = 2.0;
// What a run may take beyond the program's own memory (its code, the font
// it keeps, a sanitizer's shadow: see maxPeakKb()): a few pieces of a script
// at a time, never the script.
constexpr long kMaxGrowthKb = 24 * 1024;

// How one child ended. A normal exit sets `exitCode` and leaves `signal` at 0; a death by signal
// sets `signal` and leaves `exitCode` at -1. A timeout is a death by SIGKILL with `timedOut` set
// as well.
struct ChildRun {
  int exitCode = -1;  // -1 when it did not exit normally
  int signal = 0;
  bool timedOut = false;
  std::string err;
  double seconds = 0;
  long peakKb = 0;  // the child's ru_maxrss
};

// What to start and under which limits. The defaults let a test name just the fields it changes,
// and designated initializers must keep the order of declaration here. An empty `folder` keeps the
// test's own working folder.
struct Spawn {
  std::vector<std::string> args{};
  std::string folder{};
  // A value sets the variable and nullopt removes it; variables not listed are inherited from the
  // test.
  std::map<std::string, std::optional<std::string>> env{};
  std::string binary = NUPUREO_BINARY;
  int stdinFd = -1;         // else /dev/null
  rlim_t addressSpace = 0;  // RLIMIT_AS when not 0
  double timeoutSeconds = 30;
};

// Spawns the program and waits for it with wait4, for its rusage.
ChildRun spawn(const Spawn& s) {
  TempDir dir;
  // Standard error goes to a file, not a pipe: nobody reads while the child runs, and a full pipe
  // would block a child that writes a lot.
  const std::string errPath = dir.path("err");
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  // The child must leave this block through execv or _exit, or a second copy of the test program
  // would go on running. _exit also skips the exit handlers and buffered output inherited from the
  // parent.
  if (pid == 0) {
    const int in = s.stdinFd >= 0 ? s.stdinFd : open("/dev/null", O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // dup2 clears close-on-exec on the copy, so a descriptor opened with O_CLOEXEC, such as the
    // Feeder's read end, still reaches the program as its standard input.
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // A missing folder ends in 127, which no test expects, so it cannot pass for a refusal by the
    // program. From here on a relative `binary` would be looked up in the new folder.
    if (!s.folder.empty() && chdir(s.folder.c_str()) != 0) _exit(127);
    for (const auto& [name, value] : s.env) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    // The limit is set after the fork and kept across exec, so it binds the program and not the
    // test.
    if (s.addressSpace != 0) {
      const rlimit limit{s.addressSpace, s.addressSpace};
      setrlimit(RLIMIT_AS, &limit);
    }
    // A crash then writes no core file, which would take time and leave litter behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    std::vector<std::string> all = {s.binary};
    all.insert(all.end(), s.args.begin(), s.args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, so nothing may be added to it after this: a
    // reallocation would leave them dangling. execv needs the null pointer at the end.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ChildRun run;
  int status = 0;
  rusage usage{};
  const auto deadline = started + std::chrono::duration<double>(s.timeoutSeconds);
  // With WNOHANG, wait4 returns 0 as long as the child runs. Polling allows a deadline, at the
  // price of about a millisecond in the measured time.
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      run.timedOut = true;
      kill(pid, SIGKILL);
      // This wait may block, because SIGKILL cannot be ignored. It reaps the child and fills in
      // `status` and `usage` for the lines below.
      wait4(pid, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // wait4 gives the usage of this one child. getrusage(RUSAGE_CHILDREN) would give the largest
  // peak of all children so far, and one big run would spoil the later figures.
  run.peakKb = usage.ru_maxrss;
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  std::ifstream in(errPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  run.err = text.str();
  return run;
}

// The peak a hostile input may reach: that of the same program playing a
// one-line script, plus kMaxGrowthKb. Relative, so that the bound means the
// same in the sanitizer build, whose shadow memory alone is some 40 MB.
long maxPeakKb() {
  static const long peak = [] {
    TempDir dir;
    const std::string script = dir.path("one.txt");
    std::ofstream(script) << "1 - 0 0 0\n";
    const ChildRun idle = spawn({{"--headless", "--replay", script}});
    EXPECT_EQ(idle.exitCode, 0) << idle.err;
    std::printf("[ measured ] a one-line script: peak %5.1f MB\n", idle.peakKb / 1024.0);
    return idle.peakKb + kMaxGrowthKb;
  }();
  return peak;
}

// Counts newlines, so a last line without one is not counted: "a\nb" gives 1. A message expected
// to have one line must therefore end in a newline.
long lines(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}

// Reports the figures: on standard output and as test properties.
void report(const std::string& label, const ChildRun& run) {
  std::printf("[ measured ] %-40s exit %d in %6.1f ms, peak %5.1f MB\n", label.c_str(), run.exitCode,
              run.seconds * 1000, run.peakKb / 1024.0);
  // The property name keeps letters and digits and turns the rest into underscores: "--replay
  // /dev/zero" becomes "__replay__dev_zero_ms". Labels that differ only in punctuation would share
  // a name.
  std::string key = label;
  std::replace_if(
      key.begin(), key.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  ::testing::Test::RecordProperty(key + "_ms", static_cast<int>(run.seconds * 1000));
  ::testing::Test::RecordProperty(key + "_peak_kb", static_cast<int>(run.peakKb));
}

// Appends the low `bytes` bytes of `value`, lowest first, as BMP wants them on any machine:
// put(out, 40, 4) adds 28 00 00 00 in hexadecimal.
void put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A BMP file header and BITMAPINFOHEADER, with no pixels after them.
std::string bmpHeader(std::int32_t width, std::int32_t height, std::uint32_t offset = 54,
                      std::uint32_t dataSize = 0) {
  std::string out = "BM";
  // The file size field says 54, the two headers alone (14 + 40 bytes), even where a test appends
  // data afterwards.
  put(out, 54, 4);
  put(out, 0, 4);
  put(out, offset, 4);
  put(out, 40, 4);
  put(out, static_cast<std::uint32_t>(width), 4);
  // The cast keeps the bits of a negative number: -30000 is stored as D0 8A FF FF. In a BMP a
  // negative height means that the rows run from top to bottom.
  put(out, static_cast<std::uint32_t>(height), 4);
  put(out, 1, 2);
  put(out, 24, 2);
  put(out, 0, 4);
  put(out, dataSize, 4);
  // 38 bytes are written by now; the 16 zeros added here are the resolution and palette fields,
  // which complete the 40-byte header.
  out.resize(54, '\0');
  return out;
}

// One way to spoil an image. `make` finds the path free, since the real picture has been removed,
// and `reason` must appear in the message besides the file's name.
struct HostileImage {
  const char* label;
  std::function<void(const fs::path&)> make;  // makes the file at this path
  const char* reason;                         // a part of the message
};

TEST(HostileInputs, DamagedImagesAreRefusedAtOnceWithFlatMemory) {
  const HostileImage images[] = {
      {"claims 30000x30000",
       [](const fs::path& p) { std::ofstream(p, std::ios::binary) << bmpHeader(30000, 30000); },
       "it claims 30000×30000 pixels, more than a game image can have (the screen's 640×480 at most)"},
      {"claims 30000x30000 top-down with its data size",
       [](const fs::path& p) {
         std::ofstream(p, std::ios::binary) << bmpHeader(30000, -30000, 54, 2700000000u);
       },
       "30000×30000 pixels, more than"},
      {"claims a negative width",
       [](const fs::path& p) { std::ofstream(p, std::ios::binary) << bmpHeader(-30, 30); },
       "which no image can have"},
      {"pixel data past the end",
       [](const fs::path& p) { std::ofstream(p, std::ios::binary) << bmpHeader(30, 30, 1u << 30); },
       "past the end of the file"},
      {"declares more data than it has",
       [](const fs::path& p) {
         std::ofstream(p, std::ios::binary) << bmpHeader(30, 30, 54, 4000000000u) << std::string(2760, '\0');
       },
       "declares 4000000000 bytes"},
      {"640x480 with no pixels",
       [](const fs::path& p) {
         std::ofstream(p, std::ios::binary) << bmpHeader(640, 480) << std::string(1000, '\0');
       },
       "cut short"},
      {"4096x4096 in a few bytes of RLE",
       [](const fs::path& p) {
         std::ofstream(p, std::ios::binary) << bmpHeader(4096, 4096) << std::string(300, '\0');
       },
       "4096×4096 pixels, more than a game image can have"},
      {"a named pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       "it is a named pipe (FIFO), not a file"},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "it is a character device, not a file"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "it is a folder, not a file"},
  };
  // The memory of a start that is refused over a missing image: what every
  // refusal below may use, give or take far less than a picture of 4096x4096
  // (64 MiB) would. Measured, as a sanitizer build's idle program is much
  // larger than a normal one's.
  const auto refusal = [&](const std::function<void(const fs::path&)>& make) {
    TempDir dir;
    fs::copy(fs::path(NUPUREO_SOURCE_DIR) / "画像", dir.path("画像"), fs::copy_options::recursive);
    const fs::path tama = fs::path(dir.path("画像")) / "tama.bmp";
    fs::remove(tama);
    if (make) make(tama);
    std::ofstream(dir.path("run.txt")) << "5 enter 0 0 0\n";
    return spawn({.args = {"--headless", "--replay", "run.txt"}, .folder = dir.path()});
  };
  const ChildRun missing = refusal(nullptr);
  ASSERT_EQ(missing.exitCode, 1) << missing.err;
  const long refusedPeakKb = missing.peakKb;
  constexpr long kMaxExtraKb = 16 * 1024;
  for (const HostileImage& image : images) {
    SCOPED_TRACE(image.label);

    const ChildRun run = refusal(image.make);
    report(image.label, run);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("cannot load the image \"画像/tama.bmp\": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(image.reason), std::string::npos) << run.err;
    EXPECT_EQ(lines(run.err), 1) << run.err;
    EXPECT_LT(run.seconds, kMaxSeconds);
    EXPECT_LT(run.peakKb, refusedPeakKb + kMaxExtraKb)
        << "a refusal over a missing image peaks at " << refusedPeakKb << " kB";
  }
}

TEST(HostileInputs, EndlessOrHugeScriptsEndQuicklyWithFlatMemory) {
  TempDir dir;
  std::ofstream(dir.path("long_line.txt")) << "1 - 0 0 0\n" << std::string(1 << 20, 'x') << "\n";
  const std::string escape = "1 \x1b]0;pwned\x07\x1b[2J 0 0 0\n";
  std::ofstream(dir.path("escape.txt")) << escape;
  std::ofstream(dir.path("long_field.txt")) << "1 - " << std::string(4000, '7') << " 0 0\n";
  struct Case {
    const char* label;
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {"--replay /dev/zero",
       {"--replay", "/dev/zero"},
       "nupureo: /dev/zero:1: line longer than 4096 bytes\n"},
      {"a line of a megabyte", {"--replay", dir.path("long_line.txt")}, ":2: line longer than 4096 bytes\n"},
      {"terminal escapes in a field",
       {"--replay", dir.path("escape.txt")},
       ":1: unknown key '\\x1b]0;pwned\\x07\\x1b[2J'"},
      {"a field of 4000 bytes",
       {"--replay", dir.path("long_field.txt")},
       ":1: mouse-x must be a 32-bit integer, not '7777777777777777777777777777777777777777…' (4000 "
       "bytes)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> args = {"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ChildRun run = spawn({.args = args, .folder = NUPUREO_SOURCE_DIR});
    report(c.label, run);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(lines(run.err), 1) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << "raw escape on standard error";
    EXPECT_LT(run.err.size(), 300u);
    EXPECT_LT(run.seconds, kMaxSeconds);
    EXPECT_LT(run.peakKb, maxPeakKb());
  }
}

// Feeds the program's standard input from a thread: `text` once, then `filler` until the pipe closes.
class Feeder {
 public:
  // Opens the pipe and starts the writer. The thread owns the write end and closes it itself,
  // while `readEnd` stays with this object. SIGPIPE must be ignored for as long as a Feeder with a
  // filler exists.
  Feeder(std::string text, std::string filler) {
    int fds[2];
    // If the program inherited the write end as well, it would keep its own input open and never
    // see the end of it.
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);  // the child keeps only its standard input
    readEnd = fds[0];
    writer_ = std::thread([fd = fds[1], text = std::move(text), filler = std::move(filler)] {
      std::string all = text;
      bool ok = writeAll(fd, all);
      // Without a filler the input ends after `text`. The check also keeps the loop below from
      // running forever on an empty string. A 28-byte filler is repeated 2341 times, to 65548
      // bytes, so a block always ends on a whole line.
      if (!filler.empty()) {
        std::string block;
        while (block.size() < 65536) block += filler;
        while (ok) ok = writeAll(fd, block);
      }
      close(fd);
    });
  }
  // The order matters: a writer blocked on a full pipe wakes only when the last read end is
  // closed, so joining first would hang.
  ~Feeder() {
    close(readEnd);  // the writer's next write fails, and it stops
    writer_.join();
  }
  // Lent to spawn and closed by the destructor; a caller must not close it.
  int readEnd = -1;

 private:
  // write() may take only a part, so the loop goes on from `done`. False means that the reader is
  // gone or the write failed, and the writer stops.
  static bool writeAll(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  std::thread writer_;
};

TEST(HostileInputs, AScriptThroughAPipeIsPlayedAnEndlessOneRefusedAt64MiB) {
  // A broken pipe must come back as an error from write(), not kill the test.
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  {
    std::ifstream in(std::string(NUPUREO_REPLAYS) + "/title_and_start.txt");
    std::ostringstream script;
    script << in.rdbuf();
    Feeder feeder(script.str(), "");
    const ChildRun run = spawn({.args = {"--headless", "--replay", "/dev/stdin"},
                                .folder = NUPUREO_SOURCE_DIR,
                                .stdinFd = feeder.readEnd});
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }
  {
    Feeder feeder("1 - 0 0 0\n", "# a comment that never ends\n");
    const ChildRun run = spawn({.args = {"--headless", "--replay", "/dev/stdin"},
                                .folder = NUPUREO_SOURCE_DIR,
                                .stdinFd = feeder.readEnd});
    report("endless pipe of comments", run);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(
        run.err,
        "nupureo: /dev/stdin: the input script is larger than 64 MiB, more than an input script may be\n");
    EXPECT_LT(run.seconds, 10.0);  // 64 MiB through a pipe
    EXPECT_LT(run.peakKb, maxPeakKb());
  }
  sigaction(SIGPIPE, &old, nullptr);
}

TEST(HostileInputs, AScriptOfMillionsOfLinesPlaysInFlatMemory) {
  // Nearly 64 MiB of one-pass lines: six million passes, each a line. Played
  // as they are read, they fit in a 200 MB address space with room to spare,
  // from a file and through a pipe alike; kept in memory they did not.
  TempDir dir;
  {
    std::ofstream out(dir.path("big.txt"), std::ios::binary);
    std::string block;
    for (int i = 0; i < 100000; ++i) block += "1 - 0 0 0\n";
    for (int i = 0; i < 60; ++i) out << block;
  }
  const ChildRun file = spawn({
    .args = {"--headless", "--replay", dir.path("big.txt")}, .folder = NUPUREO_SOURCE_DIR,
#if !defined(__SANITIZE_ADDRESS__)  // which reserves more address space than any such limit
    .addressSpace = 200u << 20,
#endif
    .timeoutSeconds = 300
  });
  report("six million lines from a file", file);
  EXPECT_EQ(file.exitCode, 0) << file.err;
  EXPECT_LT(file.peakKb, maxPeakKb());

  // `yes '1 - 0 0 0' | nupureo --replay /dev/stdin`: refused once it passes
  // 64 MiB, having played what came before, in the same flat memory.
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  {
    Feeder feeder("", "1 - 0 0 0\n");
    const ChildRun piped = spawn({.args = {"--headless", "--replay", "/dev/stdin"},
                                  .folder = NUPUREO_SOURCE_DIR,
                                  .stdinFd = feeder.readEnd,
                                  .timeoutSeconds = 300});
    report("endless pipe of passes", piped);
    EXPECT_EQ(piped.exitCode, 2) << piped.err;
    EXPECT_EQ(
        piped.err,
        "nupureo: /dev/stdin: the input script is larger than 64 MiB, more than an input script may be\n");
    EXPECT_LT(piped.peakKb, maxPeakKb());
  }
  sigaction(SIGPIPE, &old, nullptr);
}

TEST(HostileInputs, BadOptionValuesAreEscapedAndCutShort) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    const char* shown;
  };
  // A longer argument would make execv itself fail, and the test would see 127 and not the
  // program's answer.
  const std::string huge(100000, 'z');  // one argument may have up to 128 KiB
  const Case cases[] = {
      {"screenshot value with an escape", {"--screenshot", "\x1b[2J"}, "not '\\x1b[2J'"},
      {"huge screenshot value",
       {"--screenshot", huge},
       "not 'zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz…' (100000 bytes)"},
      {"unknown option with an escape", {"--\x1b[31mfly"}, "--\\x1b[31mfly"},
      {"huge unknown option", {"--" + huge}, "zzz…"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ChildRun run = spawn({.args = c.args, .folder = NUPUREO_SOURCE_DIR});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    // Should the program fail to shorten the value, this keeps 100000 bytes out of the test's own
    // output.
    EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err.substr(0, 500);
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
    EXPECT_LT(run.err.size(), 400u);
  }
}

TEST(HostileInputs, AnImagesFolderThatIsAFileIsNamedAsOne) {
  // A copy of the program with no 画像 beside it and nothing installed around
  // it: every place is looked in, each named with what is there.
  if (fs::is_directory(NUPUREO_DATA_DIR "/画像"))
    GTEST_SKIP() << "the game is installed in " NUPUREO_DATA_DIR ", where any copy of it finds its images";
  TempDir dir;
  const std::string binary = dir.path("nupureo");
  fs::copy_file(NUPUREO_BINARY, binary);
  std::ofstream(dir.path("画像")) << "not a folder";
  std::ofstream(dir.path("run.txt")) << "5 enter 0 0 0\n";
  const ChildRun run = spawn(
      {.args = {"--headless", "--replay", "run.txt", "--verbose"}, .folder = dir.path(), .binary = binary});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("looked in " + dir.path() + "/画像 (a file, not a folder), "), std::string::npos)
      << run.err;
  const std::string installed =
      (fs::path(dir.path()) / NUPUREO_DATA_FROM_BIN / "画像").lexically_normal().string();
  EXPECT_NE(run.err.find(installed + " (no such folder)"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("neither exists"), std::string::npos) << run.err;
  // --verbose names no folder as the images' that is not there.
  EXPECT_EQ(run.err.find("images from"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("no images folder: looked in"), std::string::npos) << run.err;
  // A game outside its build tree has no tools/ to draw the images with.
  EXPECT_EQ(run.err.find("tools/make_images"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Reinstall the game"), std::string::npos) << run.err;
  EXPECT_EQ(lines(run.err), 2) << run.err;  // --verbose's line and the failure's
}

TEST(HostileInputs, NoDisplayIsExactlyOneLineOnStandardError) {
  // No `--headless` here: the program has to try to open its window, and with these variables
  // removed it finds no display.
  const ChildRun run = spawn({.folder = NUPUREO_SOURCE_DIR,
                              .env = {{"DISPLAY", std::nullopt},
                                      {"WAYLAND_DISPLAY", std::nullopt},
                                      {"SDL_VIDEODRIVER", std::nullopt},
                                      {"XDG_RUNTIME_DIR", ""}}});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(lines(run.err), 1) << run.err;
  EXPECT_EQ(run.err.rfind("nupureo: cannot open the game window: no display could be opened", 0), 0u)
      << run.err;
  // XDG_RUNTIME_DIR is set but empty above. A complaint about it would hide the real reason, the
  // missing display.
  EXPECT_EQ(run.err.find("XDG_RUNTIME_DIR"), std::string::npos) << run.err;
}

}  // namespace
