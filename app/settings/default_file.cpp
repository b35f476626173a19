// The default settings file: its text, every entry with what it does, and
// --write-settings, which writes it.

#include <filesystem>
#include <iostream>

#include "app/outputs/output_checks.h"
#include "app/outputs/output_file.h"
#include "app/settings/entries.h"
#include "app/settings/settings.h"
#include "platform/os/config_folder.h"
#include "platform/os/file_kind.h"
#include "platform/os/files.h"
#include "platform/os/whole_file.h"
#include "platform/pure/exit_codes.h"
#include "platform/pure/quote.h"
#include "platform/pure/server_address.h"

using settings_file::bound;
using settings_file::Bounded;
using settings_file::kCursor;
using settings_file::Kind;
using settings_file::listed;
using settings_file::number;
using settings_file::windowsOwnKeys;

namespace {

// The @OPTIONS@ mark is filled in by defaultSettingsText(). It has to stay in the text exactly
// once and spelled like this: were it gone, find() would give npos and replace() would throw
// std::out_of_range.
const char* kHeader =
    "# nupureo's settings: the keys, the controller's buttons, the right stick's cursor,\n"
    "# the window and a split timer. Read when the game starts; the game never writes\n"
    "# this file (nupureo --write-settings --force writes it afresh, as it is here).\n"
    "#\n"
    "# An entry left out keeps its default; one the game cannot use is warned about\n"
    "# when the game starts, and keeps its default too. The command line wins over\n"
    "# this file (@OPTIONS@), and so does\n"
    "# NUPUREO_LANG. Every entry and name: docs/playing.md, \"Settings file\".\n";

// The entries of one of the tables that bind actions, each action's with its
// default; the keys' say what the action does.
std::string entries(Kind kind) {
  // The lists come from the same defaultControls() that the program offers as its defaults, so the
  // written file cannot drift from them.
  const platform::Controls controls = platform::defaultControls();
  std::string out;
  for (const platform::Action& action : settings_file::actionsOf(kind)) {
    // The editor's kind is tested first because ofPractice() is false for it and it would
    // otherwise fall through to the game's bindings. The index is the action's place within its
    // own kind's list, so it must be used with the matching array.
    const platform::Binding& binding = kind == Kind::EditorKeys          ? controls.editor[action.index]
                                       : settings_file::ofPractice(kind) ? controls.practice[action.index]
                                                                         : controls.game[action.index];
    // A keys table and its buttons table share one Binding per action and differ in which of its
    // two lists is taken. An action bound to nothing still gets its line, with [] as its value.
    out += std::string(action.name) + " = " +
           settings_file::tomlList(settings_file::ofButtons(kind) ? binding.buttons : binding.keys);
    // Only the keyboard tables explain the action; a reader of the buttons tables finds the same
    // names explained there.
    if (!settings_file::ofButtons(kind)) out += "  # " + std::string(action.what);
    out += "\n";
  }
  return out;
}

}  // namespace

