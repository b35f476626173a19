// The shape of the sources: one direction of dependency between the folders,
// a simulation that sees nothing of SDL or the shell, a platform whose
// folders each hold one concern, each class in one folder, a game state held
// by value, and no new or delete outside the platform.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "app/loop/main_loop.h"
#include "game/fields.h"
#include "game/game.h"

namespace {

namespace fs = std::filesystem;

// Lowest first: a folder may include only from its own rank or below.
const std::map<std::string, int> kRank = {{"platform", 0}, {"game", 1}, {"rules", 2},
                                          {"play", 3},     {"app", 4},  {"web", 5}};
const std::set<std::string> kSimulation = {"game", "rules", "play"};

struct Source {
  std::string folder;  // first path component
  std::string path;    // relative to the source root, with '/' between folders
  std::string text;    // with // comments removed
};

std::string withoutComments(const std::string& text) {
  static const std::regex lineComment("//[^\n]*");
  return std::regex_replace(text, lineComment, "");
}

std::vector<Source> sources(const std::vector<std::string>& folders) {
  std::vector<Source> out;
  const fs::path root = NUPUREO_SOURCE_DIR;
  for (const std::string& folder : folders) {
    // Sub-folders too: platform/ keeps its code in one folder per concern.
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      out.push_back({folder, fs::relative(entry.path(), root).generic_string(), withoutComments(text.str())});
    }
  }
  return out;
}

// The layers' folders.
std::vector<Source> sources() {
  std::vector<std::string> folders;
  for (const auto& [folder, rank] : kRank) folders.push_back(folder);
  return sources(folders);
}

std::vector<std::string> includes(const Source& source, const char* pattern) {
  std::vector<std::string> found;
  const std::regex include(pattern);
  for (std::sregex_iterator it(source.text.begin(), source.text.end(), include), end; it != end; ++it)
    found.push_back((*it)[1]);
  return found;
}

