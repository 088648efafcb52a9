// Checks a screenshot (X window dump, 24/32-bit ZPixmap) of the lobby's
// window: the area at X Y of W x H must show a picture, not a blank window:
// many distinct colours and few black pixels.
//   xwd_check FILE.xwd X Y W H
// With a colour: the share of the area's pixels that have exactly that colour
// must lie between MIN and MAX percent (the popup's face, or its absence).
//   xwd_check FILE.xwd X Y W H RRGGBB MIN MAX
// Against an earlier dump: at least MIN percent of the area's pixels must
// differ from the earlier dump's (a dialog opened over a still floor).
//   xwd_check FILE.xwd X Y W H --changed-from EARLIER.xwd MIN
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <vector>

namespace {

std::uint32_t Be32(const std::vector<unsigned char>& d, std::size_t at) {
  return (std::uint32_t(d[at]) << 24) | (std::uint32_t(d[at + 1]) << 16) | (std::uint32_t(d[at + 2]) << 8) | d[at + 3];
}

struct Dump {
  std::vector<unsigned char> d;
  std::size_t pixels = 0;
  std::size_t bytesPerLine = 0;
  std::size_t bytesPerPixel = 0;
  int width = 0;
  int height = 0;

  // The pixel's 0xRRGGBB; none outside the dump.
  std::optional<std::uint32_t> At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    const std::size_t at = pixels + std::size_t(y) * bytesPerLine + std::size_t(x) * bytesPerPixel;
    return std::uint32_t(d[at]) | (std::uint32_t(d[at + 1]) << 8) | (std::uint32_t(d[at + 2]) << 16);
  }
};

std::optional<Dump> Load(const char* path) {
  std::ifstream file(path, std::ios::binary);
  Dump dump;
  dump.d.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  const std::vector<unsigned char>& d = dump.d;
  if (d.size() < 100) {
    std::fprintf(stderr, "xwd_check: %s is not a window dump\n", path);
    return std::nullopt;
  }
  const std::uint32_t headerSize = Be32(d, 0), format = Be32(d, 8), width = Be32(d, 16), height = Be32(d, 20);
  const std::uint32_t bitsPerPixel = Be32(d, 44), bytesPerLine = Be32(d, 48), colours = Be32(d, 76);
  dump.pixels = std::size_t(headerSize) + std::size_t(colours) * 12;
  if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width > 1u << 15 || height > 1u << 15 ||
      bytesPerLine < std::size_t(width) * (bitsPerPixel / 8) ||
      dump.pixels + std::size_t(bytesPerLine) * height > d.size()) {
    std::fprintf(stderr, "xwd_check: %s: unsupported dump (format %u, %u bits)\n", path, format, bitsPerPixel);
    return std::nullopt;
  }
  dump.bytesPerLine = bytesPerLine;
  dump.bytesPerPixel = bitsPerPixel / 8;
  dump.width = static_cast<int>(width);
  dump.height = static_cast<int>(height);
  return dump;
}

}  // namespace

int main(int argc, char** argv) {
  const bool colourCheck = argc == 9;
  const bool changeCheck = argc == 8 && std::strcmp(argv[6], "--changed-from") == 0;
  if (argc != 6 && !colourCheck && !changeCheck) {
    std::fprintf(stderr, "usage: xwd_check FILE.xwd X Y W H [RRGGBB MIN MAX | --changed-from EARLIER.xwd MIN]\n");
    return 2;
  }
  const std::optional<Dump> dump = Load(argv[1]);
  if (!dump) return 1;
  std::optional<Dump> earlier;
  if (changeCheck && !(earlier = Load(argv[7]))) return 1;
  const int x0 = std::atoi(argv[2]), y0 = std::atoi(argv[3]), w = std::atoi(argv[4]), h = std::atoi(argv[5]);
  const std::uint32_t colour = colourCheck ? static_cast<std::uint32_t>(std::strtoul(argv[6], nullptr, 16)) : 0;
  long matching = 0, changed = 0;
  std::set<std::uint32_t> distinct;
  long black = 0, total = 0;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      const std::optional<std::uint32_t> rgb = dump->At(x, y);
      if (!rgb) continue;
      distinct.insert(*rgb);
      matching += *rgb == colour;
      black += (*rgb & 0xF0F0F0) == 0;
      if (changeCheck) changed += earlier->At(x, y) != rgb;
      ++total;
    }
  }
  if (colourCheck) {
    const double percent = total > 0 ? 100.0 * matching / total : 0;
    std::printf("xwd_check: %ld pixels, %.1f%% of colour %06X\n", total, percent, colour);
    return total > 0 && percent >= std::atof(argv[7]) && percent <= std::atof(argv[8]) ? 0 : 1;
  }
  if (changeCheck) {
    const double percent = total > 0 ? 100.0 * changed / total : 0;
    std::printf("xwd_check: %ld pixels, %.1f%% changed\n", total, percent);
    return total > 0 && percent >= std::atof(argv[8]) ? 0 : 1;
  }
  std::printf("xwd_check: %ld pixels, %zu colours, %ld black\n", total, distinct.size(), black);
  return total > 0 && distinct.size() >= 200 && black * 4 < total ? 0 : 1;
}
