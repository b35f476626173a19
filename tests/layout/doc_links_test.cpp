// The documentation's links lead somewhere: every relative link and image in
// README.md, ARCHITECTURE.md, NEWS.md and docs/*.md names a file or folder of the
// source tree, and a link to a heading of a Markdown page (page.md#heading)
// names a heading that page has, spelled as GitHub makes its anchors.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<fs::path> pages(const fs::path& root) {
  std::vector<fs::path> out = {root / "README.md"};
  if (fs::exists(root / "ARCHITECTURE.md")) out.push_back(root / "ARCHITECTURE.md");
  if (fs::exists(root / "NEWS.md")) out.push_back(root / "NEWS.md");
  std::vector<fs::path> docs;
  for (const auto& entry : fs::directory_iterator(root / "docs"))
    if (entry.path().extension() == ".md") docs.push_back(entry.path());
  std::sort(docs.begin(), docs.end());
  out.insert(out.end(), docs.begin(), docs.end());
  return out;
}

// The text with fenced code blocks and code spans blanked (newlines kept, so
// line numbers hold): what they contain is not a link.
std::string withoutCode(std::string text) {
  std::istringstream lines(text);
  std::string out, line;
  bool fenced = false;
  while (std::getline(lines, line)) {
    const bool fence = std::regex_search(line, std::regex("^ {0,3}(```|~~~)"));
    if (fence) fenced = !fenced;
    out += (fence || fenced) ? std::string() : line;
    out += '\n';
  }
  // A code span: a run of backticks up to the next run of the same length.
  for (size_t open = out.find('`'); open != std::string::npos;) {
    const size_t ticks = out.find_first_not_of('`', open) - open;
    const std::string run(ticks, '`');
    size_t close = out.find(run, open + ticks);
    while (close != std::string::npos && close + ticks < out.size() && out[close + ticks] == '`')
      close = out.find(run, out.find_first_not_of('`', close));
    if (close == std::string::npos) break;
    for (size_t i = open; i < close + ticks; ++i)
      if (out[i] != '\n') out[i] = ' ';
    open = out.find('`', close + ticks);
  }
  return out;
}

// Code points that GitHub drops from an anchor, beyond ASCII: the punctuation
// and symbols (Unicode's P and S categories, and spaces) a heading may hold.
bool droppedFromAnchor(char32_t c) {
  if (c >= 0xA0 && c <= 0xBF) return std::u32string_view(U"ª²³µ¹º¼½¾").find(c) == std::u32string_view::npos;
  if (c == 0xD7 || c == 0xF7) return true;                                        // × ÷
  if (c >= 0x2000 && c <= 0x206F) return true;                                    // – — … “ ”
  if ((c >= 0x2190 && c <= 0x245F) || (c >= 0x2500 && c <= 0x2BFF)) return true;  // arrows, maths, shapes
  if (c >= 0x3000 && c <= 0x303F)  // 、。「」 and the full-width space, not 々 〆 〇
    return !(c >= 0x3005 && c <= 0x3007) && !(c >= 0x3021 && c <= 0x3029) && !(c >= 0x3031 && c <= 0x3035) &&
           !(c >= 0x3038 && c <= 0x303C);
  if (c == 0x30FB) return true;  // ・
  if ((c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
      (c >= 0xFF3B && c <= 0xFF40 && c != 0xFF3F) || (c >= 0xFF5B && c <= 0xFF65))
    return true;                        // full-width punctuation
  return c >= 0x1F000 && c <= 0x1FAFF;  // emoji
}

// GitHub's anchor for a heading's text: links reduced to their text,
// lower-case, punctuation and symbols dropped, each space a hyphen; letters
// and digits of any script kept.
std::string anchorOf(const std::string& heading) {
  const std::string text = std::regex_replace(heading, std::regex(R"(\[([^\]]*)\]\([^)]*\))"), "$1");
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    const size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (length == 1) {
      if (std::isalnum(b)) out += static_cast<char>(std::tolower(b));
      if (b == ' ' || b == '-') out += '-';
      if (b == '_') out += '_';
    } else {
      char32_t c = b & (0xFF >> (length + 1));
      for (size_t k = 1; k < length && i + k < text.size(); ++k) c = (c << 6) | (text[i + k] & 0x3F);
      if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {  // À…Þ: lower-case as GitHub does
        c += 0x20;
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else if (!droppedFromAnchor(c)) {
        out += text.substr(i, length);
      }
    }
    i += length;
  }
  return out;
}

// The anchors of a page's headings; a repeated one gets -1, -2, … as on GitHub.
std::set<std::string> anchorsOf(const fs::path& page) {
  std::set<std::string> anchors;
  std::map<std::string, int> seen;
  std::istringstream lines(withoutCode(slurp(page)));
  const std::regex heading(R"(^ {0,3}#{1,6}[ \t]+(.*?)[ \t#]*$)");
  std::string line;
  std::smatch m;
  while (std::getline(lines, line)) {
    if (!std::regex_match(line, m, heading)) continue;
    const std::string anchor = anchorOf(m[1]);
    const int n = seen[anchor]++;
    anchors.insert(n == 0 ? anchor : anchor + "-" + std::to_string(n));
  }
  return anchors;
}

std::string percentDecoded(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

struct Link {
  int line;
  std::string target;
};

// Inline links and images, [text](target) and ![alt](<target> "title"), and
// reference definitions, [name]: target.
std::vector<Link> linksOf(const fs::path& page) {
  const std::string text = withoutCode(slurp(page));
  std::vector<Link> links;
  auto lineAt = [&](size_t at) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
  };
  for (size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 2)) {
    size_t i = at + 2;
    std::string target;
    if (i < text.size() && text[i] == '<') {
      const size_t end = text.find('>', i);
      if (end == std::string::npos) continue;
      target = text.substr(i + 1, end - i - 1);
    } else {
      for (int depth = 0; i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && depth-- == 0) break;
        target += text[i];
      }
    }
    links.push_back({lineAt(at), target});
  }
  const std::regex definition(R"((^|\n) {0,3}\[[^\]\n]+\]:[ \t]*<?([^\s>]+))");
  for (std::sregex_iterator it(text.begin(), text.end(), definition), end; it != end; ++it)
    links.push_back({lineAt(static_cast<size_t>(it->position(2))), (*it)[2]});
  return links;
}

