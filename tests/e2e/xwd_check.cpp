// Checks a screenshot (X window dump, 24/32-bit ZPixmap) of the lobby's
// window: the area at X Y of W x H must show a picture, not a blank window:
// many distinct colours and few black pixels.
//   xwd_check FILE.xwd X Y W H
// With a colour: the share of the area's pixels that have exactly that colour
// must lie between MIN and MAX percent (the popup's face, or its absence).
//   xwd_check FILE.xwd X Y W H RRGGBB MIN MAX
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace {

std::uint32_t Be32(const std::vector<unsigned char>& d, std::size_t at) {
  return (std::uint32_t(d[at]) << 24) | (std::uint32_t(d[at + 1]) << 16) | (std::uint32_t(d[at + 2]) << 8) | d[at + 3];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6 && argc != 9) {
    std::fprintf(stderr, "usage: xwd_check FILE.xwd X Y W H [RRGGBB MIN MAX]\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  std::vector<unsigned char> d((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (d.size() < 100) {
    std::fprintf(stderr, "xwd_check: %s is not a window dump\n", argv[1]);
    return 1;
  }
  const std::uint32_t headerSize = Be32(d, 0), format = Be32(d, 8), width = Be32(d, 16), height = Be32(d, 20);
  const std::uint32_t bitsPerPixel = Be32(d, 44), bytesPerLine = Be32(d, 48), colours = Be32(d, 76);
  const std::size_t pixels = std::size_t(headerSize) + std::size_t(colours) * 12;
  const std::size_t bytesPerPixel = bitsPerPixel / 8;
  if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) ||
      pixels + std::size_t(bytesPerLine) * height > d.size()) {
    std::fprintf(stderr, "xwd_check: unsupported dump (format %u, %u bits)\n", format, bitsPerPixel);
    return 1;
  }
  const int x0 = std::atoi(argv[2]), y0 = std::atoi(argv[3]), w = std::atoi(argv[4]), h = std::atoi(argv[5]);
  const bool colourCheck = argc == 9;
  const std::uint32_t colour = colourCheck ? static_cast<std::uint32_t>(std::strtoul(argv[6], nullptr, 16)) : 0;
  long matching = 0;
  std::set<std::uint32_t> distinct;
  long black = 0, total = 0;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      if (x < 0 || y < 0 || x >= int(width) || y >= int(height)) continue;
      const std::size_t at = pixels + std::size_t(y) * bytesPerLine + std::size_t(x) * bytesPerPixel;
      const std::uint32_t rgb =
          (std::uint32_t(d[at]) | (std::uint32_t(d[at + 1]) << 8) | (std::uint32_t(d[at + 2]) << 16));
      distinct.insert(rgb);
      matching += rgb == colour;
      black += (rgb & 0xF0F0F0) == 0;
      ++total;
    }
  }
  if (colourCheck) {
    const double percent = total > 0 ? 100.0 * matching / total : 0;
    std::printf("xwd_check: %ld pixels, %.1f%% of colour %06X\n", total, percent, colour);
    return total > 0 && percent >= std::atof(argv[7]) && percent <= std::atof(argv[8]) ? 0 : 1;
  }
  std::printf("xwd_check: %ld pixels, %zu colours, %ld black\n", total, distinct.size(), black);
  return total > 0 && distinct.size() >= 200 && black * 4 < total ? 0 : 1;
}
