// The game in a web page: the desktop program's run, its passes driven by the
// browser's frames instead of a loop that waits.
//
// The page (page.js) turns its address's parameters into the desktop
// program's options, plus one of its own for tests: --unpaced runs a replay
// as fast as the browser allows, many passes a frame, instead of 60 a second.

#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line/options.h"
#include "app/run/run.h"
#include "platform/pure/exit_codes.h"
#include "platform/pure/pass_gate.h"
#include "platform/web/web_page.h"

namespace web = platform::web_page;

namespace {

// Unpaced, a frame runs passes for about this long, so that the page still
// repaints and answers meanwhile.
constexpr double kUnpacedFrameMs = 12;

std::optional<Run> session;
platform::PassGate gate;
bool unpaced = false;

void end(int code) {
  web::stopFrames();
  web::ended(code);
}

// One pass; false once the run is over.
bool step() {
  const long before = session->passes();
  const bool more = session->step();
  // Each pass shows the picture of the one before as it starts.
  if (before > 0) web::shown(before - 1);
  if (!more) end(session->finish());
  return more;
}

void frame() {
  try {
    const double start = web::now();
    if (unpaced) {
      while (step() && web::now() - start < kUnpacedFrameMs) {
      }
    } else if (gate.passDue(start, web::active())) {
      step();
    }
  } catch (const std::exception& e) {
    std::cerr << "nupureo: unexpected failure: " << e.what() << "\n";
    end(exit_codes::kUnexpected);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--unpaced") == 0)
      unpaced = true;
    else
      args.push_back(argv[i]);
  }
  try {
    Options options;
    if (const int code = parseOptions(static_cast<int>(args.size()), args.data(), options); code >= 0) {
      web::ended(code);
      return code;
    }
    session.emplace(options);
    session->host().setInPage(true);
    web::prepare();
    if (const int code = session->start(); code >= 0) {
      web::ended(code);
      return code;
    }
    web::takeKeys(options.practice);
    web::runFrames(frame);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "nupureo: unexpected failure: " << e.what() << "\n";
    web::ended(exit_codes::kUnexpected);
    return exit_codes::kUnexpected;
  }
}
