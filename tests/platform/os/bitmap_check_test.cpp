// The bitmap header check: crafted headers, each refused for its own reason
// (or let through), and files that are not regular files refused unopened.

#include "platform/os/bitmap_check.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <string>

#include "platform/pure/bitmap_header.h"
#include "tests/platform/scratch.h"

namespace {

using platform::bitmapHeaderProblem;
using platform::openBitmap;
using platform_tests::TempDir;

// A file header and a BITMAPINFOHEADER (or, with dib 12, a BITMAPCOREHEADER).
struct Header {
  // The defaults form one accepted image that each case then bends in a field or two. The offset
  // 54 is the 14-byte file header plus the 40-byte DIB header. Four pixels of 24 bits make a
  // 12-byte row, three rows make 36 bytes, so a whole file has 90.
  std::uint32_t offset = 54;
  std::uint32_t dib = 40;
  std::int32_t width = 4;
  // Signed, because a negative height marks an image stored top-down: -3 is still three rows.
  std::int32_t height = 3;
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  // Zero passes for uncompressed pixels, whose length follows from the dimensions, but is refused
  // for RLE, whose length does not.
  std::uint32_t dataSize = 0;
};

// Appends the low bytes of the value, lowest first, as BMP stores its numbers: 54 in four bytes
// becomes 36 00 00 00 in hex. Higher bytes are dropped silently, so the field width must fit the
// value.
void put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Builds headers only. Palette, bit masks and pixels are never written, so a case states the size
// of the complete file separately.
std::string bytes(const Header& h) {
  std::string out = "BM";
  put(out, 0, 4);  // file size: not trusted, not read
  put(out, 0, 4);
  put(out, h.offset, 4);
  put(out, h.dib, 4);
  // The core header holds 16-bit dimensions and ends after the bit count, 26 bytes in all.
  // Compression and data size have no place in it and are ignored here.
  if (h.dib == 12) {
    put(out, static_cast<std::uint32_t>(h.width), 2);
    put(out, static_cast<std::uint32_t>(h.height), 2);
    put(out, 1, 2);
    put(out, h.bits, 2);
    return out;
  }
  // Casting to 32 bits first keeps the two's complement pattern, so a height of -3 goes out as FD
  // FF FF FF.
  put(out, static_cast<std::uint32_t>(h.width), 4);
  put(out, static_cast<std::uint32_t>(h.height), 4);
  put(out, 1, 2);
  put(out, h.bits, 2);
  put(out, h.compression, 4);
  put(out, h.dataSize, 4);
  // The fields written so far reach byte 38, so a 40-byte DIB header gains 16 zero bytes to make
  // 54. A size of 20 instead cuts the result to 34, losing the data size.
  out.resize(14 + h.dib, '\0');
  return out;
}

struct Case {
  const char* label;
  std::string start;       // the file's first bytes
  // Independent of the length of the first bytes, so a case can claim a large or truncated file
  // without building it.
  std::uint64_t fileSize;  // its whole size
  const char* reason;      // a part of the reason; nullptr: accepted
};

TEST(BitmapCheck, TableOfCraftedHeaders) {
  // Expected sizes count rows padded to four bytes: 33 pixels of 1 bit need 5 bytes and take 8,
  // and 641 pixels of 24 bits need 1923 and take 1924. Offsets beyond 54 leave room for a palette
  // or masks, such as 1024 bytes for 256 colours. Cases that patch the DIB size with replace pass
  // the length 4 explicitly, since the bytes contain zeros.
  const Case cases[] = {
      {"4×3, 24 bits", bytes({}), 54 + 12 * 3, nullptr},
      {"top-down", bytes({.height = -3}), 54 + 12 * 3, nullptr},
      {"core header", bytes({.offset = 26, .dib = 12}), 26 + 12 * 3, nullptr},
      {"8 bits with a palette", bytes({.offset = 54 + 1024, .bits = 8}), 54 + 1024 + 4 * 3, nullptr},
      {"1 bit, rows padded", bytes({.offset = 62, .width = 33, .bits = 1}), 62 + 8 * 3, nullptr},
      {"32-bit bit fields", bytes({.offset = 66, .bits = 32, .compression = 3}), 66 + 16 * 3, nullptr},
      {"RLE8", bytes({.offset = 54 + 1024, .bits = 8, .compression = 1, .dataSize = 20}), 54 + 1024 + 20,
       nullptr},
      {"the largest: the screen", bytes({.width = 640, .height = 480, .bits = 32}), 54 + 640ull * 480 * 4,
       nullptr},
      {"30000×30000", bytes({.width = 30000, .height = 30000}), 54,
       "it claims 30000×30000 pixels, more than a game image can have (the screen's 640×480 at most)"},
      {"one pixel wider than the screen", bytes({.width = 641, .height = 1}), 54 + 641 * 3 + 1,
       "641×1 pixels, more"},
      {"one pixel taller than the screen", bytes({.width = 1, .height = 481}), 54 + 4 * 481,
       "1×481 pixels, more"},
      {"4096×4096 in RLE8, a few bytes",
       bytes({.offset = 54 + 1024,
              .width = 4096,
              .height = 4096,
              .bits = 8,
              .compression = 1,
              .dataSize = 200}),
       54 + 1024 + 200, "4096×4096 pixels, more"},
      {"far too tall, top-down", bytes({.width = 1, .height = INT_MIN}), 54, "1×2147483648 pixels, more"},
      {"core header, 65535 wide", bytes({.offset = 26, .dib = 12, .width = 65535, .height = 1}), 26,
       "65535×1 pixels, more"},
      {"no width", bytes({.width = 0}), 54, "it claims 0×3 pixels, which no image can have"},
      {"negative width", bytes({.width = -4}), 54, "-4×3 pixels, which no image"},
      {"no height", bytes({.height = 0}), 54, "4×0 pixels, which no image"},
      {"empty", "", 0, "the file is empty"},
      {"not a BMP", "GIF89a, a picture of another kind", 33, "it is not a BMP"},
      {"two bytes", "BM", 2, "cut short"},
      {"header cut short", bytes({}).substr(0, 30), 30, "its headers need 54 bytes, the file has 30"},
      {"no DIB header size", bytes({}).replace(14, 4, "\0\0\0\0", 4), 54, "size no BMP has (0 bytes)"},
      {"DIB header of 20 bytes", bytes({.dib = 20}), 54, "size no BMP has (20 bytes)"},
      {"DIB header of 4000 bytes", bytes({.dib = 40}).replace(14, 4, "\xA0\x0F\0\0", 4), 54,
       "size no BMP has (4000 bytes)"},
      {"7 bits per pixel", bytes({.bits = 7}), 54 + 100, "7 bits per pixel, compression 0"},
      {"no bits per pixel", bytes({.bits = 0}), 54 + 100, "0 bits per pixel"},
      {"JPEG inside", bytes({.compression = 4}), 54 + 100, "compression 4"},
      {"RLE8 at 24 bits", bytes({.compression = 1, .dataSize = 10}), 54 + 10,
       "24 bits per pixel, compression 1"},
      {"RLE top-down", bytes({.offset = 54 + 1024, .height = -3, .bits = 8, .compression = 1, .dataSize = 8}),
       54 + 1024 + 8, "top-down"},
      {"RLE without its size", bytes({.offset = 54 + 1024, .bits = 8, .compression = 1}), 54 + 1024 + 8,
       "does not say how long"},
      {"offset past the end", bytes({.offset = 5000}), 54 + 36,
       "its pixel data would start at byte 5000, past the end of the file (90 bytes)"},
      {"offset at the end", bytes({.offset = 90}), 90, "past the end"},
      {"offset inside the headers", bytes({.offset = 10}), 54 + 36, "inside its 54 bytes of headers"},
      {"pixel data cut short", bytes({}), 54 + 30,
       "its 4×3 pixels need 36 bytes of data, the file holds 30 after byte 54"},
      {"huge declared data", bytes({.dataSize = 4000000000u}), 54 + 36, "declares 4000000000 bytes"},
      {"the largest, cut short", bytes({.width = 640, .height = 480, .bits = 32}), 4096, "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string problem = bitmapHeaderProblem(c.start, c.fileSize);
    // Acceptance means an exactly empty problem; a refusal only has to contain the given part, so
    // the rest of the wording may change.
    if (c.reason == nullptr)
      EXPECT_EQ(problem, "");
    else
      EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
  }
}

TEST(BitmapCheck, OpensOnlyRegularFilesWithPlausibleHeaders) {
  TempDir dir;
  const auto at = [&](const char* name) { return (dir.path() / name).string(); };
  std::ofstream(at("good.bmp"), std::ios::binary) << bytes({}) << std::string(36, '\0');
  // Headers alone are enough here, since the dimensions are refused before missing pixels matter.
  std::ofstream(at("huge.bmp"), std::ios::binary) << bytes({.width = 30000, .height = 30000});
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
  ASSERT_EQ(mkfifo(at("fifo.bmp").c_str(), 0600), 0);
  std::filesystem::create_directory(at("folder.bmp"));
  // The expected reason names the device, so the check must look through the link to its target.
  std::filesystem::create_symlink("/dev/zero", at("zero.bmp"));
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = at("socket.bmp");
  // Strictly less, because the copy below adds no terminator; the zeroed address supplies it.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  // Binding is what creates the socket's entry in the folder; nothing needs to listen on it.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  std::string reason;
  std::FILE* good = openBitmap(at("good.bmp"), reason);
  ASSERT_NE(good, nullptr) << reason;
  EXPECT_EQ(std::fgetc(good), 'B');  // at the start of the file
  // A successful open hands the stream to the caller, who must close it.
  std::fclose(good);

  const std::pair<const char*, const char*> refused[] = {
      {"missing.bmp", "there is no such file"},
      {"huge.bmp", "30000×30000"},
      {"fifo.bmp", "it is a named pipe (FIFO), not a file"},
      {"folder.bmp", "it is a folder, not a file"},
      {"zero.bmp", "it is a character device, not a file"},
      {"socket.bmp", "it is a socket, not a file"},
  };
  for (const auto& [name, why] : refused) {
    SCOPED_TRACE(name);
    // Emptied each round so that a reason left from the previous file cannot satisfy the check.
    reason.clear();
    EXPECT_EQ(openBitmap(at(name), reason), nullptr);
    EXPECT_NE(reason.find(why), std::string::npos) << reason;
  }
  close(sock);
}

}  // namespace