std::vector<std::string> projectIncludes(const Source& source) {
  return includes(source, R"re(#include\s+"([^"]+)")re");
}

std::vector<std::string> systemIncludes(const Source& source) {
  return includes(source, R"re(#include\s+<([^>]+)>)re");
}

bool isSdlHeader(const std::string& header) {
  return header.rfind("SDL", 0) == 0;
}

bool includesSdl(const Source& source) {
  for (const std::string& header : systemIncludes(source))
    if (isSdlHeader(header)) return true;
  return false;
}

bool startsWith(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

using ByPath = std::map<std::string, const Source*>;

ByPath indexByPath(const std::vector<Source>& all) {
  ByPath out;
  for (const Source& s : all) out[s.path] = &s;
  return out;
}

// Every project header that including `header` brings in, itself first.
std::set<std::string> reached(const ByPath& files, const std::string& header) {
  std::set<std::string> seen;
  std::vector<std::string> pending = {header};
  while (!pending.empty()) {
    const std::string path = pending.back();
    pending.pop_back();
    if (!seen.insert(path).second || !files.contains(path)) continue;
    for (const std::string& next : projectIncludes(*files.at(path))) pending.push_back(next);
  }
  return seen;
}

// The headers above the platform's sub-folders: what the layers above see of
// it. The actions are the input's vocabulary above a pass's PassInput: the
// shell's (the practice mode's keys) and the host's, never the simulation's.
const std::set<std::string> kSeams = {"platform/canvas.h", "platform/input.h", "platform/actions.h",
                                      "platform/host.h"};
// Of those, all that the simulation sees.
const std::set<std::string> kSimulationSeams = {"platform/canvas.h", "platform/input.h"};

// A C++ standard library header: a bare name, without a folder or an extension
// (<vector>, <cstdint>); SDL's, the system's and other libraries' all have one.
bool isStandardHeader(const std::string& header) {
  return header.find('/') == std::string::npos && header.find('.') == std::string::npos;
}

TEST(Layers, NoIncludeRunsBackUp) {
  const std::vector<Source> all = sources();
  ASSERT_FALSE(all.empty());
  for (const Source& s : all) {
    for (const std::string& header : projectIncludes(s)) {
      const std::string folder = header.substr(0, header.find('/'));
      ASSERT_TRUE(kRank.contains(folder)) << s.path << " includes " << header << " from outside the layers";
      EXPECT_LE(kRank.at(folder), kRank.at(s.folder))
          << s.path << " includes " << header << ", a higher layer";
    }
  }
}

TEST(Layers, TheSimulationSeesNoSdlAndNoShell) {
  std::map<std::string, const Source*> byPath;
  const std::vector<Source> all = sources();
  for (const Source& s : all) byPath[s.path] = &s;

  // Platform headers that bring SDL in, directly or through another one.
  auto bringsSdl = [&](const std::string& path, auto&& self, std::set<std::string>& seen) -> bool {
    if (!seen.insert(path).second || !byPath.contains(path)) return false;
    const Source& s = *byPath.at(path);
    if (includesSdl(s)) return true;
    for (const std::string& header : projectIncludes(s))
      if (self(header, self, seen)) return true;
    return false;
  };

  int checked = 0;
  for (const Source& s : all) {
    if (!kSimulation.contains(s.folder)) continue;
    ++checked;
    EXPECT_FALSE(includesSdl(s)) << s.path;
    for (const std::string& header : projectIncludes(s)) {
      EXPECT_NE(header.rfind("app/", 0), 0u) << s.path << " includes " << header;
      // Of the platform, only what it draws on and the input it is handed.
      if (header.rfind("platform/", 0) == 0) {
        EXPECT_TRUE(header == "platform/canvas.h" || header == "platform/input.h")
            << s.path << " includes " << header;
      }
      std::set<std::string> seen;
      EXPECT_FALSE(bringsSdl(header, bringsSdl, seen)) << s.path << " reaches SDL through " << header;
    }
  }
  EXPECT_GT(checked, 10);
}

TEST(Layers, TheSimulationReachesOnlyCanvasAndInput) {
  const std::vector<Source> all = sources();
  const ByPath files = indexByPath(all);
  int checked = 0;
  for (const Source& s : all) {
    if (!kSimulation.contains(s.folder)) continue;
    ++checked;
    // Not only what it includes itself: a header it includes must not bring in more.
    for (const std::string& header : projectIncludes(s)) {
      for (const std::string& path : reached(files, header)) {
        const std::string folder = path.substr(0, path.find('/'));
        EXPECT_TRUE(kSimulation.contains(folder) || kSimulationSeams.contains(path))
            << s.path << " reaches " << path << " through " << header;
      }
    }
  }
  EXPECT_GT(checked, 10);
}

TEST(Layers, ThePlatformsTopHoldsOnlyTheSeams) {
  const std::set<std::string> parts = {"pure", "os", "sdl", "web"};
  int checked = 0;
  for (const Source& s : sources()) {
    if (s.folder != "platform") continue;
    ++checked;
    const std::string rest = s.path.substr(std::string("platform/").size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos)
      EXPECT_TRUE(kSeams.contains(s.path)) << s.path << " belongs in one of platform/'s folders";
    else
      EXPECT_TRUE(parts.contains(rest.substr(0, slash))) << s.path << " is in no folder of the platform's";
  }
  EXPECT_GT(checked, 40);
}

// A rule reads a block's kind and group, never its place in the list: the
// original level's places are for its own tests.
TEST(Layers, NoRuleKnowsABlockByItsPlace) {
  int checked = 0;
  for (const Source& s : sources()) {
    if (s.folder == "game" || s.folder == "platform") continue;
    ++checked;
    EXPECT_EQ(s.text.find("original_blocks"), std::string::npos) << s.path;
  }
  EXPECT_GT(checked, 20);
}

// app/ is filed by concern; its top holds only the program's entry.
TEST(Layers, TheShellIsFiledByConcern) {
  const std::set<std::string> concerns = {"command_line", "run",   "outputs",  "loop",   "scripts",
                                          "practice",     "bests", "settings", "levels", "editor"};
  int checked = 0;
  for (const Source& s : sources()) {
    if (s.folder != "app") continue;
    ++checked;
    const std::string rest = s.path.substr(std::string("app/").size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos)
      EXPECT_EQ(s.path, "app/main.cpp") << s.path << " belongs in one of app/'s folders";
    else
      EXPECT_TRUE(concerns.contains(rest.substr(0, slash))) << s.path << " is in no folder of the shell's";
  }
  EXPECT_GT(checked, 40);
}

// A test's folder under tests/app and tests/platform is the folder of the code it tests.
TEST(Layers, TheTestsMirrorTheCode) {
  const fs::path root = NUPUREO_SOURCE_DIR;
  int checked = 0;
  for (const char* layer : {"app", "platform"}) {
    for (const auto& entry : fs::directory_iterator(root / "tests" / layer)) {
      if (!entry.is_directory()) continue;
      ++checked;
      EXPECT_TRUE(fs::is_directory(root / layer / entry.path().filename()))
          << "tests/" << layer << "/" << entry.path().filename().string() << " mirrors no folder of the code";
    }
    for (const auto& entry : fs::directory_iterator(root / "tests" / layer))
      EXPECT_FALSE(entry.path().extension() == ".cpp") << entry.path().filename().string() << ": tests/"
                                                       << layer << "/ keeps its tests in the code's folders";
  }
  EXPECT_GE(checked, 9);
}

// pure/ is tested without a window and would build for any system as it is.
TEST(Layers, PureHelpersAndTheSeamsNeedNeitherSdlNorTheSystem) {
  int checked = 0;
  for (const Source& s : sources()) {
    if (!startsWith(s.path, "platform/pure/") && !kSeams.contains(s.path)) continue;
    ++checked;
    for (const std::string& header : projectIncludes(s))
      EXPECT_TRUE(startsWith(header, "platform/pure/") || kSeams.contains(header))
          << s.path << " includes " << header;
    for (const std::string& header : systemIncludes(s))
      EXPECT_TRUE(isStandardHeader(header)) << s.path << " includes <" << header << ">";
  }
  EXPECT_GT(checked, 10);
}

TEST(Layers, OperatingSystemCallsNeedNoSdl) {
  // The few places where they do, and why.
  const std::set<std::pair<std::string, std::string>> allowed = {
      // SDL_GetBasePath: the .exe's folder, where the zip's font lies.
      {"platform/os/font_finder_windows.cpp", "SDL.h"},
      // executableFolder(): data is looked for from the program's own folder.
      {"platform/os/data_folders.cpp", "platform/sdl/desktop.h"},
  };
  std::set<std::pair<std::string, std::string>> used;
  const std::vector<Source> all = sources();
  const ByPath files = indexByPath(all);
  int checked = 0;
  for (const Source& s : all) {
    if (!startsWith(s.path, "platform/os/")) continue;
    ++checked;
    for (const std::string& header : systemIncludes(s)) {
      if (!isSdlHeader(header)) continue;
      if (allowed.contains({s.path, header}))
        used.insert({s.path, header});
      else
        ADD_FAILURE() << s.path << " includes <" << header << ">";
    }
    for (const std::string& header : projectIncludes(s)) {
      if (allowed.contains({s.path, header})) {
        used.insert({s.path, header});
        continue;
      }
      EXPECT_FALSE(startsWith(header, "platform/sdl/") || startsWith(header, "platform/web/"))
          << s.path << " includes " << header;
      for (const std::string& path : reached(files, header))
        EXPECT_FALSE(files.contains(path) && includesSdl(*files.at(path)))
            << s.path << " reaches SDL through " << header << " (" << path << ")";
    }
  }
  EXPECT_GT(checked, 10);
  // One no longer needed is taken off the list.
  EXPECT_EQ(used, allowed);
}

TEST(Layers, OnlyThePageSeesItsOwnCode) {
  // Every C++ source, tests, tools and benchmarks included.
  std::vector<std::string> folders = {"tests", "tools", "bench"};
  for (const auto& [folder, rank] : kRank) folders.push_back(folder);
  int checked = 0;
  for (const Source& s : sources(folders)) {
    if (s.folder == "web" || startsWith(s.path, "platform/web/")) continue;
    ++checked;
    for (const std::string& header : projectIncludes(s))
      EXPECT_FALSE(startsWith(header, "platform/web/")) << s.path << " includes " << header;
    for (const std::string& header : systemIncludes(s))
      EXPECT_FALSE(startsWith(header, "emscripten")) << s.path << " includes <" << header << ">";
  }
  EXPECT_GT(checked, 100);
}

TEST(Layers, EveryClassIsDefinedInTheFolderThatDeclaresIt) {
  const std::vector<Source> all = sources();
  std::map<std::string, std::string> declaredIn;  // class -> folder
  const std::regex declaration(R"re((?:^|\n)\s*(?:struct|class)\s+(\w+)(?:\s+final)?\s*(?::[^{;]*)?\{)re");
  for (const Source& s : all)
    for (std::sregex_iterator it(s.text.begin(), s.text.end(), declaration), end; it != end; ++it)
      declaredIn[(*it)[1]] = s.folder;
  ASSERT_TRUE(declaredIn.contains("Game"));

  // Out-of-class member definitions at the top level of a .cpp: "T Class::member(".
  const std::regex definition(R"re(\n[A-Za-z_][\w:<>*&, ]*?\b(\w+)::~?\w+\s*\()re");
  for (const Source& s : all) {
    if (s.path.ends_with(".h")) continue;
    for (std::sregex_iterator it(s.text.begin(), s.text.end(), definition), end; it != end; ++it) {
      const std::string cls = (*it)[1];
      if (!declaredIn.contains(cls)) continue;  // a namespace, or a class private to the file
      EXPECT_EQ(declaredIn.at(cls), s.folder) << s.path << " defines a member of " << cls;
    }
  }
}

// A copy of the game, or of the loop's state, is the whole of it: nowhere in
// their field trees (every record's members, as its list has them) is a
// pointer, a smart pointer, a reference, a view, or anything that keeps its
// value on the heap. What is allowed: numbers, enums (Mode), std::array and
// std::optional (the loop state's optional Game holds its game inside) of
// such values, and records whose list holds every member (the game's, and
// the title's platform::Font, listed beside LoopState).
static_assert(record::heldByValue<Game>());
static_assert(record::heldByValue<LoopState>());

// A record of two members, the second of type T.
template <class T>
struct With {
  int a = 0;
  T b{};
  static constexpr auto fields() {
    return std::tuple(record::field("a", &With::a), record::field("b", &With::b));
  }
};

// One whose list leaves a member out.
struct HalfListed {
  int a = 0;
  int* b = nullptr;
  static constexpr auto fields() { return std::tuple(record::field("a", &HalfListed::a)); }
};

int somewhere = 0;
// A reference cannot be listed at all.
struct WithReference {
  int a = 0;
  int& b = somewhere;
  static constexpr auto fields() { return std::tuple(record::field("a", &WithReference::a)); }
};

TEST(Layers, StateIsHeldByValue) {
  EXPECT_TRUE(record::heldByValue<Game>());
  EXPECT_TRUE(record::heldByValue<LoopState>());
  // What the check must take, and refuse, anywhere in the tree.
  const std::pair<const char*, bool> taken[] = {
      {"numbers", record::heldByValue<With<double>>()},
      {"an enum", record::heldByValue<With<Mode>>()},
      {"an optional array of listed records",
       record::heldByValue<With<std::optional<std::array<With<bool>, 3>>>>()},
  };
  for (const auto& [what, held] : taken) EXPECT_TRUE(held) << what;
  const std::pair<const char*, bool> refused[] = {
      {"a pointer", record::heldByValue<With<int*>>()},
      {"a pointer to a record", record::heldByValue<With<const Game*>>()},
      {"a member pointer", record::heldByValue<With<int Game::*>>()},
      {"std::unique_ptr", record::heldByValue<With<std::unique_ptr<int>>>()},
      {"std::shared_ptr", record::heldByValue<With<std::shared_ptr<Game>>>()},
      {"std::vector", record::heldByValue<With<std::vector<int>>>()},
      {"std::string", record::heldByValue<With<std::string>>()},
      {"std::string_view", record::heldByValue<With<std::string_view>>()},
      {"std::span", record::heldByValue<With<std::span<int>>>()},
      {"std::map", record::heldByValue<With<std::map<int, int>>>()},
      {"std::function", record::heldByValue<With<std::function<void()>>>()},
      {"a pointer in an array", record::heldByValue<With<std::array<int*, 2>>>()},
      {"a pointer in an optional", record::heldByValue<With<std::optional<int*>>>()},
      {"a pointer in a listed record", record::heldByValue<With<std::array<With<char*>, 2>>>()},
      {"a record without a list", record::heldByValue<With<std::pair<int, int>>>()},
      {"a record whose list leaves a member out", record::heldByValue<HalfListed>()},
      {"a reference", record::heldByValue<WithReference>()},
  };
  for (const auto& [what, held] : refused) EXPECT_FALSE(held) << what;
}

// Memory is owned by containers and smart pointers, not by hand.
TEST(Layers, NoNewOrDeleteOutsideThePlatform) {
  const std::regex owning(R"re(\bnew\s+[A-Za-z_]|\bdelete\s*(\[\s*\])?\s*[A-Za-z_(*])re");
  for (const Source& s : sources()) {
    if (s.folder == "platform") continue;
    std::smatch m;
    EXPECT_FALSE(std::regex_search(s.text, m, owning)) << s.path << ": " << m.str();
  }
}

}  // namespace
