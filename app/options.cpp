/*
 * Describes the options to CLI11, lets it parse, then checks what it cannot judge: empty file
 * names, the scale, the language and the screenshots. Those last three arrive as plain text and
 * are converted by small helpers that return false on bad input, leaving the message to the
 * caller. The first error on the command line ends the parsing with one message and code 2, and
 * `options` may then be partly filled.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <charconv>
#include <iostream>
#include <string_view>

#include "app/quote.h"

namespace {

// "N:FILE.png" -> (N, FILE.png)
bool parseScreenshot(const std::string& text, std::pair<long, std::string>& shot) {
  const std::size_t colon = text.find(':');
  // The first colon divides the text, so a file name may hold more of them. Both sides must be
  // non-empty: ":a.png" and "12:" are refused.
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  long pass = 0;
  const char* end = text.data() + colon;
  auto [ptr, ec] = std::from_chars(text.data(), end, pass);
  // The number must fill all the text before the colon: "12:a.png" gives pass 12, while
  // "12x:a.png" stops at the x and is refused. from_chars accepts a minus sign, hence the test for
  // a negative pass; a number too large for a long sets `ec`.
  if (ec != std::errc() || ptr != end || pass < 0) return false;
  shot = {pass, text.substr(colon + 1)};
  return true;
}

// "1".."8" or "auto" (0).
bool parseScale(const std::string& text, int& scale) {
  if (text == "auto") {
    scale = 0;
    return true;
  }
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), scale);
  // The whole text must be the number, so "2x" is refused. "0" is refused too, which leaves 0 to
  // mean auto alone. A number out of range, such as 9, has already been stored in `scale` when
  // this returns false, so the caller must not go on with it.
  return ec == std::errc() && ptr == text.data() + text.size() && scale >= 1 && scale <= 8;
}

// "en" or "ja", the names --lang and NUPUREO_LANG take.
bool parseLanguage(std::string_view text, texts::Language& language) {
  // Returns before `language` is touched: the caller counts on this to keep the default when the
  // environment variable holds an unknown name.
  if (text != "en" && text != "ja") return false;
  language = text == "en" ? texts::Language::English : texts::Language::Japanese;
  return true;
}

bool endsInPng(const std::string& path) {
  // Without this the subtraction below would wrap around on a shorter name and substr would throw.
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  // tolower is undefined for negative values other than EOF, which a plain char of a non-ASCII
  // name can be; hence the cast. Only this copy of the ending is lowered, so "A.PNG" passes and
  // keeps its case.
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".png";
}

}  // namespace

int parseOptions(int argc, char** argv, Options& options, const char* languageVariable) {
  CLI::App app{
      "ヌプレオ (nupureo): a 2D platform game. Use the green blocks as footholds and travel from red block "
      "to "
      "red block.\nControls: A/D walk, W or Space jump, left click drops a green block, Q clears them, "
      "Escape "
      "returns to the title, Enter starts. F11 or Alt+Enter toggles fullscreen; F12 saves a "
      "screenshot.\nWith "
      "no option the game opens its 640x480 window and reads the keyboard and mouse.",
      "nupureo"};
  app.set_version_flag("--version", std::string("nupureo ") + NUPUREO_VERSION);
  std::vector<std::string> shots;
  app.add_option("--replay", options.replay,
                 "Take each pass's input from this input script instead of the "
                 "keyboard and mouse; the run ends when the script does")
      ->type_name("FILE");
  app.add_option("--record", options.record, "Write every pass's input to this file as an input script")
      ->type_name("FILE");
  // get_option throws for a name not yet added, so --replay has to be declared before this option,
  // as --trace before --trace-draws and --headless before --scale.
  app.add_flag("--headless", options.headless, "Run without a window (needs --replay); nothing is paced")
      ->needs(app.get_option("--replay"));
  app.add_option("--trace", options.trace,
                 "Write the game state as one JSON object per pass to this file "
                 "(- for standard output)")
      ->type_name("FILE");
  app.add_flag("--trace-draws", options.traceDraws, "Add each pass's drawing calls to the trace")
      ->needs(app.get_option("--trace"));
  app.add_option("--screenshot", shots,
                 "N:FILE.png: save the picture as it stands at the end of pass N "
                 "(0-based); may be repeated")
      ->type_name("N:FILE.png")
      ->take_all();
  // Taken as text because it may be "auto"; it is converted after the parse.
  std::string scale;
  app.add_option("--scale", scale,
                 "Open the window N times 640x480 (N from 1 to 8), or auto: the largest that fits the "
                 "desktop. The picture is scaled in whole steps, crisp")
      ->type_name("N|auto")
      ->excludes(app.get_option("--headless"));
  app.add_flag("--fullscreen", options.fullscreen,
               "Start in fullscreen (F11 or Alt+Enter switches back and forth)")
      ->excludes(app.get_option("--headless"));
  std::string lang;
  app.add_option("--lang", lang,
                 "The language of the title screen and the help lines: ja, the original Japanese (the "
                 "default), or en, English. Without --lang the variable NUPUREO_LANG is used (en or ja); "
                 "any other value there is ignored with a warning and the game speaks Japanese")
      ->type_name("en|ja");
  app.add_flag("-v,--verbose", options.verbose,
               "Say at start-up which renderer draws, what paces it, the window's size and where the "
               "images are");
  app.footer(
      "Exit codes: 0 the window was closed or the replay ended; 1 the game could not start (missing image, "
      "no font, no display); 2 bad command line, input script, or an output that cannot be written, is an "
      "input or another output, or is being written by another nupureo; 3 an output could not be written "
      "(disk full, closed pipe) or a screenshot's pass was never reached; 4 the display went away during the "
      "game; 70 an unexpected failure (such as running out of memory); 128+N stopped by signal N (130 "
      "SIGINT, 143 SIGTERM), on whole lines.\nInput scripts: one line per run of equal "
      "passes, "
      "'<passes> <keys> <mouse-x> <mouse-y> <buttons>', e.g. '60 d+space 320 240 1'; keys are - or names "
      "joined by + from enter, esc, space, w, a, d, q. See README.md.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help and --version as exceptions too, with exit code 0; app.exit prints
    // their text and returns that code.
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    // CLI11's message may hold the offending argument: escaped and cut short.
    std::cerr << "nupureo: " << quote::shortened(e.what(), 200)
              << "\nRun with --help for more information.\n";
    return 2;
  }
  for (const auto& [name, value] :
       {std::pair{"--replay", &options.replay}, std::pair{"--record", &options.record},
        std::pair{"--trace", &options.trace}}) {
    // An empty string also stands for an option that was not given, so the count tells the two
    // apart: an empty name would otherwise pass as no option at all.
    if (app.count(name) > 0 && value->empty()) {
      std::cerr << "nupureo: " << name << " needs a file name, not an empty one\n";
      return 2;
    }
  }
  if (app.count("--scale") > 0 && !parseScale(scale, options.scale)) {
    std::cerr << "nupureo: --scale takes a whole number from 1 to 8 or auto, not " << quote::quoted(scale)
              << "\n";
    return 2;
  }
  // The option wins outright: when it is given, the variable is not even looked at, so a bad value
  // there brings no warning. An empty variable counts as unset.
  if (app.count("--lang") > 0) {
    if (!parseLanguage(lang, options.language)) {
      std::cerr << "nupureo: --lang takes en (English) or ja (Japanese), not " << quote::quoted(lang) << "\n";
      return 2;
    }
  } else if (languageVariable != nullptr && *languageVariable != '\0' &&
             !parseLanguage(languageVariable, options.language)) {
    // A setting in the environment is not worth refusing to play for.
    std::cerr << "nupureo: NUPUREO_LANG is " << quote::quoted(languageVariable)
              << ", not a language of the game (en or ja); playing in Japanese\n";
  }
  // Each text is split first and its ending checked after, so the message can name the part that
  // is wrong. The shots are kept in the order given, and a pass or file named twice is not refused
  // here.
  for (const std::string& text : shots) {
    std::pair<long, std::string> shot;
    if (!parseScreenshot(text, shot)) {
      std::cerr << "nupureo: --screenshot takes N:FILE.png with N a pass number from 0, not "
                << quote::quoted(text) << "\n";
      return 2;
    }
    if (!endsInPng(shot.second)) {
      std::cerr << "nupureo: --screenshot " << quote::quoted(text)
                << ": a screenshot is a PNG file; its name must end in .png\n";
      return 2;
    }
    options.screenshots.push_back(shot);
  }
  // Not 0, which is already the exit code after --help: the caller leaves on any code from 0 up.
  return -1;
}
