#include "app/output_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/quote.h"
#include "game/images.h"

namespace output_checks {

namespace {

namespace fs = std::filesystem;

// Which file a path names: its device and inode when it exists, else where it
// would be created (symbolic links and ".." resolved as far as they exist).
struct Identity {
  bool exists = false;
  bool device = false;  // a character device such as /dev/null, which any number may share
  dev_t dev = 0;
  ino_t ino = 0;
  std::string path;  // when it does not exist; "" matches nothing
};

Identity identify(const std::string& path) {
  Identity id;
  struct stat st {};
  if ((path == "-" ? ::fstat(STDOUT_FILENO, &st) : ::stat(path.c_str(), &st)) == 0) {
    id.exists = true;
    id.device = S_ISCHR(st.st_mode);
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    return id;
  }
  if (path == "-") return id;
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return id;
  const fs::path canonical = fs::weakly_canonical(absolute, ec);
  id.path = (ec ? absolute.lexically_normal() : canonical).string();
  return id;
}

bool same(const Identity& a, const Identity& b) {
  if (a.exists != b.exists) return false;
  if (a.exists) return a.dev == b.dev && a.ino == b.ino && !(a.device && b.device);
  return !a.path.empty() && a.path == b.path;
}

// The reason `path` cannot be written, or "": an existing file must be
// writable and not a folder; a new one needs a folder that takes new files.
std::string cannotWrite(const std::string& path) {
  if (path == "-") return {};
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return quote::printable(path) + ": is a folder";
    if (::access(path.c_str(), W_OK) != 0)
      return quote::printable(path) + ": cannot write it: " + std::strerror(errno);
    return {};
  }
  if (errno != ENOENT) return quote::printable(path) + ": " + std::strerror(errno);
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) folder = ".";
  if (::stat(folder.c_str(), &st) != 0) return quote::printable(path) + ": no such folder " + folder.string();
  if (!S_ISDIR(st.st_mode)) return quote::printable(path) + ": " + folder.string() + " is not a folder";
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return quote::printable(path) + ": cannot create a file in " + folder.string() + ": " +
           std::strerror(errno);
  return {};
}

struct Named {
  std::string label;  // "--record x.txt", "the replay script x.txt"
  std::string path;
  Identity id;
};

}  // namespace

std::string check(const Options& options, const std::string& imageRoot) {
  std::vector<Named> inputs, outputs;
  if (!options.replay.empty())
    inputs.push_back({"the replay script " + options.replay, options.replay, identify(options.replay)});
  for (const char* file : images::kFiles) {
    const std::string path = imageRoot.empty() ? file : (fs::path(imageRoot) / file).string();
    inputs.push_back({"the image " + quote::printable(path), path, identify(path)});
  }
  if (!options.trace.empty())
    outputs.push_back({"--trace " + quote::printable(options.trace), options.trace, identify(options.trace)});
  if (!options.record.empty())
    outputs.push_back(
        {"--record " + quote::printable(options.record), options.record, identify(options.record)});
  for (const auto& [pass, path] : options.screenshots)
    outputs.push_back(
        {"--screenshot " + std::to_string(pass) + ":" + quote::printable(path), path, identify(path)});

  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (const Named& input : inputs)
      if (same(outputs[i].id, input.id))
        return outputs[i].label + " is the same file as " + input.label + "; refusing to overwrite it";
    for (std::size_t j = 0; j < i; ++j)
      if (same(outputs[i].id, outputs[j].id))
        return outputs[j].label + " and " + outputs[i].label + " are the same file; give each output its own";
  }
  for (const Named& output : outputs)
    if (std::string reason = cannotWrite(output.path); !reason.empty()) return reason;
  return {};
}

}  // namespace output_checks
