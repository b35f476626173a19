#pragma once
// Before the game starts: can every output the command line names be written,
// and is none of them an input of the run or another output? Nothing is
// created, opened for writing or changed.

#include <string>

#include "app/command_line/options.h"

namespace output_checks {

// Checks the trace, the record and the screenshots against each other, the
// replay script and the twelve images under imageRoot ("" for the working
// directory). Returns the reason to refuse (for exit code 2), or "".
std::string check(const Options& options, const std::string& imageRoot);

// The reason `path` cannot take `what` ("output", "settings file"), or "": an
// existing file must be writable and something that takes output (a file, a
// named pipe, a device); a new one needs a folder that takes new files. A
// file written whole (`replaced`: beside it, then renamed into place) needs
// that folder in any case. "-" is standard output, always fine here.
std::string cannotWrite(const std::string& path, bool replaced, const std::string& what = "output");

}  // namespace output_checks