// Builds the text section by section. In TOML an entry belongs to the last table header above it,
// so each header must be appended before its entries and no other header may come between them.
std::string defaultSettingsText() {
  // A freshly made CursorFeel holds the default numbers, read below through the field pointers of
  // kCursor.
  const platform::CursorFeel feel;
  const std::string switches =
      listed(platform::keyLabels(platform::actionOf(platform::WindowAction::Fullscreen).keys), "or");
  std::string options;
  // Joins the options in the table's order: "--scale, --fullscreen, --lang, --split-server". A new
  // row in kOptionEntries appears in the header by itself.
  for (const settings_file::OptionEntry& entry : settings_file::kOptionEntries)
    options += (options.empty() ? "" : ", ") + std::string(entry.option);
  std::string out = kHeader;
  // The 9 is the length of "@OPTIONS@", both signs included.
  out.replace(out.find("@OPTIONS@"), 9, options);
  // byDefault is already TOML text, with its quotes where it is a string, so it goes in as it
  // stands: the language's row gives language = "ja". Passing it through tomlString() would quote
  // it twice.
  const auto entry = [](const settings_file::OptionEntry& e) {
    return std::string(e.name) + " = " + e.byDefault + "\n";
  };
  // optionEntry() is evaluated while compiling, so a misspelled name here stops the build. The
  // references stay good because they point into the constant table itself.
  const settings_file::OptionEntry& scale = settings_file::optionEntry("scale");
  const settings_file::OptionEntry& fullscreen = settings_file::optionEntry("fullscreen");
  const settings_file::OptionEntry& language = settings_file::optionEntry("language");
  const settings_file::OptionEntry& splitServer = settings_file::optionEntry("split_server");
  out +=
      "\n[display]\n"
      "# The window's size: 1 to 8 times 640x480, or \"auto\", the largest that fits the\n"
      "# desktop (" +
      std::string(scale.option) + "). Default " + scale.byDefault + ".\n" + entry(scale);
  out += "# Start in fullscreen (" + std::string(fullscreen.option) + "); " + switches +
         " switches. Default " + fullscreen.byDefault + ".\n" + entry(fullscreen);
  out +=
      "# The title's and the help lines' language: \"ja\", the original Japanese, or\n"
      "# \"en\", English (" +
      std::string(language.option) + ", NUPUREO_LANG). Default " + language.byDefault + ".\n" +
      entry(language);
  // The table's name is taken from the entry, giving [timer], where the other headers are written
  // out by hand and must match the names the reader looks for.
  out += "\n[" + std::string(splitServer.table) +
         "]\n"
         "# A split timer told each run as it goes (" +
         splitServer.option +
         "): \"PORT\" for LiveSplit's\n"
         "# server on this machine (" +
         std::to_string(platform::ServerAddress::kLiveSplitPort) +
         " is its own), \"HOST:PORT\" on another. Default\n"
         "# " +
         splitServer.byDefault + ", none.\n" + entry(splitServer);
  out +=
      "\n[cursor]\n"
      "# How the right stick moves the cursor, where a left click places a foothold.\n";
  // Each number gets its meaning, its range and its default as comments, then the entry itself.
  // The bounds go through bound() and read "0.5 to 100", while the value goes through number() and
  // keeps a decimal point, so TOML sees a float. A description that runs over two lines has to
  // carry its own "# " after the line break, as the curve's does, or its second line would be read
  // as TOML.
  for (const Bounded& b : kCursor)
    out += "# " + std::string(b.what) + ";\n# " + bound(b.least) + " to " + bound(b.most) + ", default " +
           number(feel.*b.field) + ".\n" + b.name + " = " + number(feel.*b.field) + "\n";
  out +=
      "\n[keys]\n"
      "# The keyboard keys of each action, a list: none, one or several. Names are\n"
      "# SDL's, any case: \"A\" to \"Z\", \"0\" to \"9\", \"Space\", \"Return\", \"Escape\",\n"
      "# \"Backspace\", \"Tab\", \"Left\", \"Right\", \"Up\", \"Down\", \"Left Shift\",\n"
      "# \"Right Ctrl\", \"Keypad Enter\", \"F1\" … (";
  // The names come from the window's own actions, the same ones windowActionOf() makes the reader
  // refuse, so the comment and the check agree.
  out += windowsOwnKeys() +
         " are the game's own).\n"
         "# A key given to two actions stays with the first and is warned about.\n";
  out += entries(Kind::Keys);
  out +=
      "\n[buttons]\n"
      "# The controller's buttons of each action, as SDL names them: \"a\", \"b\", \"x\",\n"
      "# \"y\", \"back\", \"guide\", \"start\", \"leftstick\", \"rightstick\", \"leftshoulder\",\n"
      "# \"rightshoulder\", \"dpup\", \"dpdown\", \"dpleft\", \"dpright\", \"misc1\",\n"
      "# \"paddle1\" to \"paddle4\", \"touchpad\"; the sticks' directions \"leftx-\",\n"
      "# \"leftx+\", \"lefty-\", \"lefty+\", \"rightx-\", \"rightx+\", \"righty-\", \"righty+\";\n"
      "# and the triggers \"lefttrigger\", \"righttrigger\". (The right stick moves the\n"
      "# cursor as [cursor] says.)\n";
  out += entries(Kind::Buttons);
  out +=
      "\n[practice_keys]\n"
      "# The practice mode's keys (--practice), from the same keyboard as [keys]: a\n"
      "# name may start with \"Shift+\", which is another key than the name alone.\n";
  out += entries(Kind::PracticeKeys);
  out +=
      "\n[practice_buttons]\n"
      "# The same actions on the controller's buttons (names as in [buttons]), none\n"
      "# by default: a button given here is taken from the game's action that has it.\n";
  out += entries(Kind::PracticeButtons);
  out +=
      "\n[editor_keys]\n"
      "# The level editor's keys (--edit). A name may start with \"Ctrl+\", \"Shift+\" or\n"
      "# \"Ctrl+Shift+\", each another key than the name alone; with Shift held, a key\n"
      "# given without it acts too. The editor and play never run at once, so these\n"
      "# may be keys of [keys] and [practice_keys] as well; two editor actions may not\n"
      "# share one.\n";
  out += entries(Kind::EditorKeys);
  return out;
}

