#pragma once
// A private X server (Xvfb) with a window manager (openbox), and the game
// running in it, for tests of the real window: what a person sees and does.

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

class XSession {
 public:
  XSession();  // starts Xvfb on a free display and openbox on it
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool ok() const { return display_ != nullptr; }
  const std::string& name() const { return name_; }  // e.g. ":7"
  Display* display() const { return display_; }

  // Runs a command with DISPLAY set to this server; returns its exit status.
  int run(const std::string& command) const;
  // The same, returning what it printed.
  std::string output(const std::string& command) const;
  // Starts a program with DISPLAY set; returns its process id.
  int spawn(const std::vector<std::string>& argv, const std::string& folder,
            const std::string& logPath) const;

  // The mapped top-level window of a process (by _NET_WM_PID), 0 if none yet.
  Window windowOf(int pid) const;
  Window waitForWindow(int pid, double seconds) const;
  std::string netWmName(Window window) const;
  // The window's pixels as 0xRRGGBB, row by row, of the area from (x, y).
  std::vector<std::uint32_t> capture(Window window, int width, int height, int x = 0, int y = 0) const;

 private:
  int xvfb_ = -1, wm_ = -1;
  std::string name_;
  Display* display_ = nullptr;
};

// Waits for a process; the exit code, or -1 if it did not exit in time (it is then killed).
int waitExit(int pid, double seconds);

}  // namespace e2e
