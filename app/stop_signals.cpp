#include "app/stop_signals.h"

#include <csignal>

namespace stop_signals {

namespace {

volatile std::sig_atomic_t g_received = 0;

void note(int signal) {
  g_received = signal;
}

}  // namespace

void catchThem() {
  g_received = 0;
  struct sigaction action {};
  action.sa_handler = note;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // writes and reads carry on; the loop looks between passes
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

int received() {
  return g_received;
}

}  // namespace stop_signals