namespace {

// Standard output, a pipe or a device takes the text as it comes, as the
// run's outputs are written; a file is replaced whole.
bool takesAStream(const std::string& path) {
  // Names that mean a stream are settled first, without asking the file system. A path where
  // nothing exists yet is not a stream and goes the whole-file way.
  if (path == "-" || platform::standardStreamNamed(path) >= 0) return true;
  const platform::FileKind kind = platform::fileKind(path);
  return kind == platform::FileKind::NamedPipe || kind == platform::FileKind::CharacterDevice;
}

// Writes the text to a stream with every write checked; "" or the reason.
std::string writeToStream(const std::string& path, std::string_view text) {
  OutputFile out;
  // The steps run in this order and stop at the first that fails. close() counts as one of them,
  // so a failure reported only on closing is not taken for success.
  const bool written = out.open(path) && out.truncate() && out.append(text) && out.close();
  if (written) return {};
  out.discard();
  // Being stopped is told apart from a failed write, and gets its own words in place of the
  // output's error.
  return out.stopped() ? quote::path(path) + ": the game was stopped while writing it" : out.error();
}

}  // namespace

// Returns the program's exit code: 0 when the text is written, kUsage when the request cannot be
// carried out as given, kOutputFailed when making the folder or writing goes wrong. Every message
// goes to standard error, because standard output may be where the settings themselves are going.
int writeDefaultSettings(const std::string& named, bool force) {
  std::string path = named;
  // Only the default place has its folder made; a file named by the player gets no folders created
  // for it here.
  if (path.empty()) {
    path = defaultSettingsPath();
    if (path.empty()) {
      std::cerr << "nupureo: there is no folder for the settings (" << platform::whyNoConfigFolder()
                << "): name the file with --settings FILE\n";
      return exit_codes::kUsage;
    }
    const std::string folder = platform::utf8String(platform::utf8Path(path).parent_path());
    if (std::string reason; !platform::makeFolders(folder, reason)) {
      std::cerr << "nupureo: " << quote::path(folder) << ", the settings' folder, cannot be made: " << reason
                << "\n";
      return exit_codes::kOutputFailed;
    }
  }
  // Decided once, as it changes three later steps: what kind is taken to be there, how the output
  // check is made and which way the text is written.
  const bool stream = takesAStream(path);
  // What writing it whole would replace; a stream replaces nothing.
  const platform::FileKind kind = stream ? platform::FileKind::Missing : platform::fileKind(path);
  // A folder is refused before the --force question, since force could not replace it with a file.
  if (kind == platform::FileKind::Folder) {
    std::cerr << "nupureo: " << quote::path(path) << " is a folder: name a file with --settings FILE\n";
    return exit_codes::kUsage;
  }
  // Checked as every output is, before anything is touched.
  if (std::string reason = output_checks::cannotWrite(path, !stream, "settings file"); !reason.empty()) {
    std::cerr << "nupureo: " << reason << "\n";
    return exit_codes::kUsage;
  }
  // A stream was given the kind Missing above, so an existing pipe or device passes here without
  // --force. For the rest, whatever is at the path already is kept unless force is set.
  if (kind != platform::FileKind::Missing && !force) {
    std::cerr << "nupureo: " << quote::path(path)
              << " is there already and is kept: move it aside, or add --force to replace it with the "
                 "default settings\n";
    return exit_codes::kUsage;
  }
  // Stays empty on success in both branches, and is the one thing tested after them.
  std::string error;
  if (stream)
    error = writeToStream(path, defaultSettingsText());
  else if (!platform::writeWholeFile(path, defaultSettingsText(), error) && error.empty())
    error = quote::path(path) + ": the game was stopped while writing it";
  if (!error.empty()) {
    std::cerr << "nupureo: " << error << "; the settings were not written\n";
    return exit_codes::kOutputFailed;
  }
  // Said on standard error as well, so that with "-" this line does not end up inside the settings
  // text.
  std::cerr << "nupureo: the default settings written to "
            << (path == "-" ? std::string("standard output") : quote::path(path)) << "\n";
  return 0;
}
