/*
 * Runs programs on a private Xvfb display under openbox, looks at and steers their windows through
 * Xlib, and follows a growing trace file. The session constructor starts the server, reads its
 * display number from a pipe, connects, then starts openbox and waits for its ready mark; an early
 * return leaves a reason in error_ and no open display. The window waits share one pattern: query
 * the server's state, test the deadline, sleep until an X event, query again. LiveTrace has its
 * own thread that reads lines into mutex-guarded lists and wakes the waiting callers through
 * grew_.
 */
#include "tests/e2e/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Set on the root window by openbox's start-up command (see XSession::XSession).
constexpr const char* kReadyAtom = "_NUPUREO_E2E_WM_READY";
// Generous: they only matter when something is wrong, and a busy machine is slow.
constexpr double kServerStartSeconds = 60;

// Windows come and go while they are looked at; a vanished one is just skipped.
int ignoreXErrors(Display*, XErrorEvent*) {
  // Xlib's default handler would end the whole test process. Returning lets the failing call
  // report failure to its caller, which then skips that window or returns an empty result.
  return 0;
}

void sleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Turns fractional seconds into the clock's whole ticks: 0.5 gives a deadline half a second from
// now. The monotonic clock keeps deadlines unaffected by changes to the system time.
Clock::time_point after(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

int msUntil(Clock::time_point deadline) {
  // Rounds down, so 1.9 ms left gives 1. A passed deadline gives 0, because poll takes a negative
  // timeout as "wait without end".
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  // An unset PATH is read as an empty list, so no program is found. Empty entries are skipped and
  // do not stand for the current folder.
  std::stringstream folders(path == nullptr ? "" : path);
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// Gives at most the last `limit` bytes, with an ellipsis in front when something was cut. A file
// that cannot be opened gives an empty text, so failure messages can be built before a log exists.
std::string tailOf(const std::string& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.size() > limit) text = "…" + text.substr(text.size() - limit);
  return text;
}

// Forks and runs argv with its output in logPath, or discarded when that is empty. Returns the
// child's pid at once, or -1 if the fork failed. A failed chdir or exec shows up only later, as
// exit code 127 from waitExit.
int spawnWith(const std::vector<std::string>& argv, const std::string& display, const std::string& folder,
              const std::string& logPath, int keepFd = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child leads a process group of its own, so that stop can signal it together with the
  // helpers it started.
  setpgid(0, 0);
  const int log = open(logPath.empty() ? "/dev/null" : logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int in = open("/dev/null", O_RDONLY);
  dup2(in, 0);
  dup2(log, 1);
  dup2(log, 2);
  // Keeps the test's own descriptors, such as its X connection and trace pipes, out of the child.
  // keepFd is spared for a program that is told a descriptor number on its command line.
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
  // A failed fork leaves -1, and kill(-1) would signal every process this user may signal; 0 would
  // signal the test's own group.
  if (pid <= 0) return;
  // The group signal finds nothing if the child has not yet reached its setpgid, so the pid is
  // signalled as well. waitExit then reaps it, with SIGKILL after five seconds.
  kill(-pid, SIGTERM);
  kill(pid, SIGTERM);
  waitExit(pid, 5);
}

// Reads a window property made of 32-bit items, up to 4096 of them. A missing property, another
// type, another format or a vanished window all give an empty vector, so callers check the size
// before using an item.
template <typename T>
std::vector<T> property(Display* display, Window window, Atom name, Atom type) {
  std::vector<T> values;
  Atom actualType;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, name, 0, 4096, False, type, &actualType, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    // Xlib hands 32-bit items over as longs.
    const auto* items = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < count && format == 32; ++i) values.push_back(static_cast<T>(items[i]));
    XFree(data);
  }
  return values;
}

std::string hex(unsigned long value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", value);
  return text;
}

}  // namespace

