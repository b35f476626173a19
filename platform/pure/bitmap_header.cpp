/*
 * Judges from a BMP's first bytes and the file's size whether its pixels can be read, before
 * anything is decoded. The answer is empty when no problem was found, else a phrase giving the
 * first one. The order of the checks matters: lengths are proved before the fields they cover are
 * read, and the image's size is bounded before the bytes it needs are worked out.
 */
#include "platform/pure/bitmap_header.h"

namespace platform {

namespace {

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// Little-endian: the bytes 0x36 0x01 give 0x0136, 310. The cast to unsigned char keeps a byte of
// 0x80 or more from spreading its sign over the upper bits. Nothing is checked here, so the caller
// must know that both bytes are there.
std::uint32_t le16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

std::uint32_t le32(std::string_view bytes, std::size_t at) {
  return le16(bytes, at) | le16(bytes, at + 2) << 16;
}

std::string size(std::int64_t width, std::int64_t height) {
  return std::to_string(width) + "×" + std::to_string(height);
}

// Run-length encoded rows are accepted only bottom-up, and bit masks only with 16 or 32 bits per
// pixel.
bool formatReadable(std::uint32_t compression, std::uint32_t bits, bool topDown) {
  switch (compression) {
    case kRgb:
      return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kRle8:
      return bits == 8 && !topDown;
    case kRle4:
      return bits == 4 && !topDown;
    case kBitFields:
    case kAlphaBitFields:
      return bits == 16 || bits == 32;
    default:
      return false;
  }
}

}  // namespace

std::string bitmapHeaderProblem(std::string_view start, std::uint64_t fileSize) {
  if (fileSize == 0) return "the file is empty";
  if (start.size() > fileSize) start = start.substr(0, fileSize);
  if (start.size() < 2 || start.substr(0, 2) != "BM") return "it is not a BMP (a BMP starts with \"BM\")";
  // 14 bytes of file header and the 4 that give the next header's size: the least that the two
  // reads below need.
  if (start.size() < 18)
    return "it is cut short: " + std::to_string(fileSize) + " bytes cannot hold a BMP's headers";
  const std::uint32_t offset = le32(start, 10);
  const std::uint32_t headerSize = le32(start, 14);
  if (headerSize != 12 && (headerSize < 40 || headerSize > 124))
    return "its BMP header has a size no BMP has (" + std::to_string(headerSize) + " bytes)";
  const std::uint64_t headersEnd = 14 + std::uint64_t{headerSize};
  // From here on each fixed offset lies inside `start`. The short header ends at byte 26 and is
  // read up to byte 25; the others reach at least byte 54 and are read up to byte 37.
  if (fileSize < headersEnd || start.size() < headersEnd)
    return "it is cut short: its headers need " + std::to_string(headersEnd) + " bytes, the file has " +
           std::to_string(fileSize);

  std::int64_t width = 0, height = 0;
  std::uint32_t bits = 0, compression = kRgb, declaredData = 0;
  if (headerSize == 12) {  // BITMAPCOREHEADER: unsigned 16-bit sizes
    width = le16(start, 18);
    height = le16(start, 20);
    bits = le16(start, 24);
  } else {
    // These are signed: a negative height means the rows are stored from the top down. Held in 64
    // bits, even -2147483648 can be negated below without overflow.
    width = static_cast<std::int32_t>(le32(start, 18));
    height = static_cast<std::int32_t>(le32(start, 22));
    bits = le16(start, 28);
    compression = le32(start, 30);
    declaredData = le32(start, 34);
  }
  const bool topDown = height < 0;
  const std::int64_t rows = topDown ? -height : height;
  if (width <= 0 || rows == 0) return "it claims " + size(width, height) + " pixels, which no image can have";
  // Twelve 4096×4096 RLE bitmaps of a few hundred bytes each would take
  // gigabytes once decoded.
  if (width > kMaxImageWidth || rows > kMaxImageHeight)
    return "it claims " + size(width, rows) + " pixels, more than a game image can have (the screen's " +
           size(kMaxImageWidth, kMaxImageHeight) + " at most)";
  if (!formatReadable(compression, bits, topDown))
    return "it stores its pixels in a way no BMP reader here understands (" + std::to_string(bits) +
           " bits per pixel, compression " + std::to_string(compression) + (topDown ? ", top-down)" : ")");

  // Comes before the subtraction below, which is unsigned and would wrap round for an offset past
  // the end.
  if (offset >= fileSize)
    return "its pixel data would start at byte " + std::to_string(offset) + ", past the end of the file (" +
           std::to_string(fileSize) + " bytes)";
  if (offset < headersEnd)
    return "its pixel data would start at byte " + std::to_string(offset) + ", inside its " +
           std::to_string(headersEnd) + " bytes of headers";
  const std::uint64_t available = fileSize - offset;
  if (declaredData > available)
    return "it declares " + std::to_string(declaredData) + " bytes of pixel data, more than the " +
           std::to_string(available) + " the file holds after byte " + std::to_string(offset);
  // The length of encoded data depends on the picture and cannot be worked out from its size, so
  // the declared length must be there; it was held against the file's above.
  if (compression == kRle8 || compression == kRle4) {
    if (declaredData == 0) return "it is run-length encoded but does not say how long its pixel data is";
    return {};
  }
  // Each row is padded to a multiple of 4 bytes. A row of 5 pixels at 24 bits has 120 bits: (120 +
  // 31) / 32 is 4, times 4 makes 16 bytes, so 3 rows need 48.
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
  const std::uint64_t needed = rowBytes * static_cast<std::uint64_t>(rows);
  if (needed > available)
    return "it is cut short: its " + size(width, rows) + " pixels need " + std::to_string(needed) +
           " bytes of data, the file holds " + std::to_string(available) + " after byte " +
           std::to_string(offset);
  return {};
}

}  // namespace platform
