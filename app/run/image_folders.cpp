/*
 * Finds the folder the game's images are loaded from and words what the player is told when they
 * are missing. candidates() gives the places in order, and chosen(), found() and lookedIn() walk
 * that same list with the same test, holdsImages(), so the places named in a message agree with
 * the one used. Only the folder's presence is tested here, not the images in it.
 */
#include "app/run/image_folders.h"

#include <filesystem>

#include "platform/os/data_folders.h"
#include "platform/os/file_kind.h"
#include "platform/os/files.h"
#include "platform/pure/quote.h"
#include "platform/sdl/desktop.h"

namespace image_folders {

namespace {

namespace fs = std::filesystem;

constexpr const char* kImages = "画像";

bool holdsImages(const std::string& candidate) {
  return platform::fileKind(imagesIn(candidate)) == platform::FileKind::Folder;
}

// One place looked in, and what is there when it is not a folder.
std::string folderState(const std::string& path) {
  const platform::FileKind kind = platform::fileKind(path);
  const std::string shown = quote::name(path);
  if (kind == platform::FileKind::Folder) return shown;
  if (kind == platform::FileKind::Missing) return shown + " (no such folder)";
  return shown + " (" + platform::describe(kind) + ", not a folder)";
}

}  // namespace

std::vector<std::string> candidates() {
  std::vector<std::string> all{""};
  std::error_code ec;
  // With an error code current_path() does not throw; on failure it gives an empty path, and the
  // list is still made.
  const std::string cwd = platform::utf8String(fs::current_path(ec));
  // The working directory is already first as "", so a data folder spelled the same is left out
  // and lookedIn() does not name it twice.
  for (const std::string& folder : platform::dataFolders())
    if (folder != cwd) all.push_back(folder);
  return all;
}

std::string chosen(const std::vector<std::string>& candidates) {
  for (const std::string& candidate : candidates)
    if (holdsImages(candidate)) return candidate;
  return {};
}

// Asks the candidates again because the "" from chosen() is ambiguous: the working directory holds
// the images, or no place does.
bool found(const std::vector<std::string>& candidates) {
  for (const std::string& candidate : candidates)
    if (holdsImages(candidate)) return true;
  return false;
}

std::string restoreAdvice() {
#if defined(_WIN32)
  return "Keep 画像\\ next to nupureo.exe: unpack the whole zip again into a folder of your own.";
#else
  // A build tree holds CMake's cache beside the program; an installed game never does.
  const std::string program = platform::executableFolder();
  // The name is joined without a separator, so executableFolder() has to end in one. When the
  // program's folder is not known, the advice is to reinstall.
  if (!program.empty() && platform::fileKind(program + "CMakeCache.txt") == platform::FileKind::Regular)
    return "Run the game from the folder that holds 画像/ (or keep 画像/ next to the program), and restore "
           "the file: tools/make_images writes all twelve.";
  return "Reinstall the game to put its images back (the Debian package: sudo apt install --reinstall "
         "nupureo), or run it from a folder that holds 画像/.";
#endif
}

std::string imagesIn(const std::string& candidate) {
  std::error_code ec;
  const fs::path base = candidate.empty() ? fs::current_path(ec) : platform::utf8Path(candidate);
  // Normalised as text only, without following links: "/a/b/../c" gives "/a/c/画像".
  return platform::utf8String((base / platform::utf8Path(kImages)).lexically_normal());
}

std::string lookedIn(const std::vector<std::string>& candidates) {
  std::vector<std::string> places;
  for (const std::string& candidate : candidates) {
    // Added before the test, so the folder in use closes the list and later candidates, which were
    // not needed, go unnamed.
    places.push_back(folderState(imagesIn(candidate)));
    if (holdsImages(candidate)) break;
  }
  std::string text;
  // One place stands alone, two give "A and B", three "A, B and C"; the first is tested before the
  // last so that a single place gets no "and".
  for (std::size_t i = 0; i < places.size(); ++i)
    text += (i == 0 ? "" : i + 1 == places.size() ? " and " : ", ") + places[i];
  return text;
}

}  // namespace image_folders
