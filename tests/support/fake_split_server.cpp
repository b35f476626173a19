/*
 * Runs a loopback TCP server on its own thread and lets a test look at what reached it. serve()
 * waits in poll, takes connections and appends their bytes to received_; the mutex guards what it
 * shares with the test's calls, and changed_ wakes those that wait. die() sets dead_, wakes the
 * thread through the pipe and waits for gone_, and the destructor does this before it joins.
 */
#include "tests/support/fake_split_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace testing_support {

namespace {

// A TCP socket bound to 127.0.0.1 and a port the system picks; its port in `port`.
int boundSocket(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The port in address is still zero, which lets bind choose a free one; getsockname then writes
  // the chosen port back into address.
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    return -1;
  port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

FakeSplitServer::FakeSplitServer(Reading reading) : reading_(reading) {
  listener_ = boundSocket(port_);
  // One that never reads keeps little of what comes, as a timer that hangs soon does.
  const int room = 4096;
  // Set before listen so that accepted connections inherit the small buffer.
  if (reading == Reading::NeverReads && listener_ >= 0)
    setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
  if (listener_ >= 0) listen(listener_, 4);
  if (pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
  thread_ = std::thread([this] { serve(); });
}

FakeSplitServer::~FakeSplitServer() {
  die();
  thread_.join();
  for (const int fd : wake_)
    if (fd >= 0) close(fd);
}

void FakeSplitServer::serve() {
  std::vector<int>& open = open_;
  char buffer[65536];
  for (;;) {
    // Rebuilt on each turn with fixed places: the pipe at 0, the listener at 1, connections from 2
    // on.
    std::vector<pollfd> watched = {{wake_[0], POLLIN, 0}};
    {
      std::lock_guard guard(mutex_);
      if (dead_) break;
      watched.push_back({listener_, POLLIN, 0});
      if (reading_ == Reading::Reads)
        for (const int fd : open) watched.push_back({fd, POLLIN, 0});
    }
    // Waits without the mutex, so that the test's calls and die() can take it meanwhile.
    if (poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[0].revents != 0) {
      char ignored;
      [[maybe_unused]] const ssize_t got = read(wake_[0], &ignored, 1);
      continue;
    }
    std::lock_guard guard(mutex_);
    if (dead_) break;
    if ((watched[1].revents & POLLIN) != 0) {
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        open.push_back(fd);
        ++connections_;
      }
    }
    for (std::size_t i = 2; i < watched.size(); ++i) {
      if (watched[i].revents == 0) continue;
      const ssize_t got = recv(watched[i].fd, buffer, sizeof buffer, 0);
      if (got > 0) {
        received_.append(buffer, static_cast<std::size_t>(got));
      } else {
        // Zero bytes means the peer closed, less than zero an error. Erasing from open leaves the
        // indices into watched valid.
        close(watched[i].fd);
        std::erase(open, watched[i].fd);
      }
    }
    changed_.notify_all();
  }
  // Both breaks leave the scope of their own guard, so the mutex is free to be taken again here.
  std::lock_guard guard(mutex_);
  for (const int fd : open) close(fd);
  if (listener_ >= 0) close(listener_);
  listener_ = -1;
  gone_ = true;
  changed_.notify_all();
}

std::string FakeSplitServer::received() const {
  std::lock_guard guard(mutex_);
  return received_;
}

std::size_t FakeSplitServer::unread() const {
  std::lock_guard guard(mutex_);
  std::size_t bytes = 0;
  for (const int fd : open_) {
    int queued = 0;
    if (ioctl(fd, FIONREAD, &queued) == 0) bytes += static_cast<std::size_t>(queued);
  }
  return bytes;
}

int FakeSplitServer::connections() const {
  std::lock_guard guard(mutex_);
  return connections_;
}

// ready runs with the mutex held, so it must use its arguments: calling received() or
// connections() from it would lock the same mutex twice.
bool FakeSplitServer::waitUntil(const std::function<bool(const std::string&, int)>& ready) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::minutes(1), [&] { return ready(received_, connections_); });
}

// A second call, such as the destructor's after a test's own, returns without waiting because
// gone_ stays true.
void FakeSplitServer::die() {
  std::unique_lock lock(mutex_);
  dead_ = true;
  if (wake_[1] >= 0) {
    const char end = 'd';
    [[maybe_unused]] const ssize_t written = write(wake_[1], &end, 1);
  }
  // Gone when this returns: its connections closed, nothing listening.
  changed_.wait(lock, [&] { return gone_; });
}

// Bound but never passed to listen: the port stays taken, and connections to it are refused.
RefusingPort::RefusingPort() {
  fd_ = boundSocket(port_);
}

RefusingPort::~RefusingPort() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace testing_support
