#pragma once
// The player's settings file: keys, controller buttons, the stick cursor's
// feel, and the window's scale, fullscreen and language. TOML, read once at
// start-up and never written by the game itself (--write-settings writes the
// default one when asked). docs/playing.md#settings-file has every entry.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/command_line/options.h"
#include "game/texts.h"
#include "platform/pure/controls.h"
#include "platform/pure/server_address.h"

struct Settings {
  platform::Controls controls = platform::defaultControls();
  // What the file chose, nullopt when it says nothing: then the command line
  // or the game's default decides.
  std::optional<int> scale;  // 1 to 8, or 0 for "auto", as --scale takes it
  std::optional<bool> fullscreen;
  std::optional<texts::Language> language;
  std::optional<platform::ServerAddress> splitServer;  // a split timer's, none when nullopt
  bool operator==(const Settings&) const = default;
};

// One line a message, without the program's name; a file is shown as
// quote::path shows it, a place in it as 'FILE':LINE:COLUMN:.
using SettingsWarning = std::function<void(const std::string&)>;

// The settings in `text`, read from the file `name`. A bad entry (unknown,
// of the wrong type, out of range, naming a key or button SDL does not know)
// is warned about once and keeps its default while the rest of the file
// counts; text that is not TOML is one message and all the defaults. Two
// actions given one key or button: the first in the file keeps it, and an
// action the file gives wins over another's default; the loser goes without
// it, said once a clash.
Settings parseSettings(std::string_view text, const std::string& name, const SettingsWarning& warn);

// The settings in the file at `path`. A missing file gives the defaults, and
// a message only when it was `named` (--settings); one that cannot be read
// (a folder, no permission) is one message and the defaults.
Settings readSettings(const std::string& path, bool named, const SettingsWarning& warn);

// The usual settings file, platform::configFolder()/settings.toml, or "" when
// there is no such folder.
std::string defaultSettingsPath();

// The whole default file, every entry with what it does, its default and
// the names it takes: it reads back as the game's defaults.
std::string defaultSettingsText();

// The options with what the file chose where the command line (or, for the
// language, NUPUREO_LANG) did not choose itself.
Options withSettings(Options options, const Settings& settings);

// --write-settings: writes defaultSettingsText() to `path` ("": the usual
// place, its folder made if missing), and says where. It is checked and
// written as the run's outputs are: "-" is standard output, which with a
// pipe or a device takes the text as a stream; a file is written whole or
// not at all, and an existing one is kept unless `force`. The exit code: 0
// written, 2 refused (a file there, something that takes no file, no
// folder for it), 3 the write failed (standard output closed, a full disk).
int writeDefaultSettings(const std::string& path, bool force);
