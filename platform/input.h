#pragma once
// One pass's worth of keyboard and mouse input, and where it comes from. The
// simulation gets exactly one of these per pass; a replay is a stream of them.

#include <cstdint>

namespace platform {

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
  const char* name;
};
inline constexpr KeyName kKeyNames[kKeyCount] = {
    {kBitEnter, "enter"}, {kBitEscape, "esc"}, {kBitSpace, "space"}, {kBitW, "w"},
    {kBitA, "a"},         {kBitD, "d"},        {kBitQ, "q"},
};

struct PassInput {
  std::uint8_t keys = 0;  // KeyBit set
  std::int32_t mouseX = 0;
  std::int32_t mouseY = 0;
  std::uint8_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle

  bool operator==(const PassInput&) const = default;
  bool held(KeyBit key) const { return (keys & key) != 0; }
  bool leftButton() const { return (buttons & 1) != 0; }
};

// Supplies the input of each pass in turn.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Fills the next pass's input; false when there is none (the run is over).
  virtual bool next(PassInput& input) = 0;
};

}  // namespace platform
