/*
 * Turns a typed address into a host and a port, and back into text. parseServerAddress() splits at
 * the last colon, hands the right part to parsePort() and the left one to isIpv6() or
 * isHostName(), and writes to the caller's address only once every check has passed. A host is
 * checked for its length and characters, not looked up.
 */
#include "platform/pure/server_address.h"

#include <charconv>

namespace platform {

namespace {

bool parsePort(std::string_view text, int& port) {
  // Five digits at most keep the value well inside an int, so from_chars cannot overflow. Leading
  // zeros count as digits: 00080 is port 80, 000080 is refused.
  if (text.empty() || text.size() > 5) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < 1 || value > 65535) return false;
  port = value;
  return true;
}

// A host's name or IPv4 address: letters, digits, dots and hyphens.
bool isHostName(std::string_view text) {
  if (text.empty() || text.size() > 253) return false;
  for (const char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
      return false;
  return true;
}

// Inside brackets: hexadecimal digits, colons, and the dots of an IPv4 tail.
bool isIpv6(std::string_view text) {
  if (text.size() < 2 || text.size() > 45 || text.find(':') == std::string_view::npos) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.'))
      return false;
  return true;
}

}  // namespace

std::string ServerAddress::text() const {
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string serverAddressForm() {
  return "[HOST:]PORT, a port from 1 to 65535 (LiveSplit's server listens on " +
         std::to_string(ServerAddress::kLiveSplitPort) +
         ") with an optional host before it ([::1]:PORT for an IPv6 address)";
}

bool parseServerAddress(std::string_view text, ServerAddress& address) {
  ServerAddress parsed;
  // The last colon, since an IPv6 host has colons of its own: [::1]:16834 splits into [::1] and
  // 16834. A bare ::1 leaves ":" as the host, which isHostName() refuses.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) {
    if (!parsePort(text, parsed.port)) return false;
    address = parsed;
    return true;
  }
  std::string_view host = text.substr(0, colon);
  if (!parsePort(text.substr(colon + 1), parsed.port)) return false;
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
    if (!isIpv6(host)) return false;
  } else if (!isHostName(host)) {
    return false;
  }
  parsed.host = std::string(host);
  address = parsed;
  return true;
}

}  // namespace platform
