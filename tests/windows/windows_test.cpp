// The Windows build as a player gets it: the zip scripts/windows makes,
// unpacked, its nupureo.exe run under Wine in a private prefix, side by side
// with this build's Linux binary. Both must play the same game (byte for
// byte the same trace), draw the same pixels and say the same things.

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "tests/e2e/real_window.h"
#include "tests/support/bests_files.h"
#include "tests/support/subprocess.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProcessOptions;
using testing_support::ProcessResult;
using testing_support::TempDir;

// Under Wine, in the prefix the tests keep in the build folder.
std::vector<std::string> wine() {
  return {"/usr/bin/env", std::string("WINEPREFIX=") + NUPUREO_WINE_PREFIX, NUPUREO_WINE_RUN};
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a program printed, without Windows' CR before each LF.
std::string lf(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// A Windows message in Linux's spelling: Wine shows the Linux root as Z:, and
// Windows separates folders with backslashes.
std::string linuxSpelling(std::string text) {
  text = lf(text);
  std::replace(text.begin(), text.end(), '\\', '/');
  for (std::size_t at; (at = text.find("Z:/")) != std::string::npos;) text.erase(at, 2);
  return text;
}

// The version the build worked out, which names the zip and its folder.
std::string version() {
  const std::string text = slurp(NUPUREO_VERSION_FILE);
  return text.substr(0, text.find('\n'));
}

// The zip unpacked into a folder of this test's own, as a player unpacks it.
class Unpacked {
 public:
  Unpacked() {
    const ProcessResult unzip = testing_support::runCommand(
        {"/usr/bin/unzip", "-q", NUPUREO_WINDOWS_ZIP, "-d", dir_.path("unpacked")});
    if (unzip.exitCode != 0) error_ = "unzip failed (" + std::to_string(unzip.exitCode) + "): " + unzip.err;
    folder_ = dir_.path("unpacked") + "/nupureo-" + version() + "-win64";
  }
  const std::string& error() const { return error_; }
  std::string folder() const { return folder_; }
  std::string exe() const { return folder_ + "/nupureo.exe"; }
  std::string path(const std::string& name) const { return dir_.path(name); }

 private:
  TempDir dir_;
  std::string folder_, error_;
};

ProcessResult runWindows(const Unpacked& zip, const std::vector<std::string>& args,
                         const std::string& folder = NUPUREO_SOURCE_DIR) {
  std::vector<std::string> argv = wine();
  argv.push_back(zip.exe());
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessOptions options = testing_support::inFolder(folder);
  options.timeoutSeconds = 120;  // the first run makes the Wine prefix
  return testing_support::runCommand(argv, options);
}

ProcessResult runLinux(const std::vector<std::string>& args, const std::string& folder = NUPUREO_SOURCE_DIR) {
  return testing_support::runGame(args, testing_support::inFolder(folder));
}

class WindowsBuild : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(zip.error(), ""); }
  Unpacked zip;
};

TEST_F(WindowsBuild, CompletePlayThroughGivesTheLinuxTraceByteForByte) {
  const std::string replay = std::string(NUPUREO_REPLAYS) + "/clear.txt";
  const std::string windowsTrace = zip.path("windows.jsonl"), linuxTrace = zip.path("linux.jsonl");
  const ProcessResult windows =
      runWindows(zip, {"--headless", "--replay", replay, "--trace", windowsTrace, "--trace-draws"});
  ASSERT_EQ(windows.exitCode, 0) << windows.err;
  const ProcessResult linux =
      runLinux({"--headless", "--replay", replay, "--trace", linuxTrace, "--trace-draws"});
  ASSERT_EQ(linux.exitCode, 0) << linux.err;
  const std::string expected = slurp(linuxTrace), actual = slurp(windowsTrace);
  ASSERT_GT(expected.size(), 100000u);
  EXPECT_EQ(actual.size(), expected.size());
  EXPECT_TRUE(actual == expected)
      << "the traces differ first at byte "
      << std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first - actual.begin();
}

// Standard output is binary on Windows: a trace there has no CR either.
TEST_F(WindowsBuild, TraceOnStandardOutputHasTheLinuxBytes) {
  const std::string replay = std::string(NUPUREO_REPLAYS) + "/title_and_start.txt";
  const std::vector<std::string> args = {"--headless", "--replay", replay, "--trace", "-", "--trace-draws"};
  const ProcessResult windows = runWindows(zip, args);
  ASSERT_EQ(windows.exitCode, 0) << windows.err;
  const ProcessResult linux = runLinux(args);
  ASSERT_EQ(linux.exitCode, 0) << linux.err;
  ASSERT_FALSE(linux.out.empty());
  EXPECT_TRUE(windows.out == linux.out)
      << "Windows wrote " << windows.out.size() << " bytes, Linux " << linux.out.size();
}

