#pragma once
// SIGINT and SIGTERM end the run between two passes, on whole lines.

namespace stop_signals {

// From now on SIGINT and SIGTERM only note that they came, and SIGPIPE is
// ignored, so that a write to a closed pipe fails (EPIPE) and is reported.
void catchThem();

// The signal that asked the run to stop, or 0.
int received();

}  // namespace stop_signals
