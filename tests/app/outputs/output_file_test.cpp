// An output file that holds its lines (a headless trace): what is held
// reaches the file at the limit, on flush, on close and when the object goes
// (an exception ending the run), and a failed write leaves whole lines.

#include "app/outputs/output_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/replay.h"

namespace {

using testing_support::TempDir;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Line i, 30 bytes with its newline.
std::string lineNumber(int i) {
  std::string line = "line " + std::to_string(100000 + i);
  line.resize(29, '.');
  line += '\n';
  return line;
}

// An open, emptied file in `dir`.
void openIn(OutputFile& file, const TempDir& dir) {
  ASSERT_TRUE(file.open(dir.path("out"))) << file.error();
  ASSERT_TRUE(file.truncate()) << file.error();
}

TEST(OutputFile, HeldLinesReachTheFileAtTheLimitOnFlushAndOnClose) {
  TempDir dir;
  OutputFile file;
  openIn(file, dir);
  file.holdUpTo(100);
  std::string all;
  for (int i = 0; i < 3; ++i) {
    all += lineNumber(i);
    ASSERT_TRUE(file.append(lineNumber(i)));
  }
  EXPECT_EQ(slurp(dir.path("out")), "") << "90 bytes, under the limit";
  all += lineNumber(3);
  ASSERT_TRUE(file.append(lineNumber(3)));
  EXPECT_EQ(slurp(dir.path("out")), all) << "120 bytes, over it";
  all += lineNumber(4);
  ASSERT_TRUE(file.append(lineNumber(4)));
  ASSERT_TRUE(file.flush());
  EXPECT_EQ(slurp(dir.path("out")), all);
  all += lineNumber(5);
  ASSERT_TRUE(file.append(lineNumber(5)));
  ASSERT_TRUE(file.close());
  EXPECT_EQ(slurp(dir.path("out")), all);
}

TEST(OutputFile, HeldLinesAreWrittenWhenTheFileGoesWithoutClose) {
  TempDir dir;
  {
    OutputFile file;
    openIn(file, dir);
    file.holdUpTo(64 << 10);
    ASSERT_TRUE(file.append(lineNumber(0)));
  }
  EXPECT_EQ(slurp(dir.path("out")), lineNumber(0));
}

// A file size limit (RLIMIT_FSIZE) makes the write stop part-way, as a full
// disk does: the file keeps every whole line that made it.
TEST(OutputFile, AFailedWriteKeepsTheWholeLinesThatMadeIt) {
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 1000;
  // Past the limit a write fails with EFBIG instead of ending the process.
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "line by line");
    TempDir dir;
    OutputFile file;
    openIn(file, dir);
    if (held) file.holdUpTo(64 << 10);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string all;
    bool written = true;
    for (int i = 0; i < 100 && written; ++i) {
      written = file.append(lineNumber(i));
      all += lineNumber(i);
    }
    if (held) written = file.flush();
    EXPECT_FALSE(written);
    EXPECT_FALSE(file.close());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_NE(file.error().find("File too large"), std::string::npos) << file.error();
    EXPECT_EQ(slurp(dir.path("out")), all.substr(0, 990)) << "33 whole lines of 30 bytes";
  }
  signal(SIGXFSZ, previous);
}

TEST(OutputFile, AHeldLineThatCannotBeWrittenFailsTheFlushAndTheClose) {
  OutputFile file;
  ASSERT_TRUE(file.open("/dev/full")) << file.error();
  file.holdUpTo(64 << 10);
  EXPECT_TRUE(file.append(lineNumber(0))) << "only held so far";
  EXPECT_FALSE(file.flush());
  EXPECT_EQ(file.error(), "'/dev/full': No space left on device");
  EXPECT_FALSE(file.append(lineNumber(1)));
  EXPECT_FALSE(file.close());
}

}  // namespace