// A level of one's own plays the same game on both, and travels as the same
// share code.
TEST_F(WindowsBuild, ALevelOfOnesOwnGivesTheLinuxTraceAndShareCode) {
  const std::string level = "levels/steps.toml";
  const std::string replay = std::string(NUPUREO_REPLAYS) + "/walk_and_jump.txt";
  const std::vector<std::string> args = {"--level", level,     "--headless", "--replay",
                                         replay,    "--trace", "-",          "--trace-draws"};
  const ProcessResult windows = runWindows(zip, args);
  ASSERT_EQ(windows.exitCode, 0) << windows.err;
  const ProcessResult linux = runLinux(args);
  ASSERT_EQ(linux.exitCode, 0) << linux.err;
  const ProcessResult original =
      runLinux({"--headless", "--replay", replay, "--trace", "-", "--trace-draws"});
  ASSERT_EQ(original.exitCode, 0) << original.err;
  EXPECT_TRUE(linux.out != original.out) << "the level played as the original";
  EXPECT_TRUE(windows.out == linux.out)
      << "the traces differ first at byte "
      << std::mismatch(windows.out.begin(), windows.out.end(), linux.out.begin(), linux.out.end()).first -
             windows.out.begin();

  const ProcessResult windowsCode = runWindows(zip, {"--share-code", level});
  const ProcessResult linuxCode = runLinux({"--share-code", level});
  ASSERT_EQ(windowsCode.exitCode, 0) << windowsCode.err;
  ASSERT_EQ(linuxCode.exitCode, 0) << linuxCode.err;
  EXPECT_EQ(linuxCode.out.rfind("L1", 0), 0u) << linuxCode.out;
  EXPECT_EQ(lf(windowsCode.out), linuxCode.out);
}

// Decoded pixels: the two builds' PNG writers make different bytes.
std::vector<std::uint32_t> pixelsOf(const std::string& png) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (loaded == nullptr) return {};
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
  SDL_FreeSurface(loaded);
  if (rgb == nullptr) return {};
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < rgb->h; ++y)
    for (int x = 0; x < rgb->w; ++x)
      pixels.push_back(static_cast<std::uint32_t*>(rgb->pixels)[y * (rgb->pitch / 4) + x] & 0xFFFFFF);
  SDL_FreeSurface(rgb);
  return pixels;
}

long differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  long n = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i] ? 1 : 0;
  return n;
}

TEST_F(WindowsBuild, TitleAndStagesHaveTheLinuxPixels) {
  const std::string replay = std::string(NUPUREO_REPLAYS) + "/clear.txt";
  const std::map<std::string, int> shots = {{"title", 3}, {"stage1", 120}, {"stage3", 860}};
  std::vector<std::string> windowsArgs = {"--headless", "--replay", replay}, linuxArgs = windowsArgs;
  for (const auto& [name, pass] : shots) {
    windowsArgs.insert(windowsArgs.end(),
                       {"--screenshot", std::to_string(pass) + ":" + zip.path(name + "-windows.png")});
    linuxArgs.insert(linuxArgs.end(),
                     {"--screenshot", std::to_string(pass) + ":" + zip.path(name + "-linux.png")});
  }
  const ProcessResult windows = runWindows(zip, windowsArgs);
  ASSERT_EQ(windows.exitCode, 0) << windows.err;
  const ProcessResult linux = runLinux(linuxArgs);
  ASSERT_EQ(linux.exitCode, 0) << linux.err;
  for (const auto& [name, pass] : shots) {
    const auto expected = pixelsOf(zip.path(name + "-linux.png"));
    const auto actual = pixelsOf(zip.path(name + "-windows.png"));
    ASSERT_EQ(expected.size(), 640u * 480u) << name;
    ASSERT_EQ(actual.size(), expected.size()) << name << ": " << IMG_GetError();
    EXPECT_EQ(differing(actual, expected), 0) << name << " (pass " << pass << ")";
  }
}

