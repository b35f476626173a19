#pragma once
// One pass's worth of keyboard and mouse input, and where it comes from.
// A replay is just a stream of these.

#include <cstdint>

namespace platform {

// DirectInput key codes of the keys the game reads.
namespace key {
constexpr int kEscape = 0x01;
constexpr int kQ = 0x10;
constexpr int kW = 0x11;
constexpr int kEnter = 0x1C;
constexpr int kA = 0x1E;
constexpr int kD = 0x20;
constexpr int kSpace = 0x39;
}  // namespace key

// The keys a pass can hold, as bits of PassInput::keys. The order is the
// order in which recordings name them.
enum KeyBit : std::uint8_t {
  kBitEnter = 1 << 0,
  kBitEscape = 1 << 1,
  kBitSpace = 1 << 2,
  kBitW = 1 << 3,
  kBitA = 1 << 4,
  kBitD = 1 << 5,
  kBitQ = 1 << 6,
};
constexpr int kKeyCount = 7;

struct KeyName {
  KeyBit bit;
  int code;
  const char* name;
};
inline constexpr KeyName kKeyNames[kKeyCount] = {
    {kBitEnter, key::kEnter, "enter"},
    {kBitEscape, key::kEscape, "esc"},
    {kBitSpace, key::kSpace, "space"},
    {kBitW, key::kW, "w"},
    {kBitA, key::kA, "a"},
    {kBitD, key::kD, "d"},
    {kBitQ, key::kQ, "q"},
};

struct PassInput {
  std::uint8_t keys = 0;  // KeyBit set
  std::int32_t mouseX = 0;
  std::int32_t mouseY = 0;
  std::uint8_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle

  bool operator==(const PassInput&) const = default;
  bool held(int code) const {
    for (const KeyName& k : kKeyNames)
      if (k.code == code) return (keys & k.bit) != 0;
    return false;
  }
};

// Supplies the input of each pass in turn.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Fills the next pass's input; false when there is none (the run is over).
  virtual bool next(PassInput& input) = 0;
};

}  // namespace platform