std::string ExitStatus::describe() const {
  switch (how) {
    case How::Exited:
      return "exited with code " + std::to_string(value);
    case How::Signalled:
      return std::string("was killed by signal ") + std::to_string(value) + " (" + strsignal(value) + ")";
    case How::StillRunning:
      break;
  }
  return "was still running at the deadline (then killed)";
}

// Polls every 5 ms instead of blocking, so that the deadline can be honoured. It reaps the child,
// so its pid must not be waited for or signalled afterwards; callers set their pid to -1.
ExitStatus waitExit(int pid, double seconds) {
  const auto deadline = after(seconds);
  int status = 0;
  for (;;) {
    const pid_t reaped = waitpid(pid, &status, WNOHANG);
    if (reaped == pid) break;
    if (reaped < 0 && errno != EINTR) return {ExitStatus::How::StillRunning, -1};
    if (Clock::now() > deadline) {
      // SIGKILL cannot be caught, so the blocking wait that follows ends soon and leaves no
      // zombie. The caller can drop the pid whether or not the deadline was met.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return {ExitStatus::How::StillRunning, -1};
    }
    sleepMs(5);
  }
  if (WIFEXITED(status)) return {ExitStatus::How::Exited, WEXITSTATUS(status)};
  return {ExitStatus::How::Signalled, WTERMSIG(status)};
}

// Looks at a child without reaping it: WNOWAIT leaves the exit status in place for a later
// waitExit. Once waitExit has collected it, waitid fails and this answers false.
bool hasEnded(int pid, ExitStatus* how) {
  // Zeroed beforehand because, with WNOHANG, a child that is still running also makes waitid
  // return 0; only si_pid staying 0 tells the two apart.
  siginfo_t info{};
  if (pid <= 0 || waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
      info.si_pid == 0)
    return false;
  // si_status holds the exit code after a normal exit and the signal number otherwise, which is
  // the meaning ExitStatus gives its value.
  if (how != nullptr)
    *how = {info.si_code == CLD_EXITED ? ExitStatus::How::Exited : ExitStatus::How::Signalled,
            info.si_status};
  return true;
}