// Without MS Gothic (Wine has none) the font beside the .exe draws, and
// --verbose says so.
TEST_F(WindowsBuild, DrawsWithTheBundledFontAndSaysSo) {
  const ProcessResult run = runWindows(
      zip, {"--headless", "--replay", std::string(NUPUREO_REPLAYS) + "/title_and_start.txt", "--verbose"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(linuxSpelling(run.err).find("; font Nupureo Gothic (" + zip.folder() + "/nupureo-gothic.ttf)"),
            std::string::npos)
      << run.err;
}

// MS Gothic, where Windows has it, comes first: it is the face the game was
// made with. Wine has none; a stand-in is put where Windows keeps it, for
// this test only.
TEST_F(WindowsBuild, PrefersTheSystemsMsGothic) {
  const fs::path fonts = fs::path(NUPUREO_WINE_PREFIX) / "drive_c/windows/Fonts";
  const fs::path standIn = fonts / "msgothic.ttc";
  ASSERT_FALSE(fs::exists(standIn)) << "left over from an earlier run: " << standIn;
  struct Removed {
    fs::path path;
    ~Removed() { fs::remove(path); }
  } removed{standIn};
  fs::create_directories(fonts);
  fs::copy_file(NUPUREO_FULL_FONT, standIn);
  const ProcessResult run = runWindows(
      zip, {"--headless", "--replay", std::string(NUPUREO_REPLAYS) + "/title_and_start.txt", "--verbose"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(lf(run.err).find("; font MS Gothic (C:\\windows\\Fonts\\msgothic.ttc)"), std::string::npos)
      << run.err;
}

// What goes wrong at start: the Windows build ends with the Linux build's
// status and one-line message, in the same words.
struct StartUpCase {
  const char* name;
  const char* removed;  // from the unpacked folder, or null
  const char* script;   // the replay script, or null for the committed title_and_start.txt
  int status;
  const char* says;  // a part of the message
};

TEST_F(WindowsBuild, StartUpErrorsEndAsOnLinux) {
  const StartUpCase cases[] = {
      {"a missing image", "画像/tama.bmp", nullptr, 1,
       "cannot load the image \"画像/tama.bmp\": there is no such file"},
      {"a bad replay script", nullptr,
       "# passes keys mouse-x mouse-y buttons\n5 - 320 240 0\n1 enter 320 240 0\n2 jump\n", 2,
       "play.txt:4: "},
  };
  for (const StartUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    Unpacked copy;
    ASSERT_EQ(copy.error(), "");
    if (c.removed != nullptr) {
      ASSERT_TRUE(fs::remove(copy.folder() + "/" + c.removed));
    }
    std::ofstream(copy.folder() + "/play.txt")
        << (c.script != nullptr ? std::string(c.script)
                                : slurp(std::string(NUPUREO_REPLAYS) + "/title_and_start.txt"));
    const std::vector<std::string> args = {"--headless", "--replay", "play.txt"};
    // Both run in the unpacked folder, which holds 画像/ (or the one image less).
    const ProcessResult windows = runWindows(copy, args, copy.folder());
    const ProcessResult linux = runLinux(args, copy.folder());
    EXPECT_EQ(linux.exitCode, c.status) << linux.err;
    EXPECT_EQ(windows.exitCode, c.status) << windows.err;
    EXPECT_NE(linux.err.find(c.says), std::string::npos) << linux.err;
    EXPECT_EQ(std::count(linux.err.begin(), linux.err.end(), '\n'), 1) << linux.err;
    // The same message, but for the advice, which fits where each came from:
    // the build tree draws the images again, the zip is unpacked again.
    const auto beforeAdvice = [](const std::string& text) {
      const std::size_t looked = text.find("; looked in ");
      return looked == std::string::npos ? text : text.substr(0, text.find(". ", looked) + 1);
    };
    EXPECT_EQ(beforeAdvice(linuxSpelling(windows.err)), beforeAdvice(linux.err));
    if (c.removed != nullptr) {
      EXPECT_NE(windows.err.find("unpack the whole zip again"), std::string::npos) << windows.err;
    }
  }
}

// Files that crashed every start (or ended it with no word) under Wine: a
// settings file of a deep table header, a bests.json deep in brackets, a
// best run of a million passes a line. Each is one line, as on Linux, and
// the game plays.
TEST_F(WindowsBuild, DeepAndHugeFilesAreOneLineAndTheGamePlaysAsOnLinux) {
  std::ofstream(zip.path("one.txt")) << "3 - 0 0 0\n";
  std::string parts = "a";
  for (int i = 1; i < 60000; ++i) parts += ".a";
  std::ofstream(zip.path("deep.toml")) << "[" << parts << "]\n";
  const std::vector<std::string> settings = {"--settings", "deep.toml", "--replay", "one.txt"};
  const ProcessResult windowsSettings = runWindows(zip, settings, zip.path(""));
  const ProcessResult linuxSettings = runLinux(settings, zip.path(""));
  EXPECT_EQ(windowsSettings.exitCode, 0) << windowsSettings.err;
  EXPECT_EQ(linuxSettings.exitCode, 0) << linuxSettings.err;
  EXPECT_NE(linuxSettings.err.find("'deep.toml':1:2: a table header of more than 32 dotted parts"),
            std::string::npos)
      << linuxSettings.err;
  EXPECT_EQ(std::count(linuxSettings.err.begin(), linuxSettings.err.end(), '\n'), 1) << linuxSettings.err;
  EXPECT_EQ(lf(windowsSettings.err), linuxSettings.err);

  // The data folder is in the prefix's roaming AppData, beside the settings
  // file the game looks for there.
  const ProcessResult looked = runWindows(zip, {"--verbose", "--replay", "one.txt"}, zip.path(""));
  const std::string key = "no settings file at '", said = lf(looked.err);
  const std::size_t at = said.find(key);
  ASSERT_NE(at, std::string::npos) << said;
  std::string settingsFile = said.substr(at + key.size(), said.find('\'', at + key.size()) - at - key.size());
  std::replace(settingsFile.begin(), settingsFile.end(), '\\', '/');
  ASSERT_EQ(settingsFile.rfind("C:/", 0), 0u) << settingsFile;
  const fs::path folder =
      fs::path(std::string(NUPUREO_WINE_PREFIX) + "/drive_c/" + settingsFile.substr(3)).parent_path();
  ASSERT_FALSE(fs::exists(folder / "bests.json")) << folder << " holds bests already";
  const bool made = !fs::exists(folder);
  // What the game keeps there, and what it puts aside.
  const auto clear = [&] {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
      if (entry.path().filename().string().rfind("best", 0) == 0) fs::remove(entry.path());
  };
  std::string millions;
  for (int i = 0; i < 300; ++i) millions += "1000000 - 0 0 0\n";
  const struct {
    const char* label;
    std::vector<std::string> args;
    std::function<void()> spoil;
    std::string says;  // "": nothing
  } cases[] = {
      {"20 000 '[' in bests.json",
       {"--timer"},
       [&] { std::ofstream(folder / "bests.json") << std::string(20000, '['); },
       "bests.json' is not JSON: put aside as '"},
      {"a best run of 300 lines of a million passes",
       {"--ghost"},
       [&] {
         testing_support::putBestRun(folder.string(), {{0, 3000, 7000}, 9000}, millions);
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    clear();
    fs::create_directories(folder);
    c.spoil();
    std::vector<std::string> args = {"--replay", "one.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult windows = runWindows(zip, args, zip.path(""));
    EXPECT_EQ(windows.exitCode, 0) << windows.err;
    if (c.says.empty()) {
      EXPECT_EQ(windows.err, "");
    } else {
      EXPECT_NE(windows.err.find(c.says), std::string::npos) << windows.err;
      EXPECT_EQ(std::count(windows.err.begin(), windows.err.end(), '\n'), 1) << windows.err;
    }
  }
  // The prefix is left as the other tests find it.
  clear();
  std::error_code ec;
  if (made) fs::remove(folder, ec);
}

// Where MS Gothic is missing and so is the bundled font, the message names both
// and what to do.
TEST_F(WindowsBuild, WithoutAnyFontTheMessageSaysWhatToRestore) {
  ASSERT_TRUE(fs::remove(zip.folder() + "/nupureo-gothic.ttf"));
  const ProcessResult run =
      runWindows(zip, {"--headless", "--replay", std::string(NUPUREO_REPLAYS) + "/title_and_start.txt"});
  EXPECT_EQ(run.exitCode, 1);
  const std::string said = linuxSpelling(run.err);
  EXPECT_NE(said.find("MS Gothic"), std::string::npos) << said;
  EXPECT_NE(said.find(zip.folder() + "/nupureo-gothic.ttf"), std::string::npos) << said;
  EXPECT_NE(said.find("Unpack the whole zip again"), std::string::npos) << said;
}

// --help and --version reach whoever started the program, though it is a
// windowed (GUI subsystem) program.
TEST_F(WindowsBuild, HelpAndVersionArePrinted) {
  for (const std::string option : {"--help", "--version"}) {
    const ProcessResult windows = runWindows(zip, {option});
    const ProcessResult linux = runLinux({option});
    EXPECT_EQ(windows.exitCode, 0) << option;
    ASSERT_FALSE(linux.out.empty()) << option;
    EXPECT_EQ(windows.out, linux.out) << option;
  }
}

// The .exe has no clip encoder (no mingw-w64 libwebp, giflib or
// libimagequant): --clip is refused as a bad command line, saying so, and
// writes nothing.
TEST_F(WindowsBuild, MakesNoClipsAndSaysSo) {
  // Names from the source folder: Windows' CLI11 takes "/x" for an option.
  const std::string out = "nupureo-windows-clip-test.webp";
  const ProcessResult windows = runWindows(zip, {"--clip", "tests/replays/clear.txt", out});
  EXPECT_EQ(windows.exitCode, 2);
  EXPECT_NE(windows.err.find("this build of nupureo makes no WebP clip nor any other"), std::string::npos)
      << windows.err;
  EXPECT_FALSE(std::filesystem::exists(std::string(NUPUREO_SOURCE_DIR) + "/" + out));
}

// With standard output closed, "--trace -" cannot land in a file opened
// later: it fails, with the Linux status and message.
TEST_F(WindowsBuild, ATraceToAClosedStandardOutputFailsAsOnLinux) {
  const std::vector<std::string> args = {
      "--headless", "--replay", std::string(NUPUREO_REPLAYS) + "/title_and_start.txt", "--trace", "-"};
  std::vector<std::string> windowsArgv = {"/bin/sh", "-c", "exec \"$@\" >&-", "sh"};
  for (const std::string& word : wine()) windowsArgv.push_back(word);
  windowsArgv.push_back(zip.exe());
  windowsArgv.insert(windowsArgv.end(), args.begin(), args.end());
  std::vector<std::string> linuxArgv = {"/bin/sh", "-c", "exec \"$@\" >&-", "sh", NUPUREO_BINARY};
  linuxArgv.insert(linuxArgv.end(), args.begin(), args.end());
  const ProcessResult windows = testing_support::runCommand(windowsArgv);
  const ProcessResult linux = testing_support::runCommand(linuxArgv);
  EXPECT_EQ(linux.exitCode, 3) << linux.err;
  EXPECT_EQ(windows.exitCode, 3) << windows.err;
  EXPECT_EQ(lf(windows.err), linux.err);
}

// One entry of a zip's central directory.
struct ZipEntry {
  std::string name;
  std::uint16_t flags = 0;
};

std::vector<ZipEntry> zipEntries(const std::string& bytes) {
  const auto le = [&](std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  std::vector<ZipEntry> entries;
  for (std::size_t at = bytes.find("PK\1\2"); at != std::string::npos && at + 46 <= bytes.size();
       at = bytes.find("PK\1\2", at + 46)) {
    const std::uint32_t nameLength = le(at + 28, 2);
    entries.push_back({bytes.substr(at + 46, nameLength), static_cast<std::uint16_t>(le(at + 8, 2))});
  }
  return entries;
}

TEST_F(WindowsBuild, ZipHoldsWhatAPlayerNeedsUnderOneFolder) {
  const std::string top = "nupureo-" + version() + "-win64/";
  std::set<std::string> expected = {top + "nupureo.exe",
                                    top + "nupureo-gothic.ttf",
                                    top + "LICENSE.txt",
                                    top + "README.txt",
                                    top + "IPA_Font_License_Agreement_v1.0.txt",
                                    top + "THIRD-PARTY-LICENSES.txt"};
  for (const auto& entry : fs::directory_iterator(std::string(NUPUREO_SOURCE_DIR) + "/画像"))
    expected.insert(top + "画像/" + entry.path().filename().string());
  std::set<std::string> names;
  for (const ZipEntry& entry : zipEntries(slurp(NUPUREO_WINDOWS_ZIP))) {
    names.insert(entry.name);
    // Bit 11: the name is UTF-8, which Explorer and every unzip then read as such.
    const bool ascii = std::all_of(entry.name.begin(), entry.name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
      EXPECT_NE(entry.flags & 0x800, 0) << entry.name << " is not marked as UTF-8";
    }
  }
  EXPECT_EQ(names, expected);

  // The files a player reads open in Notepad: CR LF, and both languages.
  const std::string readme = slurp(zip.folder() + "/README.txt");
  EXPECT_EQ(readme.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte order mark";
  EXPECT_EQ(std::count(readme.begin(), readme.end(), '\n'), std::count(readme.begin(), readme.end(), '\r'));
  EXPECT_NE(readme.find("[English]"), std::string::npos);
  EXPECT_NE(readme.find("[日本語]"), std::string::npos);
  EXPECT_NE(readme.find("ipag.ttf"), std::string::npos) << "how to put the original font back";
  // Its keys are checked against the game's in tests/program/action_lists_test.cpp.
  for (const char* section : {"\r\nPractice mode\r\n", "\r\n練習モード\r\n", "\r\nPersonal bests\r\n",
                              "\r\n自己ベスト\r\n", "\r\nLevels\r\n", "\r\nレベル\r\n"})
    EXPECT_NE(readme.find(section), std::string::npos) << section;
  const std::string licence = slurp(zip.folder() + "/IPA_Font_License_Agreement_v1.0.txt");
  EXPECT_NE(licence.find("IPA Font License Agreement v1.0"), std::string::npos);
  EXPECT_NE(licence.find("IPAフォントライセンスv1.0"), std::string::npos);
  EXPECT_EQ(slurp(zip.folder() + "/LICENSE.txt"), [] {
    std::string text;
    for (const char c : slurp(std::string(NUPUREO_SOURCE_DIR) + "/LICENSE"))
      text += c == '\n' ? "\r\n" : std::string(1, c);
    return text;
  }());
  for (const char* library :
       {"libsdl2", "freetype", "harfbuzz", "libsdl2-ttf", "libsdl2-image", "tomlplusplus", "libz-mingw-w64"})
    EXPECT_NE(slurp(zip.folder() + "/THIRD-PARTY-LICENSES.txt").find(std::string("=== ") + library + " ==="),
              std::string::npos)
        << library;
}

TEST_F(WindowsBuild, ExeNeedsOnlyWindowsOwnDllsAndCarriesItsManifest) {
  const ProcessResult dump = testing_support::runCommand({NUPUREO_MINGW_OBJDUMP, "-p", zip.exe()});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  // DLLs every Windows 10 has in System32 (ws2_32.dll: the split timer's connection).
  const std::set<std::string> system = {
      "advapi32.dll", "gdi32.dll",   "imm32.dll",  "kernel32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll",
      "setupapi.dll", "shell32.dll", "user32.dll", "version.dll",  "winmm.dll",  "ws2_32.dll"};
  std::set<std::string> imported;
  std::istringstream lines(dump.out);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("DLL Name: ");
    if (at == std::string::npos) continue;
    std::string dll = line.substr(at + 10);
    std::transform(dll.begin(), dll.end(), dll.begin(), [](unsigned char c) { return std::tolower(c); });
    imported.insert(dll);
  }
  ASSERT_FALSE(imported.empty()) << dump.out;
  for (const std::string& dll : imported) EXPECT_TRUE(system.contains(dll)) << dll << " is not Windows' own";
  EXPECT_NE(dump.out.find("(Windows GUI)"), std::string::npos) << "not a windowed program";

  const std::string exe = slurp(zip.exe());
  for (const char* setting :
       {"<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8<",
        "PerMonitorV2"})
    EXPECT_NE(exe.find(setting), std::string::npos) << "the manifest lacks " << setting;
  // The version resource's strings are UTF-16, each value after its key.
  const auto utf16 = [](const std::string& text) {
    std::string wide;
    for (const char c : text) wide += {c, '\0'};
    return wide;
  };
  for (const char* key : {"FileVersion", "ProductVersion"}) {
    const std::size_t at = exe.find(utf16(key));
    ASSERT_NE(at, std::string::npos) << "no " << key << " in the version resource";
    EXPECT_NE(exe.find(utf16(version()), at), std::string::npos) << key << " is not " << version();
  }
}

// The window under Wine on an X server, driven as a person drives it.
class WindowsWindow : public e2e::RealWindow {
 protected:
  void SetUp() override {
    RealWindow::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(zip.error(), "");
    launcher = wine();
    program = zip.exe();
  }
  Unpacked zip;
};

TEST_F(WindowsWindow, ShowsTheHeadlessTitleTakesEnterAndAClickAndClosesWithStatus0) {
  using namespace e2e;
  // The picture to match: the Linux build's headless title.
  const ProcessResult headless =
      runLinux({"--headless", "--replay", std::string(NUPUREO_REPLAYS) + "/title_and_start.txt",
                "--screenshot", "3:" + zip.path("title.png")});
  ASSERT_EQ(headless.exitCode, 0) << headless.err;
  const auto expected = pixelsOf(zip.path("title.png"));
  ASSERT_EQ(expected.size(), 640u * 480u);

  window = start({"--scale", "1"});
  ASSERT_NE(window, 0u) << "no window appeared" << report();
  EXPECT_EQ(x.netWmName(window), "ヌプレオ");
  // The .exe's icon is the window's: the foothold's green is in it (Wine's
  // stand-in icon has none).
  std::istringstream icon(
      x.output("xprop -notype -f _NET_WM_ICON 32c -id " + std::to_string(window) + " _NET_WM_ICON"));
  const std::string green = std::to_string(0xFF000000u | centreColour("sikaku4.bmp"));
  int greenPixels = 0;
  for (std::string word; icon >> word;) greenPixels += word == green || word == green + "," ? 1 : 0;
  EXPECT_GT(greenPixels, 10) << "the window's icon is not the game's";
  ASSERT_TRUE(x.activate(window, kPatience)) << "the window could not be activated" << report();
  const json titlePass = trace->waitFor([](const json& pass) { return pass["mode"] == 1; }, kPatience);
  ASSERT_FALSE(titlePass.is_null()) << "no title pass" << report();
  // Wine hands the picture on to the X server in its own time: the window is
  // looked at until it shows the picture, or the patience runs out.
  std::vector<std::uint32_t> shown = pictureOf(titlePass);
  for (const auto since = Clock::now(); differing(shown, expected) != 0 && secondsSince(since) < kPatience;) {
    sleepMs(50);
    shown = x.capture(window, 640, 480);
  }
  ASSERT_EQ(shown.size(), expected.size());
  EXPECT_EQ(differing(shown, expected), 0) << "the window's title differs from the headless one" << report();

  ASSERT_FALSE(holdUntil("Return", playing).is_null()) << "Enter did not start play" << report();
  ASSERT_FALSE(pointTo(450, 330).is_null()) << "the game did not see the pointer at 450,330" << report();
  const long beforeClick = trace->count();
  x.run("xdotool mousedown 1");
  const json dropped = trace->waitFor(
      [](const json& pass) {
        for (const json& green : pass["game"]["cursor"]["greens"])
          if (green["active"] == true) return true;
        return false;
      },
      kPatience, beforeClick);
  x.run("xdotool mouseup 1");
  ASSERT_FALSE(dropped.is_null()) << "the click dropped no foothold" << report();
  EXPECT_EQ(dropped["game"]["cursor"]["greens"][0]["x"], 450);
  EXPECT_EQ(dropped["game"]["cursor"]["greens"][0]["y"], 330);

  const ExitStatus closed = close(window);
  EXPECT_TRUE(closed.exitedWith(0)) << "after the window was closed the game " << closed.describe()
                                    << report();
}

}  // namespace

namespace {

// The practice mode under Wine: its keys reach it through Windows' keyboard.
TEST_F(WindowsWindow, PracticeKeysPauseStepAndLoad) {
  using namespace e2e;
  window = start({"--scale", "1", "--practice"});
  ASSERT_NE(window, 0u) << "no window appeared" << report();
  ASSERT_TRUE(x.activate(window, kPatience)) << "the window could not be activated" << report();
  ASSERT_FALSE(holdUntil("Return", playing).is_null()) << "Enter did not start play" << report();
  ASSERT_TRUE(trace->waitForCount(trace->count() + 30, kPatience)) << report();
  x.run("xdotool key p");
  ASSERT_TRUE(trace->waitForQuiet(1, kPatience)) << "P did not pause" << report();
  const long paused = trace->count();
  x.run("xdotool key n");
  ASSERT_TRUE(trace->waitForCount(paused + 1, kPatience)) << "N ran no pass" << report();
  sleepMs(500);
  EXPECT_EQ(trace->count(), paused + 1) << "N ran more than one pass" << report();
  const json stepped = trace->waitFor([](const json&) { return true; }, kPatience, paused);
  // Saved here, played on, loaded: the timeline goes back to the saved pass.
  x.run("xdotool key shift+1 key p");
  ASSERT_TRUE(trace->waitForCount(paused + 40, kPatience)) << "P did not go on" << report();
  const long from = trace->count();
  x.run("xdotool key 1");
  const long saved = stepped["pass"].get<long>() + 1;
  const json loaded =
      trace->waitFor([&](const json& pass) { return pass["pass"] == saved; }, kPatience, from);
  EXPECT_FALSE(loaded.is_null()) << "1 did not load the state saved at pass " << saved << report();
  const ExitStatus closed = close(window);
  EXPECT_TRUE(closed.exitedWith(0)) << "the game " << closed.describe() << report();
}

}  // namespace

namespace {

// Controllers and settings under Wine: SDL's Windows controller support
// starts with the window (Wine's own joysticks, if any, are its), and with
// none attached the game says so and plays with keys and mouse; the settings
// file is looked for where Windows keeps a user's roaming settings.
TEST_F(WindowsWindow, StartsItsControllerSupportAndLooksForItsSettingsInAppData) {
  using namespace e2e;
  window = start({"--scale", "1", "--verbose"});
  ASSERT_NE(window, 0u) << "no window appeared" << report();
  ASSERT_TRUE(x.activate(window, kPatience)) << "the window could not be activated" << report();
  ASSERT_FALSE(holdUntil("Return", playing).is_null()) << "Enter did not start play" << report();
  const ExitStatus closed = close(window);
  EXPECT_TRUE(closed.exitedWith(0)) << "the game " << closed.describe() << report();
  const std::string said = fileText(dir.path("game.log"));
  EXPECT_TRUE(said.find("; no controller attached") != std::string::npos ||
              said.find("; controller '") != std::string::npos)
      << "--verbose says nothing of controllers" << report();
  // The settings file is looked for in the roaming AppData folder.
  EXPECT_NE(said.find("\\AppData\\Roaming\\nupureo\\settings.toml"), std::string::npos)
      << "--verbose names no settings file in %APPDATA%" << report();
}

}  // namespace

namespace {

// The level editor under Wine: opened on a file, a block placed with the
// mouse and saved with Ctrl+S, through Windows' own file calls.
class WindowsEditor : public WindowsWindow {
 protected:
  Window edit(const std::string& file) {
    std::vector<std::string> argv = wine();
    for (const std::string& word :
         {zip.exe(), std::string("--scale"), std::string("1"), std::string("--edit"), file})
      argv.push_back(word);
    game = x.spawn(argv, NUPUREO_SOURCE_DIR, dir.path("game.log"));
    gamePid = game;
    return x.waitForWindow(game, e2e::kPatience);
  }
  void click(int across, int down) {
    x.run("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(across) + " " +
          std::to_string(down) + " click 1");
  }
  // Waits until the window shows `colour` at (across, down).
  bool shows(int across, int down, std::uint32_t colour) {
    for (const auto since = e2e::Clock::now(); e2e::secondsSince(since) < e2e::kPatience; e2e::sleepMs(50)) {
      const std::vector<std::uint32_t> pixel = x.capture(window, 1, 1, across, down);
      if (!pixel.empty() && (pixel[0] & 0xFFFFFF) == colour) return true;
    }
    return false;
  }
};

// A level's file as the editor writes it: its [[block]] tables, and those at a place.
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

TEST_F(WindowsEditor, PlacesABlockWithTheMouseAndSavesTheLevelWhole) {
  using namespace e2e;
  const std::string folder = zip.path("levels"), file = folder + "/mine.toml";
  fs::create_directories(folder);
  window = edit(file);
  ASSERT_NE(window, 0u) << "no window appeared" << report();
  ASSERT_TRUE(x.activate(window, kPatience)) << "the window could not be activated" << report();
  // The palette's first item, top left, chosen: drawn in the selection's
  // yellow (past its label). Then a click on the level places it.
  click(20, 6);
  ASSERT_TRUE(shows(50, 10, 0xFFD23C)) << "the palette's first item was not chosen" << report();
  click(300, 300);
  // Ctrl+S until the file holds the block: a press in the frame of the
  // click is taken before it, and saves the level without.
  std::string level;
  for (const auto since = Clock::now(); blocksAt(level, 300, 300) == 0 && secondsSince(since) < kPatience;) {
    x.run("xdotool key ctrl+s");
    sleepMs(200);
    level = fileText(file);
  }
  EXPECT_EQ(blocksAt(level, 300, 300), 1) << level << report();
  EXPECT_EQ(blocksIn(level), 15) << level;
  // Written whole: the file alone, no part left beside it, no recovery.
  std::vector<std::string> beside;
  for (const auto& entry : fs::directory_iterator(folder)) beside.push_back(entry.path().filename().string());
  EXPECT_EQ(beside, std::vector<std::string>{"mine.toml"});
  // Nothing unsaved: closing the window ends the editor at once.
  const ExitStatus closed = close(window);
  EXPECT_TRUE(closed.exitedWith(0)) << "the editor " << closed.describe() << report();

  // A level both builds read, to the same share code.
  const ProcessResult windowsCode = runWindows(zip, {"--share-code", file});
  const ProcessResult linuxCode = runLinux({"--share-code", file});
  ASSERT_EQ(windowsCode.exitCode, 0) << windowsCode.err;
  ASSERT_EQ(linuxCode.exitCode, 0) << linuxCode.err;
  EXPECT_EQ(lf(windowsCode.out), linuxCode.out);
}

}  // namespace
