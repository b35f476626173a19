/*
 * A signal handler notes the latest stop signal, and received() lets the run poll it.
 */
#include "app/run/stop_signals.h"

#include <csignal>

#include "platform/os/process.h"

namespace stop_signals {

namespace {

// volatile sig_atomic_t is a type a handler may write.
volatile std::sig_atomic_t g_received = 0;

void note(int signal) {
  g_received = signal;
}

}  // namespace

void catchThem() {
  g_received = 0;
  platform::onStopRequests(note);
}

int received() {
  return g_received;
}

}  // namespace stop_signals
