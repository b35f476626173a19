/*
 * Carries out the calls of tcp.h on BSD sockets. An endpoint from resolve goes to startConnecting,
 * and connectProgress is then asked about that socket until it no longer says Waiting. After that
 * sendSome and closedByPeer use the connection, and closeSocket ends it. Nothing is remembered
 * between calls: the descriptor is the whole connection, and whoever holds it must close it.
 */
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/os/tcp.h"

namespace platform::tcp {

bool resolve(const std::string& host, int port, bool numericOnly, std::vector<Endpoint>& endpoints,
             std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | (numericOnly ? AI_NUMERICHOST : 0);
  addrinfo* found = nullptr;
  const int code = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (code != 0) {
    // An empty error tells the caller that the host is a name and not a numeric address, so it can
    // ask again with the lookup allowed.
    error = numericOnly && code == EAI_NONAME ? "" : gai_strerror(code);
    return false;
  }
  endpoints.clear();
  for (const addrinfo* at = found; at != nullptr; at = at->ai_next) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(at->ai_addr);
    endpoints.push_back({std::vector<unsigned char>(bytes, bytes + at->ai_addrlen)});
  }
  freeaddrinfo(found);
  return !endpoints.empty();
}

Socket startConnecting(const Endpoint& endpoint, std::string& error) {
  const auto* address = reinterpret_cast<const sockaddr*>(endpoint.bytes.data());
  const int fd = socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return kNoSocket;
  }
  // Each command goes out as it is written: the timer's real time is the split's.
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // Room for some seconds of commands, not megabytes: a timer that stops
  // reading is found before the system has kept minutes of them.
  const int room = kSendRoom;
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
  // EINPROGRESS is the usual answer of a non-blocking connect: the attempt is under way, and
  // connectProgress tells how it ends. The reason is taken before close, which may change errno.
  if (connect(fd, address, static_cast<socklen_t>(endpoint.bytes.size())) != 0 && errno != EINPROGRESS) {
    error = std::strerror(errno);
    close(fd);
    return kNoSocket;
  }
  return fd;
}

Progress connectProgress(Socket socket, std::string& error) {
  pollfd watched{static_cast<int>(socket), POLLOUT, 0};
  if (poll(&watched, 1, 0) == 0) return Progress::Waiting;
  int failure = 0;
  socklen_t size = sizeof failure;
  // A socket turns writable when its connection is made and also when it fails, so only SO_ERROR
  // tells the two apart. Reading it clears it: a failure is reported once.
  if (getsockopt(static_cast<int>(socket), SOL_SOCKET, SO_ERROR, &failure, &size) != 0) failure = errno;
  if (failure == 0) return Progress::Connected;
  error = std::strerror(failure);
  return Progress::Failed;
}

long sendSome(Socket socket, const char* bytes, std::size_t size, std::string& error) {
  // A peer gone makes the send fail, never a SIGPIPE.
  const ssize_t sent = send(static_cast<int>(socket), bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (sent >= 0) return static_cast<long>(sent);
  // Not failures, only nothing taken now. A send may also be partial: when 60 of 100 bytes are
  // taken, the caller must offer the other 40 again.
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
  error = std::strerror(errno);
  return -1;
}

bool waitToSend(Socket socket, int ms) {
  pollfd watched{static_cast<int>(socket), POLLOUT, 0};
  return poll(&watched, 1, ms) > 0;
}

bool closedByPeer(Socket socket, std::string& reason) {
  char dropped[512];
  for (;;) {
    const ssize_t got = recv(static_cast<int>(socket), dropped, sizeof dropped, MSG_DONTWAIT);
    // The end of the stream shows only after all that came before it, so unread replies would hide
    // a close.
    if (got > 0) continue;
    if (got == 0) {
      reason = "it closed the connection";
      return true;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return false;
    reason = std::strerror(errno);
    return true;
  }
}

void closeSocket(Socket socket) {
  if (socket != kNoSocket) close(static_cast<int>(socket));
}

}  // namespace platform::tcp
