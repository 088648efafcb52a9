// Fixtures of the graphics engine tests: BMP files built byte by byte, a
// temporary directory, and a call log.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/gy/gy.h"

namespace gytest {

// A BMP file. Palette depths (1, 4, 8) take palette indices from `pixel`,
// 24 and 32 bits take 0xAARRGGBB colours (alpha kept only with `bitfields`).
struct BmpSpec {
  int width = 4;
  int height = 3;
  int bpp = 24;
  bool topDown = false;
  bool bitfields = false;              // 32 bits with channel masks (alpha included); 16 bits are 555
  std::vector<std::uint32_t> palette;  // 0xRRGGBB, for palette depths
  std::function<std::uint32_t(int x, int y)> pixel;
};
std::vector<unsigned char> MakeBmp(const BmpSpec& spec);

void WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

// A directory removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Picture of the given colours (0xRRGGBB, one per pixel, row by row).
std::unique_ptr<zel::CDib> Picture(const TempDir& dir, const std::string& name, int width, int height,
                                   const std::function<std::uint32_t(int x, int y)>& rgb);

class CallLog : public zel::GyCallObserver {
 public:
  void OnGyCall(const zel::GyCall& call) override { calls.push_back(call); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const zel::GyCall& c : calls) lines.push_back(c.ToString());
    return lines;
  }
  std::vector<zel::GyCall> calls;
};

// 0xRRGGBB of a premultiplied pixel over nothing (alpha dropped).
inline std::uint32_t Rgb(std::uint32_t pixel) { return pixel & 0xFFFFFFu; }
inline std::uint32_t Alpha(std::uint32_t pixel) { return pixel >> 24; }

}  // namespace gytest