TEST(DocLinks, EveryRelativeLinkResolves) {
  const fs::path root = fs::path(NUPUREO_SOURCE_DIR).lexically_normal();
  std::map<fs::path, std::set<std::string>> anchors;
  std::string broken;
  int checked = 0;
  for (const fs::path& page : pages(root)) {
    const std::string name = fs::relative(page, root).string();
    for (const Link& link : linksOf(page)) {
      if (std::regex_search(link.target, std::regex("^[A-Za-z][A-Za-z0-9+.-]*:")))
        continue;  // http:, mailto:
      ++checked;
      const size_t hash = link.target.find('#');
      const std::string file = percentDecoded(link.target.substr(0, hash));
      const std::string fragment =
          hash == std::string::npos ? "" : percentDecoded(link.target.substr(hash + 1));
      const fs::path target = (file.empty()          ? page
                               : file.front() == '/' ? root / file.substr(1)
                                                     : page.parent_path() / file)
                                  .lexically_normal();
      const std::string where = name + ":" + std::to_string(link.line) + ": " + link.target;
      if (fs::relative(target, root).string().starts_with("..")) {
        broken += "\n  " + where + ": outside the source tree";
      } else if (!fs::exists(target)) {
        broken += "\n  " + where + ": no such file";
      } else if (!fragment.empty() && target.extension() == ".md") {
        if (!anchors.contains(target)) anchors[target] = anchorsOf(target);
        if (!anchors[target].contains(fragment)) broken += "\n  " + where + ": no such heading";
      }
    }
  }
  EXPECT_GT(checked, 0) << "no relative link found: the pages or the link reader are broken";
  EXPECT_TRUE(broken.empty()) << "links that lead nowhere:" << broken;
}

TEST(DocLinks, AnchorsAreSpelledAsOnGitHub) {
  EXPECT_EQ(anchorOf("On a fresh Debian 12 machine"), "on-a-fresh-debian-12-machine");
  EXPECT_EQ(anchorOf("The `--lang` option, in full: 2 × faster!"), "the---lang-option-in-full-2--faster");
  EXPECT_EQ(anchorOf("Playing ヌプレオ (目的)"), "playing-ヌプレオ-目的");
  EXPECT_EQ(anchorOf("画像、ファイル。"), "画像ファイル");
  EXPECT_EQ(anchorOf("See [the page](x.md#y) first_time"), "see-the-page-first_time");
}

}  // namespace
