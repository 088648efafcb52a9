// PNG snapshots of engine bitmaps through libpng's simplified writer.
#include <png.h>

#include <cstring>

#include "platform/gy/gy_internal.h"

namespace zel::gy {

bool WritePngFile(const GyBitmap& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height) {
    return false;
  }
  // PNG keeps straight alpha; our pixels are premultiplied.
  std::vector<std::uint32_t> straight(image.pixels.size());
  for (std::size_t i = 0; i < straight.size(); ++i) {
    const std::uint32_t p = image.pixels[i];
    straight[i] = (p & 0xFF000000u) | Unpremultiplied(p);
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
  const int ok = png_image_write_to_file(&png, path.c_str(), 0, straight.data(), 0, nullptr);
  png_image_free(&png);
  return ok != 0;
}

}  // namespace zel::gy
