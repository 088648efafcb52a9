// PNG snapshots of engine bitmaps through libpng's simplified writer.
//
// The picture is written to a temporary file beside the target and renamed
// over it, so a process killed while writing leaves the old picture or the
// new one, never a truncated file. The temporary's name carries the writer's
// process id, so the next writer of the same picture removes what a killed
// one left.
#include <dirent.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/gy/gy_internal.h"

namespace zel::gy {
namespace {

// Removes "<path>.<pid>.XXXXXX" files whose process no longer exists.
void RemoveDeadWritersTemporaries(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name.size() <= prefix.size() + 7 || name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view rest = name.substr(prefix.size());
    const std::size_t dot = rest.find('.');
    if (dot == 0 || dot == std::string_view::npos || rest.size() - dot != 7) continue;
    char* end = nullptr;
    const std::string digits(rest.substr(0, dot));
    const long pid = std::strtol(digits.c_str(), &end, 10);
    if (*end != '\0' || pid <= 0 || digits[0] == '+' || digits[0] == '-') continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink((dir + "/" + std::string(name)).c_str());
  }
  ::closedir(listing);
}

}  // namespace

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
  RemoveDeadWritersTemporaries(path);
  std::string temp = path + "." + std::to_string(::getpid()) + ".XXXXXX";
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
