/*
 * Fills closed standard descriptors, copies the arguments unchanged and sets the signal
 * dispositions with sigaction.
 */
#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "platform/os/process.h"

namespace platform {

bool prepareStandardStreams() {
  // open returns the lowest free descriptor, so going upward from 0 gives a closed stream its own
  // number back; any other result means failure.
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) == -1 && ::open("/dev/null", O_RDONLY) != fd) return false;
  return true;
}

std::vector<std::string> commandLine(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void onStopRequests(void (*note)(int)) {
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

}  // namespace platform
