/*
 * Turns the command line into an Options and decides whether the program goes on or leaves at
 * once. parseOptions declares the options on a CLI11 parser, bound to fields of Options or, where
 * a value needs more reading, to the strings of OptionText, and lets the parser fill them. Checks
 * then run in a fixed order: empty names, values and combinations, the clip, the screenshots. A
 * check answers -1 to go on, or writes its message to standard error and returns an exit code. The
 * order matters, as later checks read fields that earlier ones have set. The text that --help
 * prints below the options is put together here as well.
 */
#include "app/command_line/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

#include "app/command_line/help_format.h"
#include "app/command_line/help_keys.h"
#include "app/outputs/clip_encoder.h"
#include "app/run/version.h"
#include "platform/pure/exit_codes.h"
#include "platform/pure/quote.h"

namespace {

// "N:FILE.png" -> (N, FILE.png)
bool parseScreenshot(const std::string& text, std::pair<long, std::string>& shot) {
  // The first colon parts the two, so a file name may hold colons of its own: "12:C:/a.png" gives
  // pass 12 and "C:/a.png". An empty half on either side is refused.
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  long pass = 0;
  const char* end = text.data() + colon;
  // from_chars takes no leading space or plus sign and reports a number too large for a long. It
  // stops quietly at the first character that is no digit, so ptr must have reached the colon:
  // "12x:a.png" stops at the x and is refused. It does read a minus sign, hence the test for a
  // negative pass.
  auto [ptr, ec] = std::from_chars(text.data(), end, pass);
  if (ec != std::errc() || ptr != end || pass < 0) return false;
  shot = {pass, text.substr(colon + 1)};
  return true;
}

// "1".."8" or "auto" (0).
bool parseScale(const std::string& text, int& scale) {
  // 0 stands for auto and comes from this word alone: a typed "0" fails the range test below.
  // readClip relies on that to recognise auto.
  if (text == "auto") {
    scale = 0;
    return true;
  }
  // The number is written straight into scale before its range is tested, so after "9" the
  // function returns false with scale already 9. A caller must not use scale after a false;
  // checkValues leaves with a usage error.
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), scale);
  return ec == std::errc() && ptr == text.data() + text.size() && scale >= 1 && scale <= 8;
}

// "en" or "ja", the names --lang and NUPUREO_LANG take.
bool parseLanguage(std::string_view text, texts::Language& language) {
  // The match is exact, so "EN" or "en_GB" is refused. A refused text leaves language as it was,
  // and checkValues counts on this to keep the default when NUPUREO_LANG holds an unknown value.
  if (text != "en" && text != "ja") return false;
  language = text == "en" ? texts::Language::English : texts::Language::Japanese;
  return true;
}

