#pragma once
// TCP connections that never wait unless asked to: what the split timer's
// link is made of. A socket is non-blocking from the start; each call
// returns at once, or after the milliseconds it is given at most.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::tcp {

using Socket = std::intptr_t;
constexpr Socket kNoSocket = -1;
// The bytes a connection's socket keeps that the other end has not taken.
constexpr int kSendRoom = 16 * 1024;

// One address to connect to, as the system keeps it.
struct Endpoint {
  std::vector<unsigned char> bytes;
};

// The endpoints of HOST and PORT, in the order to try them. With
// `numericOnly` a name is not looked up (that may wait on a name server) and
// false is returned for it with `error` empty. false with the reason in `error`.
bool resolve(const std::string& host, int port, bool numericOnly, std::vector<Endpoint>& endpoints,
             std::string& error);

// Starts connecting; kNoSocket with the reason when it cannot even start.
Socket startConnecting(const Endpoint& endpoint, std::string& error);

enum class Progress { Connected, Waiting, Failed };
// How the connecting socket is doing; `error` says why it failed.
Progress connectProgress(Socket socket, std::string& error);

// Sends what the socket takes now of the bytes: how many, 0 when it takes
// none without waiting, -1 when the connection failed (with the reason).
long sendSome(Socket socket, const char* bytes, std::size_t size, std::string& error);

// Waits at most `ms` milliseconds until the socket takes bytes again; true if it does.
bool waitToSend(Socket socket, int ms);

// Whether the other end has closed the connection (or it failed): what
// came from it is read and dropped. Never waits.
bool closedByPeer(Socket socket, std::string& reason);

void closeSocket(Socket socket);

}  // namespace platform::tcp
