// The game's side of the page's store of /data (web/page.js). Inside the
// IndexedDB transaction of a write, which reads the records of what changed
// first, the page puts each record as stored and as this tab last read or
// kept it in the scratch folder (/merge/stored and /merge/base, each under
// its path in /data) and asks here; the merge runs at once, inside the
// request's callback, so that the transaction stays open until the page puts
// what was kept. The game's rules merge (setDataRules); what they keep is
// written in /data, as this tab has it from then on.
#include <filesystem>
#include <iostream>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/os/file_bytes.h"
#include "platform/os/file_kind.h"
#include "platform/os/files.h"
#include "platform/os/whole_file.h"
#include "platform/pure/quote.h"
#include "platform/web/web_page.h"

namespace platform::web_page {

namespace {

constexpr char kScratch[] = "/merge";

DataRules rules;

std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    out.emplace_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return out;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "\n") + part;
  return text;
}

// A file's bytes, or none when there is no file; false when it cannot be read.
bool version(const std::string& path, data_records::Version& bytes, std::string& error) {
  bytes.reset();
  if (fileKind(path) == FileKind::Missing) return true;
  FileBytes read;
  if (!readFileBytes(path, std::numeric_limits<std::size_t>::max(), read, error)) return false;
  bytes.emplace(read.data.get(), read.size);
  return true;
}

// Where the file at `path` is kept now: written whole, or removed.
bool keep(const std::string& path, const data_records::Version& bytes, std::string& error) {
  if (!bytes) {
    if (removeFile(path) || fileKind(path) == FileKind::Missing) return true;
    error = quote::path(path) + " cannot be removed";
    return false;
  }
  return makeFolders(utf8String(utf8Path(path).parent_path()), error) && writeWholeFile(path, *bytes, error);
}

const char* answer(std::string text) {
  static std::string given;
  given = std::move(text);
  return given.c_str();
}

// The files merged with `path`, one a line.
std::string groupOf(const char* path) {
  return rules.groupOf != nullptr ? joined(rules.groupOf(path)) : std::string(path);
}

// See nupureo_data_merge.
std::string merge(const char* paths, const char* taken) {
  std::string error;
  const std::vector<std::string> group = lines(paths);
  std::vector<data_records::Sides> files(group.size());
  for (std::size_t i = 0; i < group.size() && error.empty(); ++i)
    if (!version(kScratch + std::string("/base") + group[i], files[i].base, error) ||
        !version(kScratch + std::string("/stored") + group[i], files[i].stored, error) ||
        !version(group[i], files[i].mine, error))
      break;
  std::error_code ignored;
  std::filesystem::remove_all(kScratch, ignored);
  if (!error.empty()) return "!" + error;

  data_records::Merged merged;
  if (rules.merge == nullptr) {
    for (const data_records::Sides& file : files) merged.kept.push_back(file.mine);
  } else {
    const std::vector<std::string> held = lines(taken);
    const std::set<std::string> stored(held.begin(), held.end());
    merged = rules.merge(group, files, [&stored](const std::string& path) {
      return stored.contains(path) || fileKind(path) != FileKind::Missing;
    });
  }
  std::vector<std::string> written;
  for (std::size_t i = 0; i < group.size() && i < merged.kept.size(); ++i) {
    if (!keep(group[i], merged.kept[i], error)) return "!" + error;
    written.push_back(group[i]);
  }
  for (const data_records::Aside& aside : merged.aside) {
    if (!keep(aside.path, aside.bytes, error)) return "!" + error;
    written.push_back(aside.path);
  }
  for (const std::string& line : merged.said) std::cerr << "nupureo: " << quote::printable(line) << "\n";
  return joined(written);
}

}  // namespace

void setDataRules(const DataRules& given) {
  rules = given;
}

}  // namespace platform::web_page

// The files of /data merged with the one at `path` (itself among them), one
// a line.
extern "C" const char* nupureo_data_group(const char* path) {
  return platform::web_page::answer(platform::web_page::groupOf(path));
}

// Merges the files `paths` (one a line, as nupureo_data_group gives them),
// each as this tab has it in /data, as stored and as last read or kept
// (under /merge); `taken`: the paths the store holds, one a line. Writes
// what is kept in /data, and each version set aside beside its file, says
// what the rules say, and empties /merge. Gives the paths whose records are
// to be put (or removed, the file being gone), one a line; "!" and the
// reason when it cannot.
extern "C" const char* nupureo_data_merge(const char* paths, const char* taken) {
  return platform::web_page::answer(platform::web_page::merge(paths, taken));
}
