#include "tests/e2e/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Windows come and go while the tree is walked; a vanished one is just skipped.
int ignoreXErrors(Display*, XErrorEvent*) {
  return 0;
}

void sleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int spawnWith(const std::vector<std::string>& argv, const std::string& display, const std::string& folder,
              const std::string& logPath, int keepFd = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setpgid(0, 0);
  const int log = open(logPath.empty() ? "/dev/null" : logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int in = open("/dev/null", O_RDONLY);
  dup2(in, 0);
  dup2(log, 1);
  dup2(log, 2);
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != keepFd) close(fd);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

void stop(int pid) {
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  kill(pid, SIGTERM);
  if (waitExit(pid, 3) == -1) kill(pid, SIGKILL);
}

}  // namespace

int waitExit(int pid, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    sleepMs(5);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

XSession::XSession() {
  // Xvfb picks a free display number and writes it to the pipe.
  int fds[2];
  if (pipe(fds) != 0) return;
  xvfb_ = spawnWith(
      {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, "",
      "", "", fds[1]);
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return;
  name_ = ":" + number;
  XSetErrorHandler(ignoreXErrors);
  display_ = XOpenDisplay(name_.c_str());
  if (display_ == nullptr) return;

  wm_ = spawnWith({"openbox"}, name_, "", "");
  // The window manager is up once it announces itself on the root window.
  const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
  for (int i = 0; i < 500; ++i) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW, &type, &format,
                       &count, &after, &data);
    if (data != nullptr) XFree(data);
    if (count == 1) return;
    sleepMs(10);
  }
  XCloseDisplay(display_);
  display_ = nullptr;
}

XSession::~XSession() {
  if (display_ != nullptr) XCloseDisplay(display_);
  stop(wm_);
  stop(xvfb_);
}

int XSession::run(const std::string& command) const {
  return std::system(("DISPLAY=" + name_ + " " + command + " >/dev/null 2>&1").c_str());
}

std::string XSession::output(const std::string& command) const {
  std::string out;
  FILE* pipe = popen(("DISPLAY=" + name_ + " " + command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

int XSession::spawn(const std::vector<std::string>& argv, const std::string& folder,
                    const std::string& logPath) const {
  return spawnWith(argv, name_, folder, logPath);
}

Window XSession::windowOf(int pid) const {
  const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  std::vector<Window> pending = {DefaultRootWindow(display_)};
  while (!pending.empty()) {
    const Window w = pending.back();
    pending.pop_back();
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr) {
      const long owner = *reinterpret_cast<long*>(data);
      XFree(data);
      XWindowAttributes attributes;
      if (owner == pid && XGetWindowAttributes(display_, w, &attributes) &&
          attributes.map_state == IsViewable)
        return w;
    }
    if (XQueryTree(display_, w, &root, &parent, &children, &count)) {
      for (unsigned int i = 0; i < count; ++i) pending.push_back(children[i]);
      if (children != nullptr) XFree(children);
    }
  }
  return 0;
}

Window XSession::waitForWindow(int pid, double seconds) const {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < deadline) {
    if (const Window w = windowOf(pid)) return w;
    sleepMs(5);
  }
  return 0;
}

std::string XSession::netWmName(Window window) const {
  const Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  std::string result;
  if (XGetWindowProperty(display_, window, name, 0, 1024, False, utf8, &type, &format, &items, &after,
                         &data) == Success &&
      data != nullptr) {
    result.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
  }
  return result;
}

std::vector<std::uint32_t> XSession::capture(Window window, int width, int height, int x, int y) const {
  std::vector<std::uint32_t> pixels;
  XImage* image = XGetImage(display_, window, x, y, width, height, AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    if (image->bits_per_pixel == 32) {  // the usual TrueColor layout: read the rows directly
      const auto* line = reinterpret_cast<const std::uint32_t*>(image->data + row * image->bytes_per_line);
      for (int col = 0; col < width; ++col) pixels.push_back(line[col] & 0xFFFFFF);
    } else {
      for (int col = 0; col < width; ++col)
        pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, col, row)) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return pixels;
}

}  // namespace e2e