// Builds the part of --help that follows the options. declareOptions calls it on each start, not
// only for --help, so it should stay cheap and free of side effects.
std::string helpFooter() {
#if defined(__EMSCRIPTEN__)
  // The page never shows --help (its address's parameters are its options,
  // and the page lists the keys itself): its download goes without the text.
  return {};
#else
  using help_format::item;
  // The exit statuses are read from the table in exit_codes, so a status added there appears in
  // the help without a change here.
  std::string exitStatus;
  for (const exit_codes::Meaning& meaning : exit_codes::kMeanings)
    exitStatus += item(meaning.code, meaning.text, 9);
  using help_format::paragraph;
  return help_keys::lists() + "\nSettings file:\n" +
         paragraph(
             "A window's run reads the player's settings from $XDG_CONFIG_HOME/nupureo/settings.toml "
             "(~/.config/nupureo/settings.toml; %APPDATA%\\nupureo\\settings.toml on Windows), or the "
             "file that --settings names: the keys, the controller's buttons, the right stick's cursor, "
             "the window's scale, fullscreen and the language, and a split timer's server. nupureo "
             "--write-settings writes the "
             "default file, every entry explained. The command line wins over the file, NUPUREO_LANG "
             "over its language. A bad entry is said with its line and column and keeps its default; "
             "the game never rewrites the file.",
             2) +
         "\nData folder:\n" +
         paragraph(
             "The personal bests and the best run, which --timer shows and --ghost races, are kept in "
             "$XDG_DATA_HOME/nupureo (~/.local/share/nupureo; %APPDATA%\\nupureo on Windows), made when "
             "first needed: bests.json (the bests), best-run.txt (the best run's input script, which "
             "--replay plays), history.json (every run that ended, with its date, the attempts and the "
             "stage practice's bests), bests.lock (held while a game reads or writes them) and, set "
             "aside, any damaged one as NAME.bad; a level of one's own keeps its own in levels/DIGEST. "
             "Removing the game or its package leaves the folder: to forget the bests, remove it.",
             2) +
         "\nExamples:\n" + item("nupureo", "play") +
         item("nupureo --scale 2", "play in a window twice the size, 1280x960") +
         item("nupureo --lang en", "play with the title and the help lines in English") +
         item("nupureo --practice --stage 3",
              "practise stage 3, timed by itself against its best, with the practice keys") +
         item("nupureo --comparisons", "play with the splits against the personal best and the sum of best") +
         item("nupureo --export-splits nupureo.lss", "write the personal best as a LiveSplit splits file") +
         item("nupureo --split-server",
              "play with LiveSplit's server on this machine told each run's start, splits and game time") +
         item("nupureo --write-settings",
              "write the settings file with its defaults, to choose other keys and buttons there") +
         item("nupureo --clip run.txt run.webp",
              "render the input script run.txt to an animated WebP that any browser plays") +
         item("nupureo --headless --replay run.txt --trace trace.jsonl --trace-draws",
              "play the input script run.txt without a window and write the game's state and drawing "
              "after every pass to trace.jsonl") +
         "\nEnvironment:\n" +
         item("NUPUREO_LANG",
              "en or ja: the language when --lang is not given; any other value is ignored with a "
              "warning, and the game speaks Japanese") +
         item("XDG_CONFIG_HOME", "where the settings file is looked for (else ~/.config; see above)") +
         item("XDG_DATA_HOME", "where the data folder is (else ~/.local/share; see above)") +
         "\nInput scripts:\n" +
         paragraph(
             "One line per run of equal passes: '<passes> <keys> <mouse-x> <mouse-y> <buttons>', e.g. "
             "'60 d+space 320 240 1'. Keys are - for none or names joined by + from enter, esc, "
             "space, w, a, d, q; buttons 0 to 7 (1 left, 2 right, 4 middle); # starts a comment.",
             2) +
         "\nExit status:\n" + exitStatus + "\n" +
         paragraph(
             "The whole story: README.md (installed in /usr/share/doc/nupureo) and the manual page, "
             "man 6 nupureo.");
#endif
}

