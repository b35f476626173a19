#pragma once
// --export-splits: a level's personal best as a LiveSplit splits file.

#include <string>

// Writes the splits file of the level `level` names (a file or a share
// code; "" the original) to `path` ("-": standard output), whole; says
// where on standard error. The exit code.
int exportSplits(const std::string& path, const std::string& level);