XSession::XSession(int width, int height) {
  for (const char* program : {"Xvfb", "openbox", "xprop"})
    if (!onPath(program)) {
      // Kept apart from the other failures, so that a test can skip on a machine without these
      // programs but fail when an installed one does not work.
      programsMissing_ = true;
      error_ = std::string(program) + " is not installed";
      return;
    }
  std::string pattern = (fs::temp_directory_path() / "nupureo-x-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    error_ = "cannot make a temporary folder";
    return;
  }
  folder_ = pattern;

  // Xvfb picks a free display number and writes it to the pipe once it serves.
  int fds[2];
  // A plain pipe without close-on-exec: the writing end must survive the exec, since Xvfb is given
  // its number.
  if (pipe(fds) != 0) {
    error_ = "cannot make a pipe";
    return;
  }
  xvfb_ = spawnWith({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                     std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
                    "", "", folder_ + "/xvfb.log", fds[1]);
  // With the parent's copy closed, Xvfb's is the last writing end. If Xvfb dies, the read below
  // meets end of file at once and does not wait out the full 60 seconds.
  close(fds[1]);
  std::string number;
  const auto deadline = after(kServerStartSeconds);
  for (char c = 0; c != '\n';) {
    pollfd readable{fds[0], POLLIN, 0};
    // Stops on a timeout, an error or end of file. Normally the bytes "99\n" leave "99" in number,
    // which becomes the display name ":99".
    if (poll(&readable, 1, msUntil(deadline)) <= 0 || read(fds[0], &c, 1) != 1) break;
    if (c != '\n') number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    error_ = "Xvfb did not start: " + tailOf(folder_ + "/xvfb.log", 2000);
    return;
  }
  name_ = ":" + number;
  // The handler holds for the whole process, not just for this display.
  XSetErrorHandler(ignoreXErrors);
  display_ = XOpenDisplay(name_.c_str());
  if (display_ == nullptr) {
    error_ = "cannot connect to Xvfb on " + name_;
    return;
  }
  const Window root = DefaultRootWindow(display_);
  // Every wait below wakes on these: windows mapped, properties changed.
  XSelectInput(display_, root, SubstructureNotifyMask | PropertyChangeMask);

  // openbox announces itself on the root window early in its start-up, and then
  // manages the windows already there; doing so it reads ahead of its event loop
  // and keeps what it read in a queue of its own, which that loop does not look
  // at until the next event arrives. A window mapped in that moment then waits
  // for something else to happen on the server, which in a test may be never.
  // Its start-up command runs once that is over, just before the event loop.
  const Atom ready = XInternAtom(display_, kReadyAtom, False);
  // The command writes the text "yes" into the ready atom on the root window; the loop below looks
  // only for the property's presence.
  wm_ = spawnWith({"openbox", "--startup",
                   std::string("xprop -root -f ") + kReadyAtom + " 8s -set " + kReadyAtom + " yes"},
                  name_, "", folder_ + "/openbox.log");
  const auto wmDeadline = after(kServerStartSeconds);
  for (;;) {
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    XGetWindowProperty(display_, root, ready, 0, 1, False, AnyPropertyType, &type, &format, &count,
                       &remaining, &data);
    if (data != nullptr) XFree(data);
    // A type of None means the property does not exist yet. This return is the constructor's one
    // successful end, with error_ still empty.
    if (type != None) return;
    if (hasEnded(wm_) || Clock::now() > wmDeadline) break;
    // Setting the property raises an event on the root window, which ends the wait early. The 250
    // ms limit is for the case where openbox dies and no event comes.
    waitForEvent(250);
  }
  error_ = std::string("openbox ") + (hasEnded(wm_) ? "ended" : "did not finish starting") + " within " +
           std::to_string(static_cast<int>(kServerStartSeconds)) +
           " s: " + tailOf(folder_ + "/openbox.log", 2000);
  // Leaves display_ null, as after the other failures, which is what describe and the destructor
  // test for. The logs were read into error_ before this point.
  XCloseDisplay(display_);
  display_ = nullptr;
}

XSession::~XSession() {
  // The connection goes first: Xlib treats a server that vanishes under an open connection as
  // fatal and ends the process. The window manager follows, then the server it depends on.
  if (display_ != nullptr) XCloseDisplay(display_);
  stop(wm_);
  stop(xvfb_);
  if (!folder_.empty()) {
    // The error code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
}

// Blocks until the shell is done and returns the raw system status, so compare it with 0: on Linux
// an exit code of 1 arrives as 256. The display prefix and the redirection fit one simple command,
// not a chain joined by semicolons.
int XSession::run(const std::string& command) const {
  return std::system(("DISPLAY=" + name_ + " " + command + " >/dev/null 2>&1").c_str());
}

// Returns what the command wrote to standard output. A command that could not be run and one that
// printed nothing both give an empty string, and the exit status is dropped.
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

// The events' contents are thrown away; they only mean "look again", and callers then query the
// server afresh.
void XSession::waitForEvent(int milliseconds) const {
  bool any = false;
  for (XEvent event; XPending(display_) > 0; any = true) XNextEvent(display_, &event);
  // Events that were already queued may belong to a change the caller has not seen, so it returns
  // at once. Sleeping here could miss that change until the time ran out.
  if (any) return;
  pollfd readable{ConnectionNumber(display_), POLLIN, 0};
  poll(&readable, 1, milliseconds);
  for (XEvent event; XPending(display_) > 0;) XNextEvent(display_, &event);
}

std::vector<Window> XSession::managedWindows() const {
  return property<Window>(display_, DefaultRootWindow(display_),
                          XInternAtom(display_, "_NET_CLIENT_LIST", False), XA_WINDOW);
}

// A window counts only when openbox lists it, it carries exactly this pid and it is viewable. That
// leaves out windows being mapped or minimised, and programs that set no pid.
Window XSession::windowOf(int pid) const {
  const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
  for (const Window w : managedWindows()) {
    const auto owner = property<long>(display_, w, pidAtom, XA_CARDINAL);
    XWindowAttributes attributes;
    if (owner.size() == 1 && owner[0] == pid && XGetWindowAttributes(display_, w, &attributes) &&
        attributes.map_state == IsViewable)
      return w;
  }
  return 0;
}

Window XSession::waitForWindow(int pid, double seconds) const {
  const auto deadline = after(seconds);
  for (;;) {
    // Looks once before testing the deadline, so a window that is already there is found even with
    // zero seconds. The end of the process also stops the wait, with 0.
    if (const Window w = windowOf(pid)) return w;
    if (hasEnded(pid) || Clock::now() > deadline) return 0;
    waitForEvent(std::min(250, msUntil(deadline)));
  }
}

// For programs that set no pid. It compares both the instance and the class name, ignoring case,
// so "xmessage" also matches "Xmessage". It knows no process, so if the program dies it waits
// until the deadline.
Window XSession::waitForClass(const std::string& windowClass, double seconds) const {
  const auto deadline = after(seconds);
  for (;;) {
    for (const Window w : managedWindows()) {
      XClassHint hint{};
      if (XGetClassHint(display_, w, &hint) == 0) continue;
      const bool match = (hint.res_name != nullptr && strcasecmp(hint.res_name, windowClass.c_str()) == 0) ||
                         (hint.res_class != nullptr && strcasecmp(hint.res_class, windowClass.c_str()) == 0);
      if (hint.res_name != nullptr) XFree(hint.res_name);
      if (hint.res_class != nullptr) XFree(hint.res_class);
      XWindowAttributes attributes;
      if (match && XGetWindowAttributes(display_, w, &attributes) && attributes.map_state == IsViewable)
        return w;
    }
    if (Clock::now() > deadline) return 0;
    waitForEvent(std::min(250, msUntil(deadline)));
  }
}

Window XSession::activeWindow() const {
  const auto active = property<Window>(display_, DefaultRootWindow(display_),
                                       XInternAtom(display_, "_NET_ACTIVE_WINDOW", False), XA_WINDOW);
  return active.empty() ? 0 : active[0];
}

bool XSession::activate(Window window, double seconds) const {
  // What a pager (and xdotool) sends; openbox always grants it.
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
  request.xclient.format = 32;
  // Source indication 2 marks the request as coming from a pager, that is, as a direct wish of the
  // user.
  request.xclient.data.l[0] = 2;
  request.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &request);
  XFlush(display_);
  const auto deadline = after(seconds);
  for (;;) {
    // Sending the event proves nothing, so success is read from the property in which the window
    // manager names the active window.
    if (activeWindow() == window) return true;
    if (Clock::now() > deadline) return false;
    waitForEvent(std::min(250, msUntil(deadline)));
  }
}

// The title's bytes as UTF-8, up to 4096 of them, since the length is asked for in units of four.
// Empty when the window has no such property.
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

// Returns width times height pixels, row by row from the top, as 0xRRGGBB. The result is empty
// when the server refuses, for example because the window is gone or the rectangle reaches outside
// it, so check the size before indexing.
std::vector<std::uint32_t> XSession::capture(Window window, int width, int height, int x, int y) const {
  std::vector<std::uint32_t> pixels;
  XImage* image = XGetImage(display_, window, x, y, width, height, AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    if (image->bits_per_pixel == 32) {  // the usual TrueColor layout: read the rows directly
      // Rows are stepped by bytes_per_line because they may be padded. The mask drops the fourth
      // byte, which carries no colour.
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

// Text for failure messages. Each part is queried anew, so a window may vanish between two of them
// and is then shown as "gone".
std::string XSession::describe(int pid) const {
  std::ostringstream out;
  if (display_ == nullptr) return "no X session: " + error_ + "\n";
  const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
  const std::vector<Window> managed = managedWindows();
  auto mapState = [&](Window w) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, w, &attributes)) return "gone";
    return attributes.map_state == IsViewable   ? "viewable"
           : attributes.map_state == IsUnmapped ? "unmapped"
                                                : "unviewable";
  };
  // Every window of the process, wherever it is in the tree.
  out << "X server " << name_ << ", windows of process " << pid << ":";
  int found = 0;
  // Walks the whole window tree with a stack, starting at the root. Unlike windowOf, this also
  // finds windows that are unmapped or that openbox does not manage, which is often why a wait
  // failed.
  std::vector<Window> pending = {DefaultRootWindow(display_)};
  while (!pending.empty()) {
    const Window w = pending.back();
    pending.pop_back();
    const auto owner = property<long>(display_, w, pidAtom, XA_CARDINAL);
    if (owner.size() == 1 && owner[0] == pid) {
      const bool isManaged = std::find(managed.begin(), managed.end(), w) != managed.end();
      out << " " << hex(w) << " (" << mapState(w) << (isManaged ? ", managed" : ", NOT managed") << ")";
      ++found;
    }
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, w, &root, &parent, &children, &count)) {
      for (unsigned int i = 0; i < count; ++i) pending.push_back(children[i]);
      if (children != nullptr) XFree(children);
    }
  }
  if (found == 0) out << " none";
  out << "\nmanaged by openbox:";
  for (const Window w : managed) {
    const auto owner = property<long>(display_, w, pidAtom, XA_CARDINAL);
    // A window without a pid property is shown with pid -1.
    out << " " << hex(w) << " \"" << netWmName(w) << "\" pid " << (owner.empty() ? -1 : owner[0]) << " "
        << mapState(w) << ";";
  }
  if (managed.empty()) out << " none";
  out << "\nactive window: " << hex(activeWindow()) << "\n";
  out << "openbox " << (hasEnded(wm_) ? "has ended" : "runs") << "; its output:\n"
      << tailOf(folder_ + "/openbox.log", 2000) << "\nXvfb " << (hasEnded(xvfb_) ? "has ended" : "runs")
      << "; its output:\n"
      << tailOf(folder_ + "/xvfb.log", 2000) << "\n";
  return out.str();
}