// --help and --version: the answer is the program's output, so a failure to
// write it (a full disk, a closed standard output) is a failure, as GNU
// programs have it, with the status of an output that could not be written.
int answered(const CLI::App& app, const CLI::ParseError& e) {
  errno = 0;  // the failed write's reason is left here
  // exit() prints the help or the version and hands back the parser's exit code, which is 0 here
  // because parseOptions calls this function for no other case.
  const int code = app.exit(e);
  std::cout.flush();
  // The text passes through two layers, so both are asked: the state of std::cout, then the C
  // stream under it, whose buffer fflush pushes out and whose ferror remembers an earlier failure.
  // Without the flushes a full disk could go unnoticed until after the status was chosen.
  if (std::cout && std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
  // errno may still be 0 although a stream reports failure; EIO then stands in, so that the
  // message does not give "Success" as the reason.
  const int error = errno != 0 ? errno : EIO;
  std::cerr << "nupureo: cannot write the answer to standard output: " << std::strerror(error) << "\n";
  return exit_codes::kOutputFailed;
}

// Compares the last four characters without regard to case, so "shot.PNG" passes.
bool endsInPng(const std::string& path) {
  // A shorter name must leave here: size() - 4 is unsigned and would wrap round to a huge offset,
  // at which substr throws.
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  // tolower is undefined for negative values other than EOF, and the bytes of a UTF-8 name can be
  // negative where char is signed, hence the cast to unsigned char first.
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".png";
}

// What some options give as text, read into the options once it is checked.
struct OptionText {
  // The parser keeps references to these strings, so the struct has to live until parse() has
  // returned. Each entry of shots is still the whole "N:FILE.png"; readScreenshots splits it.
  std::vector<std::string> shots;
  std::vector<std::string> clip;  // RECORDING OUT
  std::string scale, lang, splitServer;
};

// What --help says of --clip, the same in every build (the Windows one makes
// no clips, and says so when asked for one).
constexpr const char* kClipHelp =
    "render the input script RECORDING without a window to OUT, a looping animated WebP (.webp) or GIF "
    "(.gif) as its name ends (not in the Windows build, which has neither library); each pass's picture as "
    "--screenshot saves it, 60 a second of game time (a GIF's 50), a still one shown longer; the same "
    "recording and options give the same bytes; with --level, --lang, --scale N, --from, --to, --with-timer, "
    "--with-input";

// Every option, with its --help line, in the order --help lists them.
void declareOptions(CLI::App& app, Options& options, OptionText& text) {
  app.description(
      "Play ヌプレオ (nupureo), a small 2D platform game of red and green blocks.\n\n"
      "With no option the game opens its 640x480 window and plays with the keyboard and mouse. "
      "The options replay, record and trace runs, and set the window's size and the language.");
  app.formatter(std::make_shared<help_format::GnuFormatter>());
  // add_option and add_flag bind a field by reference, and an option that is not given leaves its
  // field alone. That is how the defaults written in Options survive the parse.
  app.add_option("--level", options.level,
                 "play the level in FILE, a level's file, or in CODE, a level's share code, instead of the "
                 "original level; see docs/levels.md")
      ->type_name("FILE|CODE");
  app.add_option("--replay", options.replay,
                 "take each pass's input from this input script instead of the keyboard and mouse; the run "
                 "ends when the script does")
      ->type_name("FILE");
  // get_option looks up an option that is already declared and throws for an unknown name, so an
  // option has to stand below those it names in needs() or excludes(). Moving a declaration up or
  // down can therefore break start-up as well as change the help's order. excludes() works in both
  // directions, needs() only in the one written.
  app.add_option(
         "--verify", options.verify,
         "replay this recording without a window and say whether it clears the level (--level, else the "
         "original) cleanly: to its goal, with no practice tool; exit 0 only then, 5 if not")
      ->type_name("FILE")
      ->excludes(app.get_option("--replay"));
  app.add_option(
         "--share-code", options.shareCode,
         "print the level in FILE (or a share code) as its share code, one line of URL-safe text that "
         "--level takes and the page's address carries after #level=, and exit")
      ->type_name("FILE");
  app.add_option(
         "--export-splits", options.exportSplits,
         "write the personal best (--level's, else the original level's) as a LiveSplit splits file: its "
         "three "
         "stages with the best's splits and the best segments in game time, and the attempts; a template to "
         "open in LiveSplit; and exit")
      ->type_name("FILE.lss")
      ->excludes(app.get_option("--replay"))
      ->excludes(app.get_option("--verify"));
  app.add_option("--import", options.importData,
                 "take the personal bests and best runs in FILE (made by --export or the page's \"save my "
                 "data\") into the data folder, each level's only where they are better, and exit")
      ->type_name("FILE");
  app.add_option(
         "--export", options.exportData,
         "write the data folder's personal bests and best runs to FILE, one file that --import and the "
         "page's \"load data\" take, and exit")
      ->type_name("FILE")
      ->excludes(app.get_option("--import"));
  app.add_option("--record", options.record, "write every pass's input to this file as an input script")
      ->type_name("FILE");
  app.add_flag("--headless", options.headless, "run without a window (needs --replay); nothing is paced")
      ->needs(app.get_option("--replay"));
  app.add_option("--edit", options.edit,
                 "open the level editor on FILE, a level's file (made when saved, started from the original "
                 "level, when there is none); its keys are listed below and in docs/levels.md (not with "
                 "--headless)")
      ->type_name("FILE")
      ->excludes(app.get_option("--headless"))
      ->excludes(app.get_option("--replay"));
  app.add_option("--trace", options.trace,
                 "write the game's state as one JSON object per pass to this file (- for standard output)")
      ->type_name("FILE");
  app.add_flag("--trace-draws", options.traceDraws,
               "add each pass's drawing calls to the trace (needs --trace)")
      ->needs(app.get_option("--trace"));
  // Taken as plain text because CLI11 knows nothing of the N:FILE form. take_all keeps the
  // repeated values in the order given.
  app.add_option("--screenshot", text.shots,
                 "save the picture as it stands at the end of pass N (counted from 0) as FILE.png; may be "
                 "repeated")
      ->type_name("N:FILE.png")
      ->take_all();
  // Exactly two values are taken, and a single one is refused by the parser. readClip may
  // therefore read entries 0 and 1 once it knows that the option was given.
  CLI::Option* clipOption = app.add_option("--clip", text.clip, kClipHelp)
                                ->type_name("RECORDING OUT")
                                ->expected(2)
                                ->allow_extra_args(false);
  app.add_option("--from", options.clipFrom,
                 "with --clip: the clip starts at pass N (0, the first, by default)")
      ->type_name("N")
      ->needs(clipOption);
  app.add_option("--to", options.clipTo,
                 "with --clip: the clip ends with pass N (the recording's last by default)")
      ->type_name("N")
      ->needs(clipOption);
  // Writes the same field as --timer. After the parse, options.timer alone no longer tells which
  // flag was used, so readClip asks the parser by name instead. --with-input and --show-input
  // share a field in the same way.
  app.add_flag("--with-timer", options.timer,
               "with --clip: draw the speedrun timer over the game as --timer does, without personal bests")
      ->needs(clipOption);
  app.add_flag(
         "--with-input", options.showInput,
         "with --clip: draw the keys, buttons, cursor and pass number over the game as --show-input does")
      ->needs(clipOption);
  // Read as text since it takes a number or a word; checkValues turns it into options.scale.
  app.add_option("--scale", text.scale,
                 "open the window N times 640x480 (N from 1 to 8), or auto: the largest that fits the "
                 "desktop; the picture is scaled in whole steps, crisp (not with --headless); with --clip, "
                 "the clip's size (1 to 8)")
      ->type_name("N|auto")
      ->excludes(app.get_option("--headless"));
  app.add_flag("--fullscreen", options.fullscreen,
               "start in fullscreen; F11 or Alt+Enter switches back and forth (not with --headless)")
      ->excludes(app.get_option("--headless"));
  app.add_option("--lang", text.lang,
                 "the language of the title screen and the help lines: ja, the original Japanese (the "
                 "default), or en, English; see NUPUREO_LANG below")
      ->type_name("en|ja");
  app.add_flag(
         "--practice", options.practice,
         "practice mode: save states, rewind, pause and step, slow motion, stage select and the timer, on "
         "the keys listed below; a run any of them shaped, a pause included, is never a personal best (not "
         "with --headless)")
      ->excludes(app.get_option("--headless"));
  // Bound to an int, so the parser itself refuses "two"; the range 1 to 3 is left to checkValues.
  // The same split holds for --rewind-pause and its 0 to 5000.
  app.add_option(
         "--stage", options.stage,
         "with --practice: stage practice: start at stage N (1 to 3), reached as play reaches it, and "
         "time that stage by itself against its own best (kept beside the bests); G and T time the "
         "stage they go to; no run is a personal best")
      ->type_name("N")
      ->needs(app.get_option("--practice"));
  app.add_option(
         "--rewind-pause", options.rewindPauseMs,
         "with --practice: after a rewind the picture stands MS milliseconds before play goes on (0 to "
         "5000; 500 by default)")
      ->type_name("MS")
      ->needs(app.get_option("--practice"));
  app.add_flag("--timer", options.timer,
               "show a speedrun timer (m:ss.cc and passes) with a split at each stage and the personal bests "
               "beside them, which are kept in the data folder (on with --practice; not with --headless)")
      ->excludes(app.get_option("--headless"));
  app.add_flag("--show-input", options.showInput,
               "show the keys and buttons held, the cursor's place and the pass number (not with --headless)")
      ->excludes(app.get_option("--headless"));
  app.add_flag("--ghost", options.ghost,
               "race your personal best: its run drawn faintly beside you (not with --headless)")
      ->excludes(app.get_option("--headless"));
  // No needs() ties this to --timer: checkValues switches the timer on whenever --comparisons is
  // given.
  app.add_flag(
         "--comparisons", options.comparisons,
         "show the timer as runners read it: beside each stage's split the difference from the personal "
         "best's and from the sum of the best segments, gold for a stage faster than its best segment, "
         "the sum of best, the best possible time and the attempt count (with --timer; not with "
         "--headless)")
      ->excludes(app.get_option("--headless"));
  // Zero or one value is accepted, so "--split-server" alone is valid and leaves the text empty.
  // Only the parser's count then tells it apart from an option not given, which is why checkValues
  // asks for the count.
  app.add_option("--split-server", text.splitServer,
                 "tell a split timer each run as it goes, without waiting for it: LiveSplit's server at "
                 "ADDRESS, [HOST:]PORT, on this machine unless a HOST is given (port " +
                     std::to_string(platform::ServerAddress::kLiveSplitPort) +
                     " without an ADDRESS): the start, a split as each stage begins and at the goal, the "
                     "game time to the pass, a reset on Escape and before the next run; also while a "
                     "recording plays")
      ->type_name("ADDRESS")
      ->expected(0, 1);
  app.add_option(
         "--settings", options.settings,
         "read the settings (keys, controller buttons, the stick cursor, the window's scale, fullscreen "
         "and language) from FILE instead of the usual settings.toml; see Settings file below (not "
         "with --headless)")
      ->type_name("FILE")
      ->excludes(app.get_option("--headless"));
  app.add_flag("--write-settings", options.writeSettings,
               "write the default settings file, every entry explained, where the game reads it (or to "
               "--settings FILE) and exit; an existing file is kept")
      ->excludes(app.get_option("--headless"));
  app.add_flag("--force", options.force, "with --write-settings: replace an existing settings file")
      ->needs(app.get_option("--write-settings"));
  app.add_flag("-v,--verbose", options.verbose,
               "say at start-up which renderer draws, what paces it, the window's size, where the images "
               "are and which settings file was read");
  // Last, as GNU programs list them.
  app.set_help_flag("-h,--help", "show this help and exit");
  app.set_version_flag("--version",
                       std::string("nupureo ") + build::kVersion +
                           "\nCopyright (c) 2026 the nupureo authors.\n"
                           "License: MIT <https://opensource.org/licenses/MIT>.",
                       "show the version and the licence and exit");
  app.footer(helpFooter());
}

// A file name given empty is refused, rather than taken for standard output or nothing.
int refuseEmptyNames(const CLI::App& app, const Options& options) {
  // Elsewhere in Options an empty string means that the option was not given, so "--record ''"
  // would otherwise be dropped without a word. This has to run before checkValues, which tests
  // such fields with empty(). The names of --clip are checked in readClip.
  for (const auto& [name, value] :
       {std::pair{"--level", &options.level}, std::pair{"--replay", &options.replay},
        std::pair{"--verify", &options.verify}, std::pair{"--share-code", &options.shareCode},
        std::pair{"--export-splits", &options.exportSplits}, std::pair{"--import", &options.importData},
        std::pair{"--export", &options.exportData}, std::pair{"--edit", &options.edit},
        std::pair{"--record", &options.record}, std::pair{"--trace", &options.trace}}) {
    if (app.count(name) > 0 && value->empty()) {
      std::cerr << "nupureo: " << name << " needs a file name, not an empty one\n";
      return exit_codes::kUsage;
    }
  }
  if (app.count("--settings") > 0 && options.settings.empty()) {
    std::cerr << "nupureo: --settings needs a file name, not an empty one\n";
    return exit_codes::kUsage;
  }
  return -1;
}

// The values that need more than CLI11's types: their range, their words.
int checkValues(const CLI::App& app, Options& options, const OptionText& text, const char* languageVariable) {
  // The flag records that --scale was typed, even with the default value: "--scale 1" and no
  // --scale both end with scale 1, but only the first overrides the settings file.
  options.scaleGiven = app.count("--scale") > 0;
  // At this point nothing but the --fullscreen flag can have set the field, so its value also says
  // whether it was given.
  options.fullscreenGiven = options.fullscreen;
  if (app.count("--scale") > 0 && !parseScale(text.scale, options.scale)) {
    std::cerr << "nupureo: --scale takes a whole number from 1 to 8 or auto, not "
              << quote::quoted(text.scale) << "\n";
    return exit_codes::kUsage;
  }
  // Tested whether or not --stage was given; the default of 1 passes, and so does the default of
  // 500 for the pause below.
  if (options.stage < 1 || options.stage > 3) {
    std::cerr << "nupureo: --stage takes 1, 2 or 3, not " << options.stage << "\n";
    return exit_codes::kUsage;
  }
  if (options.rewindPauseMs < 0 || options.rewindPauseMs > 5000) {
    std::cerr << "nupureo: --rewind-pause takes milliseconds from 0 to 5000, not " << options.rewindPauseMs
              << "\n";
    return exit_codes::kUsage;
  }
  options.splitServerGiven = app.count("--split-server") > 0;
  if (options.splitServerGiven) {
    platform::ServerAddress address;
    // An empty text skips the parsing and keeps the address as ServerAddress constructs it. A text
    // that does not parse ends the run before options.splitServer is set, so that field holds an
    // address only when one was accepted.
    if (!text.splitServer.empty() && !platform::parseServerAddress(text.splitServer, address)) {
      std::cerr << "nupureo: --split-server takes " << platform::serverAddressForm() << ", not "
                << quote::quoted(text.splitServer) << "\n";
      return exit_codes::kUsage;
    }
    options.splitServer = address;
  }
  // Has to come after options.splitServer is filled above, since that field is part of the test.
  // --headless and --replay are absent here because the parser already refuses them together with
  // --edit.
  if (!options.edit.empty() && (options.overlays() || !options.record.empty() || !options.trace.empty() ||
                                !options.level.empty() || options.splitServer)) {
    std::cerr
        << "nupureo: --edit opens the editor on its own file: not with --practice, --timer, --show-input, "
           "--ghost, --comparisons, --record, --trace, --level or --split-server (test-play is in the "
           "editor: F5)\n";
    return exit_codes::kUsage;
  }
  // --replay needs no mention, as the declaration of --verify excludes it. overlays() is asked
  // while options.timer still holds only what was typed, before the line further down that derives
  // it.
  if (!options.verify.empty() && (options.overlays() || !options.record.empty())) {
    std::cerr << "nupureo: --verify replays without a window and writes no recording: not with --practice, "
                 "--timer, --show-input, --ghost, --comparisons or --record\n";
    return exit_codes::kUsage;
  }
  // The timer comes with the practice mode and with the comparisons.
  options.timer = options.timer || options.practice || options.comparisons;
  // The stage number cannot tell this, because 1 is also the default: "--practice --stage 1" times
  // stage 1 by itself, while "--practice" starts at the same stage with stageAlone false.
  options.stageAlone = app.count("--stage") > 0;
  // The command line, then the environment, then the settings file: a
  // variable set to what the game cannot follow still says Japanese.
  options.languageGiven =
      app.count("--lang") > 0 || (languageVariable != nullptr && *languageVariable != '\0');
  // With --lang given the variable is not looked at, so a bad NUPUREO_LANG then brings no warning.
  // Otherwise the else branch's own condition does the reading: a known value is stored there and
  // the body is skipped. An empty variable counts as unset and leaves the language to the settings
  // file, whereas "fr" warns, keeps the default and still counts as given.
  if (app.count("--lang") > 0) {
    if (!parseLanguage(text.lang, options.language)) {
      std::cerr << "nupureo: --lang takes en (English) or ja (Japanese), not " << quote::quoted(text.lang)
                << "\n";
      return exit_codes::kUsage;
    }
  } else if (languageVariable != nullptr && *languageVariable != '\0' &&
             !parseLanguage(languageVariable, options.language)) {
    // A setting in the environment is not worth refusing to play for.
    std::cerr << "nupureo: NUPUREO_LANG is " << quote::quoted(languageVariable)
              << ", not a language of the game (en or ja); playing in Japanese\n";
  }
  return -1;
}

// Splits and checks the --screenshot texts, appending them to options.screenshots in the order
// typed, duplicates included. A bad entry stops the loop with the earlier ones already stored,
// which does no harm because the caller then leaves.
int readScreenshots(const OptionText& text, Options& options) {
  for (const std::string& shotText : text.shots) {
    std::pair<long, std::string> shot;
    if (!parseScreenshot(shotText, shot)) {
      std::cerr << "nupureo: --screenshot takes N:FILE.png with N a pass number from 0, not "
                << quote::quoted(shotText) << "\n";
      return exit_codes::kUsage;
    }
    if (!endsInPng(shot.second)) {
      std::cerr << "nupureo: --screenshot " << quote::quoted(shotText)
                << ": a screenshot is a PNG file; its name must end in .png\n";
      return exit_codes::kUsage;
    }
    options.screenshots.push_back(shot);
  }
  return -1;
}

// --clip's values, and what it is not given with.
int readClip(const CLI::App& app, const OptionText& text, Options& options) {
  // Without --clip there is nothing to check: --from, --to, --with-timer and --with-input all need
  // it, so the parser has already refused them on their own.
  if (app.count("--clip") == 0) return -1;
  options.clipRecording = text.clip.at(0);
  options.clip = text.clip.at(1);
  if (options.clipRecording.empty() || options.clip.empty()) {
    std::cerr << "nupureo: --clip needs a recording and a file to write, not an empty name\n";
    return exit_codes::kUsage;
  }
  // Asks the parser for the names rather than looking at the fields, since --with-timer and
  // --with-input set the same fields as --timer and --show-input and are welcome here. checkValues
  // may also have changed options.timer by now. The first name found is the one the message gives.
  for (const char* other :
       {"--replay", "--verify", "--edit", "--headless", "--record", "--practice", "--timer", "--show-input",
        "--ghost", "--fullscreen", "--settings", "--write-settings", "--share-code"}) {
    if (app.count(other) == 0) continue;
    std::cerr << "nupureo: --clip renders its recording without a window: not with " << other
              << " (--with-timer and --with-input draw the timer and the inputs in the clip)\n";
    return exit_codes::kUsage;
  }
  // The format follows from the output's name alone, and a name that gives none is refused before
  // the build's libraries are asked about.
  const std::optional<clip::Format> format = clip::formatOf(options.clip);
  if (!format) {
    std::cerr << "nupureo: --clip " << quote::path(options.clip)
              << ": a clip is an animated WebP or a GIF; its name must end in .webp or .gif\n";
    return exit_codes::kUsage;
  }
  // A format can be known and still be absent from this build. The message then lists the formats
  // the build does make, or points elsewhere when there are none.
  if (!clip::built(*format)) {
    const std::string formats = clip::builtFormats();
    std::cerr << "nupureo: --clip " << quote::path(options.clip) << ": this build of nupureo makes no "
              << clip::nameOf(*format) << " clip"
              << (formats.empty()
                      ? " nor any other (the Windows build has no WebP or GIF library): make it with "
                        "the Linux game or in the page\n"
                      : "; it makes " + formats + "\n");
    return exit_codes::kUsage;
  }
  // clipTo is -1 by default, meaning the recording's last pass, so a negative value is an error
  // only if --to was typed. The smaller of the two is always a negative one here: "--from -3"
  // alone compares -3 with the default -1 and names -3.
  if (options.clipFrom < 0 || (app.count("--to") > 0 && options.clipTo < 0)) {
    std::cerr << "nupureo: --from and --to take pass numbers from 0, not "
              << std::min(options.clipFrom, options.clipTo) << "\n";
    return exit_codes::kUsage;
  }
  // Both ends belong to the clip, so "--from 10 --to 10" is a clip of one pass and passes, while
  // "--from 5 --to 4" is refused. An end left at -1 skips the test; how long the recording is
  // plays no part here.
  if (options.clipTo >= 0 && options.clipTo < options.clipFrom) {
    std::cerr << "nupureo: --from " << options.clipFrom << " is after --to " << options.clipTo
              << ": the clip would hold no pass\n";
    return exit_codes::kUsage;
  }
  // auto fits a window to the desktop, and a clip has no window. This reads what checkValues made
  // of --scale, so readClip has to run after it.
  if (options.scaleGiven && options.scale == 0) {
    std::cerr << "nupureo: --scale with --clip takes a whole number from 1 to 8, not auto\n";
    return exit_codes::kUsage;
  }
  return -1;
}

}  // namespace

