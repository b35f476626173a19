#pragma once
// A split timer's command server for tests: it listens on the loopback, a
// free port, takes one connection after another, and keeps every byte that
// comes, to be read back as it came. It can stop reading (a timer that
// hangs), or go away mid-run.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class FakeSplitServer {
 public:
  enum class Reading { Reads, NeverReads };
  explicit FakeSplitServer(Reading reading = Reading::Reads);
  ~FakeSplitServer();
  FakeSplitServer(const FakeSplitServer&) = delete;
  FakeSplitServer& operator=(const FakeSplitServer&) = delete;

  int port() const { return port_; }
  // Everything that came, on every connection, in order.
  std::string received() const;
  int connections() const;
  // Bytes that came and wait to be read (all of them, for one that never reads).
  std::size_t unread() const;
  // Waits until `ready` holds of what came and the connections taken
  // (checked as each piece arrives): false if it did not within a minute,
  // which only a game that never sent it takes.
  bool waitUntil(const std::function<bool(const std::string& received, int connections)>& ready) const;
  // Closes the connections and stops listening: the timer is gone once this returns.
  void die();

 private:
  void serve();

  int listener_ = -1;
  int port_ = 0;
  Reading reading_;
  int wake_[2] = {-1, -1};  // a pipe that ends serve()'s wait
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::string received_;
  std::vector<int> open_;  // connections taken, serve()'s
  int connections_ = 0;
  bool dead_ = false;  // asked to go
  bool gone_ = false;  // gone
  std::thread thread_;
};

// A port on the loopback where nothing listens, held so that nothing else
// takes it while the test runs: a connection to it is refused.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace testing_support