LiveTrace::LiveTrace(std::string path) : path_(std::move(path)) {
  // Non-blocking, so that the follower can empty the queue and stop when nothing is left.
  changes_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // Watches the folder, not the file: the tests create the trace object before the game starts,
  // when there is no file to watch yet.
  if (changes_ >= 0)
    inotify_add_watch(changes_, fs::path(path_).parent_path().c_str(),
                      IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE);
  if (pipe2(stop_, O_CLOEXEC) != 0) throw std::runtime_error("LiveTrace: no pipe to stop the follower by");
  // Started last, because the thread uses both the pipe and the watch from its first round.
  follower_ = std::thread([this] { follow(); });
}

LiveTrace::~LiveTrace() {
  const char bye = 0;
  if (write(stop_[1], &bye, 1) != 1) std::perror("LiveTrace: cannot stop the follower");
  // The thread must be finished before the descriptors are closed, as it polls and reads them.
  follower_.join();
  for (const int fd : {file_, changes_, stop_[0], stop_[1]})
    if (fd >= 0) close(fd);
}

void LiveTrace::follow() {
  for (;;) {
    {
      // The lock covers only the reading. It is released before the notification and the sleep, so
      // callers can get at the lines while the thread waits.
      std::lock_guard<std::mutex> lock(mutex_);
      readNew();
    }
    grew_.notify_all();
    // Wakes when the folder changes; without inotify, looks every few milliseconds.
    pollfd wake[2] = {{stop_[0], POLLIN, 0}, {changes_, POLLIN, 0}};
    // Even with inotify the sleep ends after 200 ms, so the file is read again although no event
    // came.
    poll(wake, changes_ >= 0 ? 2 : 1, changes_ >= 0 ? 200 : 5);
    if (wake[0].revents != 0) return;
    char events[4096];
    // Empties the event queue; otherwise the next poll would return at once for old events and the
    // loop would spin.
    while (changes_ >= 0 && read(changes_, events, sizeof events) > 0) {
    }
  }
}

