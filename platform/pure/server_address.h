#pragma once
// Where a server listens, as the command line and the settings file write
// it: "[HOST:]PORT". A split timer's command server is looked for on this
// machine unless a host is named.

#include <string>
#include <string_view>

namespace platform {

struct ServerAddress {
  // LiveSplit's server listens on this port unless told otherwise.
  static constexpr int kLiveSplitPort = 16834;
  static constexpr const char* kLoopback = "127.0.0.1";

  std::string host = kLoopback;  // a name, an IPv4 address, or an IPv6 one (without its brackets)
  int port = kLiveSplitPort;

  bool operator==(const ServerAddress&) const = default;
  // As it is written: "127.0.0.1:16834", "[::1]:16834".
  std::string text() const;
};

// What parseServerAddress() takes, as a message says it.
std::string serverAddressForm();

// "PORT", "HOST:PORT" or "[IPV6]:PORT"; false when the text is none of them.
bool parseServerAddress(std::string_view text, ServerAddress& address);

}  // namespace platform
