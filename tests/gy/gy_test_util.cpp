/*
 * Builds the pictures and scratch space the tests feed to the engine. MakeBmp turns a BmpSpec into
 * the bytes of a whole BMP file: headers, optional masks and palette, then rows packed at the
 * requested depth. Picture chains the rest: it encodes a 24-bit image, writes it into the caller's
 * TempDir and has a CDib read it back, so the picture comes from a real file and carries its path.
 */
#include "tests/gy/gy_test_util.h"

#include <fstream>
#include <random>

using zel::CDib;

namespace gytest {

namespace {
void Put16(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
void Put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}
}  // namespace

// `pixel` must be set whenever the picture has an area, since it is called for each position with
// y = 0 at the top, whichever way the rows are stored.
std::vector<unsigned char> MakeBmp(const BmpSpec& s) {
  const bool paletted = s.bpp <= 8;
  const std::size_t paletteBytes = paletted ? 4 * s.palette.size() : 0;
  const std::size_t maskBytes = s.bitfields ? 16 : 0;
  // Rows are padded to a multiple of four bytes. Five pixels at 24 bits need 120 bits: (120 + 31)
  // / 32 = 4 words, so 16 bytes, the last of them padding.
  const std::size_t stride = ((static_cast<std::size_t>(s.width) * s.bpp + 31) / 32) * 4;
  const std::size_t offBits = 14 + 40 + maskBytes + paletteBytes;
  // The zero fill matters: header fields not written below stay 0, and the 1- and 4-bit cases OR
  // their pixels into these bytes.
  std::vector<unsigned char> b(offBits + stride * s.height, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 10, static_cast<std::uint32_t>(offBits));
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<std::uint32_t>(s.width));
  // A negative height is how BMP marks rows stored from the top down.
  Put32(b, 22, static_cast<std::uint32_t>(s.topDown ? -s.height : s.height));
  Put16(b, 26, 1);
  Put16(b, 28, static_cast<std::uint32_t>(s.bpp));
  Put32(b, 30, s.bitfields ? 6 : 0);
  Put32(b, 46, paletted ? static_cast<std::uint32_t>(s.palette.size()) : 0);
  if (s.bitfields) {
    Put32(b, 54, 0x00FF0000u);
    Put32(b, 58, 0x0000FF00u);
    Put32(b, 62, 0x000000FFu);
    Put32(b, 66, 0xFF000000u);
  }
  for (std::size_t i = 0; i < s.palette.size() && paletted; ++i) {
    Put32(b, 14 + 40 + maskBytes + 4 * i, s.palette[i]);
  }
  for (int y = 0; y < s.height; ++y) {
    // Bottom-up files hold the last row first: with height 3, y = 0 goes to file row 2.
    const int fileRow = s.topDown ? y : s.height - 1 - y;
    unsigned char* row = b.data() + offBits + stride * fileRow;
    for (int x = 0; x < s.width; ++x) {
      const std::uint32_t v = s.pixel(x, y);
      switch (s.bpp) {
        // The leftmost pixel takes the highest bit: x = 9 lands in byte 1, bit 6.
        case 1: row[x / 8] |= (v & 1) << (7 - x % 8); break;
        case 4: row[x / 2] |= (v & 0xF) << (x % 2 ? 0 : 4); break;
        case 8: row[x] = v & 0xFF; break;
        case 16:
          row[2 * x] = v & 0xFF;
          row[2 * x + 1] = (v >> 8) & 0xFF;
          break;
        case 24:
          row[3 * x] = v & 0xFF;
          row[3 * x + 1] = (v >> 8) & 0xFF;
          row[3 * x + 2] = (v >> 16) & 0xFF;
          break;
        default: {
          const std::uint32_t word = s.bitfields ? v : (v & 0xFFFFFFu) | 0x5A000000u;  // junk in the unused byte
          for (int i = 0; i < 4; ++i) row[4 * x + i] = (word >> (8 * i)) & 0xFF;
        }
      }
    }
  }
  return b;
}

void WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TempDir::TempDir() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() / ("gy-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports failure through `ec` instead of throwing, which in a
  // destructor would end the test process.
  std::filesystem::remove_all(path_, ec);
}

std::unique_ptr<CDib> Picture(const TempDir& dir, const std::string& name, int width, int height,
                              const std::function<std::uint32_t(int x, int y)>& rgb) {
  BmpSpec spec;
  spec.width = width;
  spec.height = height;
  spec.bpp = 24;
  spec.pixel = rgb;
  const std::string file = dir.File(name);
  WriteFile(file, MakeBmp(spec));
  auto dib = std::make_unique<CDib>();
  dib->Create(file.c_str());
  return dib;
}

}  // namespace gytest
