#pragma once

#include "app/options.h"

// Runs the game as the options say; returns the exit code.
int run(const Options& options);
