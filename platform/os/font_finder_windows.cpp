// Windows has no fontconfig: the game looks in two known places instead.
#include "platform/os/font_finder.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX  // keeps std::min and std::max usable
#endif
#include <SDL.h>
#include <windows.h>

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

// The face the game was made with; face 0 of the collection is MS Gothic
// itself (the others are the proportional and UI variants).
constexpr wchar_t kSystemFont[] = L"Fonts\\msgothic.ttc";
constexpr char kSystemFamily[] = "MS Gothic";
// Shipped next to the .exe for systems without MS Gothic: a subset of
// IPAGothic renamed, as the IPA Font licence asks of a derived font.
constexpr char kBundledFont[] = "nupureo-gothic.ttf";
constexpr char kBundledFamily[] = "Nupureo Gothic";

std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

bool isFile(const fs::path& path) {
  std::error_code error;
  return !path.empty() && fs::is_regular_file(path, error);
}

// The system's own Windows folder: fonts are installed there for every user,
// while GetWindowsDirectory may name a per-user folder on terminal servers.
fs::path systemFontFile() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemWindowsDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return fs::path(std::wstring(folder, length)) / kSystemFont;
}

fs::path bundledFontFile() {
  char* base = SDL_GetBasePath();  // UTF-8, ends with a separator
  if (!base) return {};
  const fs::path folder(reinterpret_cast<const char8_t*>(base));
  SDL_free(base);
  return folder / kBundledFont;
}

}  // namespace

FontFile findGameFont(std::string& error) {
  const fs::path system = systemFontFile();
  if (isFile(system)) return {utf8(system), 0, kSystemFamily, "repair Windows' fonts"};
  const fs::path bundled = bundledFontFile();
  if (isFile(bundled))
    return {utf8(bundled), 0, kBundledFamily,
            "unpack the whole zip again: nupureo-gothic.ttf belongs next to nupureo.exe"};

  error = "no Japanese font found: the game draws its texts in \"MS Gothic\" (" +
          (system.empty() ? std::string("Fonts\\msgothic.ttc in the Windows folder") : utf8(system)) +
          ") or, without it, in the " + kBundledFont + " that comes with the game (" +
          (bundled.empty() ? std::string("next to nupureo.exe") : utf8(bundled)) +
          "). Unpack the whole zip again, or install MS Gothic (Japanese supplemental fonts).";
  return {};
}

}  // namespace platform
