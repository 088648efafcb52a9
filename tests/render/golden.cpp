/*
 * Turns a bitmap and a file name into a test verdict. MatchesGolden builds the path in the source
 * tree and then takes one of two routes: in update mode it writes the bitmap there, otherwise it
 * reads the PNG back and passes both pictures to ImagesMatch. Writing and comparing both strip the
 * top byte of a pixel, so a difference in alpha alone never fails a test. The stb code is compiled
 * into this file as static functions.
 */
#include "tests/render/golden.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace zel::test {

namespace {

std::string GoldenPath(const std::string& name) { return std::string(ZEL_RENDER_TEST_DIR) + "/golden/" + name; }

// The value must be exactly "1"; unset, empty or "true" all leave the comparison on.
bool UpdateRequested() {
  const char* flag = std::getenv("ZEL_UPDATE_GOLDEN");
  return flag != nullptr && std::strcmp(flag, "1") == 0;
}

// Premultiplied ARGB over opaque black is the pixel's colour as stored.
std::uint32_t Rgb(std::uint32_t argb) { return argb & 0xFFFFFFu; }

}  // namespace

GyBitmap Crop(const GyBitmap& image, const GyRect& area) {
  // The right edge is clamped from left upwards, not from 0, so the width cannot go negative. On
  // an 800 pixel wide image, 790 to 850 becomes 790 to 800, and 900 to 950 becomes an empty part.
  const int left = std::clamp(area.left, 0, image.width), right = std::clamp(area.right, left, image.width);
  const int top = std::clamp(area.top, 0, image.height), bottom = std::clamp(area.bottom, top, image.height);
  GyBitmap part(right - left, bottom - top);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      part.pixels[static_cast<std::size_t>(y - top) * part.width + (x - left)] = image.At(x, y);
  return part;
}

bool WriteRgbPng(const std::string& path, const GyBitmap& image) {
  if (image.width <= 0 || image.height <= 0) return false;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(image.width) * image.height * 3);
  // The buffer is sized from width and height but the loop runs over pixels, so the two have to
  // agree. 0xFF405060 is stored as the bytes 40, 50, 60.
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const std::uint32_t p = Rgb(image.pixels[i]);
    rgb[i * 3] = static_cast<unsigned char>(p >> 16);
    rgb[i * 3 + 1] = static_cast<unsigned char>(p >> 8);
    rgb[i * 3 + 2] = static_cast<unsigned char>(p);
  }
  return stbi_write_png(path.c_str(), image.width, image.height, 3, rgb.data(), image.width * 3) != 0;
}

bool ReadRgbPng(const std::string& path, GyBitmap& image) {
  int w = 0, h = 0, channels = 0;
  // The last argument makes stb deliver three bytes per pixel whatever the file holds, which the i
  // * 3 indexing relies on. On failure the caller's image is left as it was.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
  if (data == nullptr) return false;
  image = GyBitmap(w, h);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] =
        0xFF000000u | (std::uint32_t{data[i * 3]} << 16) | (std::uint32_t{data[i * 3 + 1]} << 8) | data[i * 3 + 2];
  }
  stbi_image_free(data);
  return true;
}

::testing::AssertionResult ImagesMatch(const GyBitmap& actual, const GyBitmap& expected, GoldenTolerance tolerance) {
  // This has to come first, because the loop indexes both pictures with the same i.
  if (actual.width != expected.width || actual.height != expected.height) {
    return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << ", expected "
                                         << expected.width << "x" << expected.height;
  }
  // Two empty pictures are equal; going on would divide zero by zero.
  if (actual.pixels.empty()) return ::testing::AssertionSuccess();
  std::size_t matching = 0;
  int worst = 0;
  for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
    const std::uint32_t a = Rgb(actual.pixels[i]);
    const std::uint32_t e = Rgb(expected.pixels[i]);
    int diff = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      // A pixel counts by its worst channel, not by the sum: differences of 8, 8 and 8 give 8.
      diff = std::max(diff, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((e >> shift) & 0xFF)));
    }
    worst = std::max(worst, diff);
    if (diff <= tolerance.perChannel) ++matching;
  }
  const double share = static_cast<double>(matching) / static_cast<double>(actual.pixels.size());
  // A share equal to the minimum passes: of 1000 pixels, 995 matching is enough for 0.995 and 994
  // is not.
  if (share < tolerance.minMatching) {
    return ::testing::AssertionFailure() << (share * 100.0) << "% of pixels within " << tolerance.perChannel
                                         << " per channel (need " << (tolerance.minMatching * 100.0)
                                         << "%), largest difference " << worst;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult MatchesGolden(const GyBitmap& image, const std::string& name, GoldenTolerance tolerance) {
  const std::string path = GoldenPath(name);
  // Nothing is compared in this mode, so a test passes whenever its file could be written.
  if (UpdateRequested()) {
    if (!WriteRgbPng(path, image)) return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess();
  }
  GyBitmap expected;
  if (!ReadRgbPng(path, expected)) {
    return ::testing::AssertionFailure() << "no golden picture " << path << " (run with ZEL_UPDATE_GOLDEN=1)";
  }
  ::testing::AssertionResult result = ImagesMatch(image, expected, tolerance);
  if (!result) {
    // Keep the picture that failed beside the build, for a look.
    const std::string failed = std::string(ZEL_RENDER_BUILD_DIR) + "/" + name + ".actual.png";
    WriteRgbPng(failed, image);
    result << " (actual picture written to " << failed << ")";
  }
  return result;
}

}  // namespace zel::test
