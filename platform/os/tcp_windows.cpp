/*
 * Carries out the calls of tcp.h on Winsock, with the results and wording the POSIX sockets give.
 * resolve and startConnecting both make sure Winsock is started, and the other calls rely on that,
 * since they need a socket that startConnecting returned. Non-blocking mode is set once on the
 * socket and holds for each later connect, send and recv. Failures come from WSAGetLastError, not
 * errno, and pass through reasonOf.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>

#include "platform/os/tcp.h"

namespace platform::tcp {

namespace {

// Winsock is started once, the first time a socket is wanted, and left for
// the program's end.
bool started() {
  // The initialiser of a local static runs once, even when two threads arrive together. A failed
  // start is remembered too and is not tried again.
  static const bool ok = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ok;
}

// The reasons in the words the other systems use, so that a message reads
// the same everywhere.
std::string reasonOf(int code) {
  switch (code) {
    case WSAECONNREFUSED:
      return "Connection refused";
    case WSAECONNRESET:
      return "Connection reset by peer";
    case WSAECONNABORTED:
      return "Software caused connection abort";
    case WSAETIMEDOUT:
      return "Connection timed out";
    case WSAENETUNREACH:
      return "Network is unreachable";
    case WSAEHOSTUNREACH:
      return "No route to host";
    case WSAEADDRNOTAVAIL:
      return "Cannot assign requested address";
    case WSAENETDOWN:
      return "Network is down";
    default:
      // A code without wording here keeps its number, so that it can still be looked up: 10013
      // gives "Windows socket error 10013".
      return "Windows socket error " + std::to_string(code);
  }
}

// SOCKET is unsigned and Socket is signed, of the same width, so a handle survives the way there
// and back. INVALID_SOCKET has all bits set, which as a Socket is -1, the value of kNoSocket.
SOCKET handle(Socket socket) {
  return static_cast<SOCKET>(socket);
}

}  // namespace

bool resolve(const std::string& host, int port, bool numericOnly, std::vector<Endpoint>& endpoints,
             std::string& error) {
  // getaddrinfo itself needs Winsock started, even for a numeric address.
  if (!started()) {
    error = "Windows sockets could not be started";
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | (numericOnly ? AI_NUMERICHOST : 0);
  addrinfo* found = nullptr;
  const int code = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (code != 0) {
    // The A form is named outright because gai_strerror gives wide characters in a Unicode build,
    // which a std::string cannot take.
    error = numericOnly && code == EAI_NONAME ? "" : gai_strerrorA(code);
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
  if (!started()) {
    error = "Windows sockets could not be started";
    return kNoSocket;
  }
  const auto* address = reinterpret_cast<const sockaddr*>(endpoint.bytes.data());
  const SOCKET s = socket(address->sa_family, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    error = reasonOf(WSAGetLastError());
    return kNoSocket;
  }
  u_long nonBlocking = 1;
  // socket() has no flag for this here, so the mode is switched on before connect, which would
  // otherwise wait for the other end.
  ioctlsocket(s, FIONBIO, &nonBlocking);
  // Each command goes out as it is written: the timer's real time is the split's.
  const BOOL on = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  // Room for some seconds of commands, not megabytes: a timer that stops
  // reading is found before the system has kept minutes of them.
  const int room = kSendRoom;
  setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&room), sizeof room);
  // WSAEWOULDBLOCK plays the part EINPROGRESS has elsewhere: the attempt has begun and
  // connectProgress follows it.
  if (connect(s, address, static_cast<int>(endpoint.bytes.size())) != 0 &&
      WSAGetLastError() != WSAEWOULDBLOCK) {
    // Taken before closesocket, which may replace the last error.
    error = reasonOf(WSAGetLastError());
    closesocket(s);
    return kNoSocket;
  }
  return static_cast<Socket>(s);
}

Progress connectProgress(Socket socket, std::string& error) {
  // select(), not WSAPoll(): older Windows' WSAPoll never reports a refused connection.
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(handle(socket), &writable);
  FD_SET(handle(socket), &failed);
  timeval now{0, 0};
  // Winsock ignores the first argument, and the zero timeout makes this a look without waiting.
  if (select(0, nullptr, &writable, &failed, &now) <= 0) return Progress::Waiting;
  // Winsock puts a made connection in the writable set and a failed one in the exception set, so
  // success needs no look at SO_ERROR.
  if (FD_ISSET(handle(socket), &writable)) return Progress::Connected;
  int failure = 0;
  int size = sizeof failure;
  getsockopt(handle(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&failure), &size);
  // Without a recorded code the failure is told as a refusal, not as "Windows socket error 0".
  error = reasonOf(failure != 0 ? failure : WSAECONNREFUSED);
  return Progress::Failed;
}

long sendSome(Socket socket, const char* bytes, std::size_t size, std::string& error) {
  const int sent = send(handle(socket), bytes, static_cast<int>(size), 0);
  if (sent != SOCKET_ERROR) return sent;
  if (WSAGetLastError() == WSAEWOULDBLOCK) return 0;
  error = reasonOf(WSAGetLastError());
  return -1;
}

bool waitToSend(Socket socket, int ms) {
  fd_set writable;
  FD_ZERO(&writable);
  FD_SET(handle(socket), &writable);
  // timeval wants seconds and microseconds: 1500 ms becomes 1 s and 500000 µs.
  timeval wait{ms / 1000, (ms % 1000) * 1000};
  return select(0, nullptr, &writable, nullptr, &wait) > 0;
}

bool closedByPeer(Socket socket, std::string& reason) {
  char dropped[512];
  for (;;) {
    const int got = recv(handle(socket), dropped, sizeof dropped, 0);
    // Reads on until nothing is left, because a close is seen only behind the data that came
    // before it.
    if (got > 0) continue;
    if (got == 0) {
      reason = "it closed the connection";
      return true;
    }
    if (WSAGetLastError() == WSAEWOULDBLOCK) return false;
    reason = reasonOf(WSAGetLastError());
    return true;
  }
}

void closeSocket(Socket socket) {
  if (socket != kNoSocket) closesocket(handle(socket));
}

}  // namespace platform::tcp
