/*
 * Turns the command line into options, hands them to the run and returns its exit code. An
 * exception that gets this far becomes one line on standard error and one fixed exit code. The
 * terminate handler goes in first, to cover all that main does after it.
 */
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/command_line/options.h"
#include "app/run/run.h"
#include "platform/os/process.h"
#include "platform/pure/exit_codes.h"
#include "platform/pure/quote.h"

namespace {

int unexpectedFailure(const char* what) {
  const std::string line = "nupureo: unexpected failure: " + quote::printable(what) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return exit_codes::kUnexpected;
}

// An exception that escapes anyway (thrown in a destructor, from a noexcept
// function) ends the program the same way, without a core dump.
[[noreturn]] void onTerminate() {
  // Null when the program is terminated with no exception in flight; the general message below
  // then serves.
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      std::_Exit(unexpectedFailure(e.what()));
    } catch (...) {
    }
  }
  std::_Exit(unexpectedFailure("the program was terminated"));
}

}  // namespace

int main(int argc, char** argv) {
  std::set_terminate(onTerminate);
  if (!platform::prepareStandardStreams()) return exit_codes::kUsage;
  try {
    std::vector<std::string> arguments = platform::commandLine(argc, argv);
    // These point into the strings of `arguments`, which must neither move nor change while they
    // are parsed. The closing null, as in argv, is not counted in the size passed on.
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    Options options;
    if (const int code = parseOptions(static_cast<int>(arguments.size()), pointers.data(), options,
                                      std::getenv("NUPUREO_LANG"));
        code >= 0)
      return code;
    return run(options);
  } catch (const std::exception& e) {
    return unexpectedFailure(e.what());
  } catch (...) {
    return unexpectedFailure("an exception of an unknown type");
  }
}
