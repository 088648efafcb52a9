#include "resources/resources.h"

#include <array>

#include "resources/version_info.h"

namespace zel::res {
namespace {

// The toolbox picture: a little roulette wheel (olive rim, red and black
// pockets, green centre, golden hub, a white ball) on the silver that toolbox
// pictures use as their background. One letter per pixel, a hex index into
// the 16-colour palette below; row 0 is the top.
constexpr const char* kPixels[kToolboxHeight] = {
    "7777777337777777", "7777333333337777", "7773399900033777", "7733009900993377", "77300099009F9377",
    "7339902222900337", "7399922BB2200037", "7399922BB2299937", "7300022BB2299937", "7330092222099337",
    "7739990099000377", "7733990099003377", "7773300099933777", "7777333333337777", "7777777337777777",
};

// The usual 16-colour palette, 0xRRGGBB.
constexpr std::uint32_t kPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

constexpr int kRowBytes = ((kToolboxWidth * 4 + 31) / 32) * 4;
constexpr int kPixelOffset = 14 + 40 + 16 * 4;
constexpr int kFileSize = kPixelOffset + kRowBytes * kToolboxHeight;

constexpr int Nibble(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// The BMP file: file header, info header (4 bits per pixel, 16 colours),
// palette (B, G, R, 0), rows bottom-up, two pixels per byte, high nibble first.
constexpr std::array<std::uint8_t, kFileSize> BuildBitmap() {
  std::array<std::uint8_t, kFileSize> b{};
  auto put16 = [&b](int at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  auto put32 = [&](int at, std::uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, kFileSize);
  put32(10, kPixelOffset);
  put32(14, 40);
  put32(18, kToolboxWidth);
  put32(22, kToolboxHeight);
  put16(26, 1);  // planes
  put16(28, 4);  // bits per pixel
  put32(30, 0);  // no compression
  put32(34, kRowBytes * kToolboxHeight);
  put32(38, 3780);  // 96 dpi
  put32(42, 3780);
  put32(46, 16);  // colours used
  put32(50, 16);  // colours important
  for (int i = 0; i < 16; ++i) {
    b[54 + i * 4] = static_cast<std::uint8_t>(kPalette[i]);
    b[54 + i * 4 + 1] = static_cast<std::uint8_t>(kPalette[i] >> 8);
    b[54 + i * 4 + 2] = static_cast<std::uint8_t>(kPalette[i] >> 16);
  }
  for (int y = 0; y < kToolboxHeight; ++y) {
    const char* row = kPixels[kToolboxHeight - 1 - y];
    for (int x = 0; x < kToolboxWidth; x += 2) {
      b[kPixelOffset + y * kRowBytes + x / 2] = static_cast<std::uint8_t>((Nibble(row[x]) << 4) | Nibble(row[x + 1]));
    }
  }
  return b;
}

constexpr std::array<std::uint8_t, kFileSize> kBitmap = BuildBitmap();

}  // namespace

std::span<const std::uint8_t> ToolboxBitmap() { return kBitmap; }

const ZelResourceTable& ResourceTable() {
  static const ZelResource entries[] = {
      {kZelResTypeLib, 1, &TypeLibrary(), sizeof(com::TypeLibrary)},
      {kZelResBitmap, 1, kBitmap.data(), static_cast<std::uint32_t>(kBitmap.size())},
      {kZelResString, 1, kString1.data(), static_cast<std::uint32_t>(kString1.size())},
      {kZelResVersion, 1, &kVersionInfo, sizeof kVersionInfo},
  };
  static const ZelResourceTable table = {sizeof entries / sizeof entries[0], entries};
  return table;
}

const ZelResource* FindResource(std::uint16_t type, std::uint16_t id) {
  const ZelResourceTable& table = ResourceTable();
  for (std::uint32_t i = 0; i < table.count; ++i) {
    if (table.entries[i].type == type && table.entries[i].id == id) return &table.entries[i];
  }
  return nullptr;
}

}  // namespace zel::res
