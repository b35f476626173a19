#pragma once
// FNV-1a, 64 bits, as 16 hex digits: tells one text from another where no
// one is trying to make two alike (a best run's recording, a level).

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace fingerprint {

inline std::string of(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

// Whether `text` has the shape of one.
inline bool looksLikeOne(std::string_view text) {
  if (text.size() != 16) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace fingerprint
