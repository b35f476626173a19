/*
 * Looks for a reason to refuse the outputs before the run starts. check() gathers the inputs and
 * outputs, each with an Identity, compares every output with the inputs and with the outputs
 * before it, and only then asks cannotWrite() about each. The first reason found is returned as
 * text, so the order of the checks decides which message the user sees.
 */
#include "app/output_checks.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/quote.h"
#include "game/images.h"
#include "platform/os/file_kind.h"
#include "platform/os/files.h"

namespace output_checks {

namespace {

namespace fs = std::filesystem;

// Which file a path names when it exists, else where it would be created
// (symbolic links and ".." resolved as far as they exist).
struct Identity {
  platform::FileIdentity file;
  std::string path;  // when it does not exist; "" matches nothing
};

Identity identify(const std::string& path) {
  Identity id;
  id.file = path == "-" ? platform::standardOutputIdentity() : platform::fileIdentity(path);
  // "-" never gets a path, so a standard output without an identity matches nothing.
  if (id.file.exists || path == "-") return id;
  std::error_code ec;
  const fs::path absolute = fs::absolute(platform::utf8Path(path), ec);
  if (ec) return id;
  // Two spellings of one new file must compare equal: with a plain folder out, "out/../a.txt" and
  // "a.txt" both become the same absolute path.
  const fs::path canonical = fs::weakly_canonical(absolute, ec);
  id.path = platform::utf8String(ec ? absolute.lexically_normal() : canonical);
  return id;
}

// Existing files are compared by identity, whatever their spelling, and files yet to be created by
// resolved path. One that exists and one that does not cannot be the same.
bool same(const Identity& a, const Identity& b) {
  if (a.file.exists != b.file.exists) return false;
  if (a.file.exists) return platform::sameFile(a.file, b.file);
  return !a.path.empty() && a.path == b.path;
}

// The reason `path` cannot be written, or "": an existing file must be
// writable and not a folder; a new one needs a folder that takes new files.
std::string cannotWrite(const std::string& path) {
  if (path == "-") return {};
  if (const platform::FileKind kind = platform::fileKind(path); kind != platform::FileKind::Missing) {
    if (kind == platform::FileKind::Folder) return quote::printable(path) + ": is a folder";
    if (const int error = platform::writeRefusal(path); error != 0)
      return quote::printable(path) + ": cannot write it: " + std::strerror(error);
    return {};
  }
  // Relies on errno as fileKind() left it, so no other call may come between. Only ENOENT goes on
  // to the folder check; another error is reported as it is.
  if (errno != ENOENT) return quote::printable(path) + ": " + std::strerror(errno);
  fs::path folderPath = platform::utf8Path(path).parent_path();
  // A bare name such as "trace.jsonl" has no parent path; it would be created in the working
  // directory.
  if (folderPath.empty()) folderPath = ".";
  const std::string folder = platform::utf8String(folderPath);
  const platform::FileKind kind = platform::fileKind(folder);
  if (kind == platform::FileKind::Missing) return quote::printable(path) + ": no such folder " + folder;
  if (kind != platform::FileKind::Folder) return quote::printable(path) + ": " + folder + " is not a folder";
  if (const int error = platform::createRefusal(folder); error != 0)
    return quote::printable(path) + ": cannot create a file in " + folder + ": " + std::strerror(error);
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
  // Images are listed whether or not they exist, so an output that would be created at a missing
  // image's path is refused too.
  for (const char* file : images::kFiles) {
    const std::string path =
        imageRoot.empty() ? file
                          : platform::utf8String(platform::utf8Path(imageRoot) / platform::utf8Path(file));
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

  // j stays below i, so each pair of outputs is compared once and none with itself. The message
  // names the earlier one first.
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (const Named& input : inputs)
      if (same(outputs[i].id, input.id))
        return outputs[i].label + " is the same file as " + input.label + "; refusing to overwrite it";
    for (std::size_t j = 0; j < i; ++j)
      if (same(outputs[i].id, outputs[j].id))
        return outputs[j].label + " and " + outputs[i].label + " are the same file; give each output its own";
  }
  // Comes after the comparisons, so an output that is also an input is reported as such even when
  // it could not be written.
  for (const Named& output : outputs)
    if (std::string reason = cannotWrite(output.path); !reason.empty()) return reason;
  return {};
}

}  // namespace output_checks
