/*
 * Refuses a command line whose outputs would overwrite an input or each other, or could not be
 * written. check gathers inputs and outputs with an identity each, compares them all first, and
 * only then asks cannotWrite about each output. Identities compare existing files by what the
 * platform reports and files yet to be created by their resolved path, so two spellings of one
 * file are still caught.
 */
#include "app/outputs/output_checks.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "game/images.h"
#include "platform/os/file_kind.h"
#include "platform/os/files.h"
#include "platform/pure/quote.h"

namespace output_checks {

namespace {

namespace fs = std::filesystem;

// Which file a path names when it exists, else where it would be created
// (symbolic links and ".." resolved as far as they exist).
struct Identity {
  platform::FileIdentity file;
  std::string path;  // when it does not exist; "" matches nothing
};

// Fills either file or path: an existing file needs no path, and standard output never gets one.
// When the path cannot even be made absolute, both stay unset and the result matches nothing.
Identity identify(const std::string& given) {
  Identity id;
  id.file = given == "-" ? platform::standardOutputIdentity() : platform::fileIdentity(given);
  if (id.file.exists || given == "-") return id;
  // A link to a file that does not exist yet names the file it would create.
  const std::string path = platform::followLinks(given);
  std::error_code ec;
  const fs::path absolute = fs::absolute(platform::utf8Path(path), ec);
  if (ec) return id;
  const fs::path canonical = fs::weakly_canonical(absolute, ec);
  // If resolving links fails, the absolute path is only tidied as text, so "/a/b/../x" becomes
  // "/a/x" without looking at the disk.
  id.path = platform::utf8String(ec ? absolute.lexically_normal() : canonical);
  return id;
}

bool same(const Identity& a, const Identity& b) {
  // A file that exists and one that does not cannot be the same, and their identities hold
  // different fields, so they are never compared further.
  if (a.file.exists != b.file.exists) return false;
  if (a.file.exists) return platform::sameFile(a.file, b.file);
  return !a.path.empty() && a.path == b.path;
}

struct Named {
  std::string label;  // "--record 'x.txt'", "the replay script 'x.txt'"
  std::string path;
  Identity id;
  bool replaced = false;  // written beside and renamed into place
};

}  // namespace

// Works on the link's target but words its messages with the path as given. What exists is tested
// for writing itself; a missing file, or one to be replaced, goes on to the tests of its folder.
std::string cannotWrite(const std::string& path, bool replaced, const std::string& what) {
  if (path == "-") return {};
  const std::string shown = quote::path(path);
  const std::string target = platform::followLinks(path);
  const platform::FileKind kind = platform::fileKind(target);
  switch (kind) {
    case platform::FileKind::Missing:
      break;
    case platform::FileKind::Regular:
    case platform::FileKind::NamedPipe:
    case platform::FileKind::CharacterDevice:
      if (const int error = platform::writeRefusal(target); error != 0)
        return shown + ": cannot write it: " + std::strerror(error);
      // Replacing a regular file creates a new one beside it, so being writable is not enough and
      // the folder is tested too. Pipes and devices are done here even when replaced is set.
      if (!replaced || kind != platform::FileKind::Regular) return {};
      break;
    case platform::FileKind::Folder:
      return shown + ": is a folder";
    default:
      return shown + ": is " + platform::describe(kind) + ", which takes no " + what +
             "; give a file, a named pipe or a device";
  }
  // Reads errno as the fileKind call above left it, so no other call may come between them. ENOENT
  // just means a new file; another error, such as a folder that may not be searched, is reported
  // as it is.
  if (kind == platform::FileKind::Missing && errno != ENOENT) return shown + ": " + std::strerror(errno);
  fs::path folderPath = platform::utf8Path(target).parent_path();
  // A bare name such as "x.txt" has no parent part; it would be created in the working directory.
  if (folderPath.empty()) folderPath = ".";
  const std::string folder = platform::utf8String(folderPath);
  const platform::FileKind folderKind = platform::fileKind(folder);
  if (folderKind == platform::FileKind::Missing) return shown + ": no such folder " + quote::path(folder);
  if (folderKind != platform::FileKind::Folder)
    return shown + ": " + quote::path(folder) + " is not a folder";
  if (const int error = platform::createRefusal(folder); error != 0)
    return shown + ": cannot create a file in " + quote::path(folder) + ": " + std::strerror(error);
  return {};
}

// The trace and the record keep replaced at false, while the clip and the screenshots set it,
// which makes cannotWrite test their folders even when the file exists.
std::string check(const Options& options, const std::string& imageRoot) {
  std::vector<Named> inputs, outputs;
  if (!options.replay.empty())
    inputs.push_back(
        {"the replay script " + quote::path(options.replay), options.replay, identify(options.replay)});
  for (const char* file : images::kFiles) {
    const std::string path =
        imageRoot.empty() ? file
                          : platform::utf8String(platform::utf8Path(imageRoot) / platform::utf8Path(file));
    inputs.push_back({"the image " + quote::path(path), path, identify(path)});
  }
  if (!options.trace.empty())
    outputs.push_back({"--trace " + quote::path(options.trace), options.trace, identify(options.trace)});
  if (!options.record.empty())
    outputs.push_back({"--record " + quote::path(options.record), options.record, identify(options.record)});
  if (!options.clip.empty())
    outputs.push_back({"--clip " + quote::path(options.clip), options.clip, identify(options.clip), true});
  for (const auto& [pass, path] : options.screenshots)
    outputs.push_back(
        {"--screenshot " + quote::path(std::to_string(pass) + ":" + path), path, identify(path), true});

  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (const Named& input : inputs)
      if (same(outputs[i].id, input.id))
        return outputs[i].label + " is the same file as " + input.label + "; refusing to overwrite it";
    // Looking only at earlier outputs compares each pair once and never an output with itself; the
    // message names them in the order they were gathered.
    for (std::size_t j = 0; j < i; ++j)
      if (same(outputs[i].id, outputs[j].id))
        return outputs[j].label + " and " + outputs[i].label + " are the same file; give each output its own";
  }
  for (const Named& output : outputs)
    if (std::string reason = cannotWrite(output.path, output.replaced); !reason.empty()) return reason;
  return {};
}

}  // namespace output_checks
