#include <fcntl.h>
#include <io.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/os/process.h"

namespace platform {

namespace {

bool streamOpen(int fd) {
  const intptr_t handle = ::_get_osfhandle(fd);
  return handle != -1 && handle != -2 && handle != 0;
}

// Puts `file` (opened by name) in place of standard stream `fd`: the C
// stream first (in a windowed program it starts out closed), then the
// descriptor, which output files such as "--trace -" write to directly,
// then what Windows itself hands on to child processes.
bool replaceStream(int fd, const char* file, const char* mode, DWORD which) {
  std::FILE* stream = fd == 0 ? stdin : fd == 1 ? stdout : stderr;
  if (std::freopen(file, mode, stream) == nullptr) return false;
  const int opened = ::_fileno(stream);
  if (opened != fd && ::_dup2(opened, fd) != 0) return false;
  ::SetStdHandle(which, reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
  return true;
}

UINT g_consoleOutputCodePage = 0;
bool g_closed[3] = {false, false, false};

void restoreConsoleCodePage() {
  if (g_consoleOutputCodePage != 0) ::SetConsoleOutputCP(g_consoleOutputCodePage);
}

void (*g_note)(int) = nullptr;
volatile std::sig_atomic_t g_request = 0;
HANDLE g_mainThread = nullptr;
DWORD g_mainThreadId = 0;
// As on other systems: the lines still to be written get this long to reach
// a reader that is slow but there.
constexpr DWORD kStopGraceMs = 2000;

void forward(int signal) {
  std::signal(signal, forward);  // the C runtime resets the handler on each delivery
  g_request = signal;
  if (g_note != nullptr) g_note(signal);
  // Ctrl+C comes on a thread of its own: a read or write that the game
  // still waits in after a moment (a pipe nobody reads) is called off, and fails.
  if (g_mainThread != nullptr && ::GetCurrentThreadId() != g_mainThreadId) {
    ::Sleep(kStopGraceMs);
    ::CancelSynchronousIo(g_mainThread);
  }
}

}  // namespace

bool prepareStandardStreams() {
  // A windowed program gets no console of its own (none pops up when it is
  // started from Explorer); started from a console, it writes to that one,
  // unless its output was redirected.
  const bool attached = (!streamOpen(1) || !streamOpen(2)) && ::AttachConsole(ATTACH_PARENT_PROCESS);
  if (attached) {
    // Messages and file names are UTF-8.
    g_consoleOutputCodePage = ::GetConsoleOutputCP();
    ::SetConsoleOutputCP(CP_UTF8);
    std::atexit(restoreConsoleCodePage);
  }
  const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int fd = 0; fd <= 2; ++fd) {
    if (streamOpen(fd)) continue;
    g_closed[fd] = !attached || fd == 0;
    if (attached && fd > 0 && replaceStream(fd, "CONOUT$", "w", which[fd])) continue;
    // Read-only: writes to it fail, and are reported, as on other systems.
    if (!replaceStream(fd, "NUL", "r", which[fd])) return false;
  }
  return ::_setmode(1, _O_BINARY) != -1 || !streamOpen(1);
}

bool standardStreamWasClosed(int fd) {
  return fd >= 0 && fd <= 2 && g_closed[fd];
}

std::vector<std::string> commandLine(int argc, char** argv) {
  // The narrow argv is in the ANSI code page (unless the manifest's UTF-8
  // is honoured): the wide command line is the one to trust.
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) {
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string text(bytes > 0 ? static_cast<std::size_t>(bytes) : 1, '\0');
    if (bytes > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), bytes, nullptr, nullptr);
    text.pop_back();  // the terminating NUL
    arguments.push_back(std::move(text));
  }
  ::LocalFree(wide);
  return arguments;
}

void onStopRequests(void (*note)(int)) {
  // No SIGPIPE here: a write to a closed pipe fails with EPIPE already.
  g_note = note;
  g_request = 0;
  g_mainThreadId = ::GetCurrentThreadId();
  if (g_mainThread == nullptr)
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &g_mainThread, 0,
                      FALSE, DUPLICATE_SAME_ACCESS);
  std::signal(SIGINT, forward);
  std::signal(SIGTERM, forward);
  std::signal(SIGBREAK, forward);
}

int stopRequest() {
  return g_request;
}

// Windows' waits are called off by forward() instead.
bool waitToRead(int) {
  if (g_request == 0) return true;
  errno = ECANCELED;
  return false;
}

bool waitToWrite(int) {
  return true;
}

// CancelSynchronousIo's failure reaches the C runtime's errno as whatever it maps
// ERROR_OPERATION_ABORTED to.
bool calledOff(int) {
  return g_request != 0;
}

void runUntilStopped(const std::function<void()>& work) {
  // The thread is left to the end of the program when a stop request comes.
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread([work, done] {
    work();
    *done = true;
  }).detach();
  while (!*done && sleepUnlessStopped(20)) {
  }
}

bool sleepUnlessStopped(int ms) {
  for (int slept = 0; slept < ms && g_request == 0; slept += 10) ::Sleep(10);
  return g_request == 0;
}

}  // namespace platform