int parseOptions(int argc, char** argv, Options& options, const char* languageVariable) {
  CLI::App app{"", "nupureo"};
  OptionText text;
  // app holds references into options and text from here on, so both must stay in place until the
  // parse is over.
  declareOptions(app, options, text);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version are answered before the parser gets to complain
    // about what it did not know; that is still a bad command line.
    const std::vector<std::string> unknown = app.remaining();
    // CLI11 reports --help and --version as exceptions with exit code 0. They are answered only if
    // no unknown argument was left over: "nupureo --help --bogus" is treated as a usage error and
    // prints no help.
    if (e.get_exit_code() == 0 && unknown.empty()) return answered(app, e);
    // what() points into the exception, and the ExtrasError made here is gone at the end of the
    // statement, so the message has to be copied into a string rather than kept as a pointer.
    const std::string what = e.get_exit_code() == 0 ? CLI::ExtrasError(unknown).what() : e.what();
    // The message may hold the offending argument: escaped and cut short.
    std::cerr << "nupureo: " << quote::shortened(what, 200) << "\nRun with --help for more information.\n";
    return exit_codes::kUsage;
  }
  // One message at most: the first step that refuses ends it.
  if (const int code = refuseEmptyNames(app, options); code >= 0) return code;
  // -1 is the sign to go on, as the exit codes are not negative; a test for non-zero would take it
  // for a refusal.
  if (const int code = checkValues(app, options, text, languageVariable); code >= 0) return code;
  if (const int code = readClip(app, text, options); code >= 0) return code;
  // The last step's answer is the function's own: -1 if the screenshots are in order, else the
  // usage status.
  return readScreenshots(text, options);
}
