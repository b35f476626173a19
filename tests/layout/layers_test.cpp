// The shape of the sources: one direction of dependency between the folders,
// a simulation that sees nothing of SDL or the shell, each class in one
// folder, and no owning raw pointers where the game's state lives.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

std::vector<Source> sources() {
  std::vector<Source> out;
  const fs::path root = NUPUREO_SOURCE_DIR;
  for (const auto& [folder, rank] : kRank) {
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

bool includesSdl(const Source& source) {
  for (const std::string& header : includes(source, R"re(#include\s+<([^>]+)>)re"))
    if (header.rfind("SDL", 0) == 0) return true;
  return false;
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

TEST(Layers, StateIsHeldByValue) {
  const std::regex owning(R"re(\bnew\s+[A-Za-z_]|\bdelete\s*(\[\s*\])?\s*[A-Za-z_(*])re");
  for (const Source& s : sources()) {
    if (s.folder == "platform") continue;
    std::smatch m;
    EXPECT_FALSE(std::regex_search(s.text, m, owning)) << s.path << ": " << m.str();
  }
}

}  // namespace
