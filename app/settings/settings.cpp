/*
 * Finds where the usual settings file lives and lays a parsed file's choices under the command
 * line's, one option at a time.
 */
#include "app/settings/settings.h"

#include "platform/os/config_folder.h"
#include "platform/os/files.h"

std::string defaultSettingsPath() {
  const std::string folder = platform::configFolder();
  if (folder.empty()) return {};
  return platform::utf8String(platform::utf8Path(folder) / "settings.toml");
}

Options withSettings(Options options, const Settings& settings) {
  // Tests whether the file gave a scale, not its value, so a 0 (auto) still counts.
  if (!options.scaleGiven && settings.scale) options.scale = *settings.scale;
  if (!options.fullscreenGiven && settings.fullscreen) options.fullscreen = *settings.fullscreen;
  if (!options.languageGiven && settings.language) options.language = *settings.language;
  if (!options.splitServerGiven && settings.splitServer) options.splitServer = settings.splitServer;
  return options;
}
