#pragma once
// Before the game starts: can every output the command line names be written,
// and is none of them an input of the run or another output? Nothing is
// created, opened for writing or changed.

#include <string>

#include "app/options.h"

namespace output_checks {

// Checks the trace, the record and the screenshots against each other, the
// replay script and the twelve images under imageRoot ("" for the working
// directory). Returns the reason to refuse (for exit code 2), or "".
std::string check(const Options& options, const std::string& imageRoot);

}  // namespace output_checks