// Takes in what was added since the last read. The caller must hold mutex_, as the follower, count
// and tail all share this file position and these lists.
void LiveTrace::readNew() {
  if (file_ < 0) file_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (file_ < 0) return;
  char buffer[65536];
  ssize_t n;
  while ((n = read(file_, buffer, sizeof buffer)) > 0) {
    // The time is when the bytes were read, not when they were written; lines that arrive in one
    // read share it.
    const auto now = Clock::now();
    partial_.append(buffer, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t end; (end = partial_.find('\n', start)) != std::string::npos; start = end + 1) {
      lines_.push_back(partial_.substr(start, end - start));
      seen_.push_back(now);
    }
    // Keeps an unfinished line for the next read: after "a\nb\nc", lines_ gains "a" and "b" and
    // partial_ holds "c".
    partial_.erase(0, start);
  }
}

// Reads the file itself, so the number is up to date and does not lag behind the follower.
long LiveTrace::count() {
  std::lock_guard<std::mutex> lock(mutex_);
  readNew();
  return static_cast<long>(lines_.size());
}

// Returns the first pass at index `from` or later that `want` accepts, or a null value at the
// deadline. `want` runs with mutex_ held, so it must not call this object's methods, which would
// deadlock.
nlohmann::json LiveTrace::waitFor(const Want& want, double seconds, long from) {
  const auto deadline = after(seconds);
  std::unique_lock<std::mutex> lock(mutex_);
  for (long next = std::max(from, 0L);;) {
    for (; next < static_cast<long>(lines_.size()); ++next) {
      // Parsing without exceptions: a line that is not valid JSON is marked as discarded and
      // passed over.
      nlohmann::json pass = nlohmann::json::parse(lines_[next], nullptr, false);
      if (!pass.is_discarded() && want(pass)) return pass;
    }
    if (Clock::now() >= deadline) return nullptr;
    // Gives up the lock while it sleeps, so that the follower can add lines. `next` keeps its
    // place, so no line is tested twice.
    grew_.wait_until(lock, deadline);
  }
}

