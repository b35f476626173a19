#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/os/process.h"

namespace platform {

namespace {
bool g_closed[3] = {false, false, false};
}  // namespace

bool prepareStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    g_closed[fd] = true;
    if (::open("/dev/null", O_RDONLY) != fd) return false;
  }
  return true;
}

bool standardStreamWasClosed(int fd) {
  return fd >= 0 && fd <= 2 && g_closed[fd];
}

std::vector<std::string> commandLine(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

namespace {

// Signals whose default would end the program with nothing written out: a
// terminal closing (SIGHUP), Ctrl+C, kill's default, and the ones scripts
// send.
constexpr int kStopSignals[] = {SIGHUP, SIGINT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM};

void (*g_note)(int) = nullptr;
volatile std::sig_atomic_t g_request = 0;
// A byte is written here on a stop request, so that a wait that starts just
// after the signal came still sees it (the flag alone would be missed there).
int g_wake[2] = {-1, -1};

void noteStop(int signal) {
  const int saved = errno;
  g_request = signal;
  if (g_wake[1] >= 0) (void)!::write(g_wake[1], "", 1);
  if (g_note != nullptr) g_note(signal);
  errno = saved;
}

#if !defined(__EMSCRIPTEN__)
// After a stop request the lines still to be written get this long, in all,
// to reach a reader that is slow but there; one that takes nothing more is
// given up on.
constexpr int kStopGraceMs = 2000;

long long nowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
#endif

// Waits for `events` on fd (none when fd is -1) for at most `ms` (-1: no
// limit): true when they came (or poll failed, which the call itself will
// report); false on a timeout, or on a stop request unless `grace`. After a
// stop request with `grace`, waits within kStopGraceMs of the first such wait.
bool waitFor(int fd, short events, int ms, bool grace) {
#if defined(__EMSCRIPTEN__)
  // The page has no signals, and nothing of it waits.
  (void)fd, (void)events, (void)ms, (void)grace;
  return true;
#else
  static long long graceEnds = 0;
  for (;;) {
    int limit = ms;
    if (g_request != 0) {
      if (!grace) return false;
      if (graceEnds == 0) graceEnds = nowMs() + kStopGraceMs;
      const long long left = graceEnds - nowMs();
      if (left <= 0) return false;
      limit = ms < 0 ? static_cast<int>(left) : std::min(ms, static_cast<int>(left));
    }
    // The wake-up pipe only matters until the request came.
    pollfd fds[2] = {{fd, events, 0}, {g_request == 0 ? g_wake[0] : -1, POLLIN, 0}};
    const int ready = ::poll(fds, 2, limit);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return true;
    if (ready == 0) {
      if (g_request != 0 && grace) continue;  // the grace's end is looked at above
      return false;
    }
    if (fds[0].revents != 0) return true;
  }
#endif
}

}  // namespace

void onStopRequests(void (*note)(int)) {
  g_note = note;
  g_request = 0;
  if (g_wake[0] < 0 && ::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  // A request of an earlier run is forgotten.
  char old[64];
  while (g_wake[0] >= 0 && ::read(g_wake[0], old, sizeof old) > 0) {
  }
  struct sigaction action {};
  action.sa_handler = noteStop;
  sigemptyset(&action.sa_mask);
  for (const int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
  // No SA_RESTART: a read or write that waits on a pipe or a terminal
  // returns (EINTR, or the bytes done), and its caller looks at the request.
  action.sa_flags = 0;
  for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

int stopRequest() {
  return g_request;
}

bool waitToRead(int fd) {
  if (waitFor(fd, POLLIN, -1, false)) return true;
  errno = ECANCELED;
  return false;
}

bool waitToWrite(int fd) {
  if (waitFor(fd, POLLOUT, -1, true)) return true;
  errno = ECANCELED;
  return false;
}

bool calledOff(int error) {
  return error == ECANCELED && g_request != 0;
}

void runUntilStopped(const std::function<void()>& work) {
#if defined(__EMSCRIPTEN__)
  work();
#else
  const pid_t child = ::fork();
  if (child < 0) {
    work();  // no process to spare: the work as it is
    return;
  }
  if (child == 0) {
    // A group of its own, so that what it starts goes with it; and the
    // signals' usual meaning back.
    ::setpgid(0, 0);
    for (const int signal : kStopSignals) ::signal(signal, SIG_DFL);
    work();
    ::_exit(0);
  }
  ::setpgid(child, child);  // also here: the child may not have run yet
  constexpr int kLookMs = 20;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (!sleepUnlessStopped(kLookMs)) {
      ::kill(-child, SIGTERM);
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      return;
    }
  }
#endif
}

bool sleepUnlessStopped(int ms) {
  waitFor(-1, 0, ms, false);
  return g_request == 0;
}

}  // namespace platform
