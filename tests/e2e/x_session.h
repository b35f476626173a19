#pragma once
// A private X server (Xvfb) with a window manager (openbox), and the game
// running in it, for tests of the real window: what a person sees and does.

#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

// How a child process ended, or that it had not by the deadline.
struct ExitStatus {
  enum class How { Exited, Signalled, StillRunning };
  How how = How::StillRunning;
  int value = -1;  // the exit code, or the signal

  bool exitedWith(int code) const { return how == How::Exited && value == code; }
  std::string describe() const;
};

// Waits for a process to end. One still running at the deadline is killed, and
// reported as still running.
ExitStatus waitExit(int pid, double seconds);
// Whether a process has ended, and how, without reaping it.
bool hasEnded(int pid, ExitStatus* how = nullptr);

class XSession {
 public:
  // Starts Xvfb with a screen of this size on a free display and openbox on
  // it, and waits until both serve.
  explicit XSession(int width = 1024, int height = 768);
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool ok() const { return display_ != nullptr; }
  // Why the session could not be set up, and whether that is only because
  // Xvfb or openbox is not installed.
  const std::string& error() const { return error_; }
  bool programsMissing() const { return programsMissing_; }
  const std::string& name() const { return name_; }  // e.g. ":7"
  Display* display() const { return display_; }

  // Runs a command with DISPLAY set to this server; returns its exit status.
  int run(const std::string& command) const;
  // The same, returning what it printed.
  std::string output(const std::string& command) const;
  // Starts a program with DISPLAY set; returns its process id.
  int spawn(const std::vector<std::string>& argv, const std::string& folder,
            const std::string& logPath) const;

  // The viewable window of a process (by _NET_WM_PID) that the window manager
  // manages, 0 if none yet.
  Window windowOf(int pid) const;
  // Waits for it, waking on the X server's events; gives up early if the process ends.
  Window waitForWindow(int pid, double seconds) const;
  // The same for a managed window of a WM_CLASS (for programs that set no _NET_WM_PID).
  Window waitForClass(const std::string& windowClass, double seconds) const;
  // Asks the window manager to activate a window and waits until it has.
  bool activate(Window window, double seconds) const;
  Window activeWindow() const;
  std::string netWmName(Window window) const;
  // The window's pixels as 0xRRGGBB, row by row, of the area from (x, y).
  std::vector<std::uint32_t> capture(Window window, int width, int height, int x = 0, int y = 0) const;

  // What the server and the window manager look like, for a failure message:
  // every window of pid (managed or not), the managed ones, the active one,
  // and what Xvfb and openbox printed.
  std::string describe(int pid) const;

 private:
  std::vector<Window> managedWindows() const;
  // Sleeps until the server sends an event (any) or the time is up.
  void waitForEvent(int milliseconds) const;

  int xvfb_ = -1, wm_ = -1;
  std::string folder_;  // the logs of Xvfb and openbox
  std::string name_;
  std::string error_;
  bool programsMissing_ = false;
  Display* display_ = nullptr;
};

// The game's trace (--trace FILE) read as it grows: the game writes and
// flushes a line at the end of every pass in a window, so the trace says what
// the game has done, and when this process saw each pass. Follows the file
// from construction on, before it exists too.
class LiveTrace {
 public:
  using Clock = std::chrono::steady_clock;
  using Want = std::function<bool(const nlohmann::json& pass)>;

  explicit LiveTrace(std::string path);
  ~LiveTrace();
  LiveTrace(const LiveTrace&) = delete;
  LiveTrace& operator=(const LiveTrace&) = delete;

  // The passes written so far (the file is read up to its end now).
  long count();
  // Waits for the first pass from pass `from` on that `want` accepts, and
  // returns it; null if none came by the deadline. `want` sees the passes in order.
  nlohmann::json waitFor(const Want& want, double seconds, long from = 0);
  // Waits until there are at least `passes` passes.
  bool waitForCount(long passes, double seconds);
  // Waits until no pass has come for `quiet` seconds.
  bool waitForQuiet(double quiet, double seconds);
  // When passes from, from + 1, ... to - 1 were seen.
  std::vector<Clock::time_point> seen(long from, long to);
  // The last passes, each cut to `width` characters, for a failure message.
  std::string tail(int passes, std::size_t width);

 private:
  void follow();
  void readNew();  // with mutex_ held

  std::string path_;
  std::mutex mutex_;
  std::condition_variable grew_;
  std::vector<std::string> lines_;
  std::vector<Clock::time_point> seen_;
  std::string partial_;
  int file_ = -1;
  int changes_ = -1;  // inotify on the file's folder
  int stop_[2] = {-1, -1};
  std::thread follower_;
};

}  // namespace e2e