bool LiveTrace::waitForCount(long passes, double seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return grew_.wait_until(lock, after(seconds), [&] { return static_cast<long>(lines_.size()) >= passes; });
}

bool LiveTrace::waitForQuiet(double quiet, double seconds) {
  const auto deadline = after(seconds);
  const auto stillness = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(quiet));
  std::unique_lock<std::mutex> lock(mutex_);
  const auto waitingSince = Clock::now();
  for (;;) {
    const auto last = seen_.empty() ? waitingSince : std::max(seen_.back(), waitingSince);
    if (Clock::now() - last >= stillness) return true;
    if (Clock::now() > deadline) return false;
    grew_.wait_until(lock, std::min(deadline, last + stillness));
  }
}

// The times of passes from <= i < to, with `to` cut to what has been read: of 10 passes, 4 to 20
// gives six times. An empty or negative range gives none.
std::vector<LiveTrace::Clock::time_point> LiveTrace::seen(long from, long to) {
  std::lock_guard<std::mutex> lock(mutex_);
  to = std::min(to, static_cast<long>(seen_.size()));
  if (from < 0 || from >= to) return {};
  return {seen_.begin() + from, seen_.begin() + to};
}

std::string LiveTrace::tail(int passes, std::size_t width) {
  std::lock_guard<std::mutex> lock(mutex_);
  readNew();
  std::string text = std::to_string(lines_.size()) + " passes";
  if (!partial_.empty()) text += " and an unfinished line";
  text += "\n";
  // The sizes are compared before subtracting, because the unsigned difference would wrap round
  // when there are fewer lines than asked for.
  for (std::size_t i = lines_.size() > static_cast<std::size_t>(passes) ? lines_.size() - passes : 0;
       i < lines_.size(); ++i)
    text += (lines_[i].size() > width ? lines_[i].substr(0, width) + "…" : lines_[i]) + "\n";
  return text;
}

}  // namespace e2e
