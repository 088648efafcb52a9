// PNG snapshots of engine bitmaps through libpng's simplified writer.
//
// The picture is written to a temporary file beside the target and renamed
// over it, so a process killed while writing leaves the old picture or the
// new one, never a truncated file.
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  // mkstemp makes the file private; a snapshot gets the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  (void)::fchmod(fd, 0666 & ~mask);
  FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  const int ok = png_image_write_to_stdio(&png, file, 0, straight.data(), 0, nullptr);
  png_image_free(&png);
  const bool flushed = std::fflush(file) == 0 && ::fsync(fd) == 0;
  const bool closed = std::fclose(file) == 0;
  if (ok == 0 || !flushed || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace zel::gy
