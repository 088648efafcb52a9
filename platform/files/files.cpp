/*
 * Turns Windows-style paths into names on this file system, reads whole regular files within a
 * size limit and supplies a millisecond tick count. Reading and the can-it-be-opened check both
 * resolve the path first, then share one open step that rejects anything but a regular file before
 * a byte is read. That step only marks a failure as a refusal; the whole-file reader turns the
 * mark into a log line, while the check stays silent. The tick source is process-wide state,
 * replaced by one function and consulted again on each tick request.
 */
#include "platform/files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/log/log.h"

namespace zel::files {
namespace {

// Only A to Z are folded, so bytes from 128 up, such as those in UTF-8 names, must match exactly
// and the locale has no effect.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool Exists(const std::string& path) {
  // lstat does not follow links, so a dangling symbolic link counts as existing and keeps its name
  // as written.
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `directory` equal to `name` ignoring case, if there is one.
std::optional<std::string> FindEntryIgnoringCase(const std::string& directory, std::string_view name) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  // The order of readdir is up to the file system: when two entries differ only in case, either
  // may be the one returned.
  while (const dirent* entry = ::readdir(dir)) {
    if (EqualsIgnoringAsciiCase(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

std::function<std::uint32_t()>& TickSource() {
  // A function-local static is built on first use, so a source can be installed even while other
  // globals are still being constructed.
  static std::function<std::uint32_t()> source;
  return source;
}

}  // namespace

std::string ResolvePath(std::string_view path) {
  std::string unix_path(path);
  for (char& c : unix_path) {
    if (c == '\\') c = '/';
  }
  if (unix_path.empty() || Exists(unix_path)) return unix_path;

  std::string resolved;
  std::size_t pos = 0;
  if (unix_path[0] == '/') {
    resolved = "/";
    pos = 1;
  }
  while (pos <= unix_path.size()) {
    std::size_t slash = unix_path.find('/', pos);
    if (slash == std::string::npos) slash = unix_path.size();
    std::string_view component(unix_path.data() + pos, slash - pos);
    std::string prefix = resolved;
    if (!component.empty()) {
      std::string candidate = prefix + std::string(component);
      // With Scripts/Room.DSC asked for and scripts/room.dsc on disk, the first round scans the
      // current directory and gives "scripts/", and the second scans that and gives
      // "scripts/room.dsc". Each match must therefore be settled before the next component is
      // looked up.
      if (component != "." && component != ".." && !Exists(candidate)) {
        if (auto match = FindEntryIgnoringCase(prefix, component)) candidate = prefix + *match;
      }
      resolved = candidate;
    }
    if (slash < unix_path.size()) {
      if (!resolved.empty() && resolved.back() != '/') resolved += '/';
    }
    pos = slash + 1;
  }
  return resolved;
}

namespace {

// Opens a file for reading without blocking (a FIFO with no writer would
// otherwise wait forever) and accepts it only when it is a regular file.
// -1 on failure with *why set; the size of an accepted file in *size.
int OpenRegular(const std::string& resolved, std::uint64_t* size, std::string* why, bool* refused) {
  *refused = false;
  const int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    *why = std::strerror(errno);
    return -1;
  }
  struct stat st;
  // The open descriptor is examined, not the path, so the type and size belong to the very file
  // that will be read.
  if (::fstat(fd, &st) != 0) {
    *why = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    *why = S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file";
    *refused = !S_ISDIR(st.st_mode);
    ::close(fd);
    return -1;
  }
  // Reads of a regular file do not block anyway; clear the flag for plainness.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  *size = static_cast<std::uint64_t>(st.st_size);
  return fd;
}

}  // namespace

std::optional<std::string> ReadWholeFile(std::string_view path, std::string* reason) {
  const std::string resolved = ResolvePath(path);
  auto fail = [&](const std::string& why, bool refused) -> std::optional<std::string> {
    if (refused) zel::log::Write(zel::log::Level::Error, "cannot read " + resolved + ": " + why);
    if (reason != nullptr) *reason = why;
    return std::nullopt;
  };
  std::uint64_t size = 0;
  std::string why;
  bool refused = false;
  const int fd = OpenRegular(resolved, &size, &why, &refused);
  if (fd < 0) return fail(why, refused);
  if (size > kMaxReadBytes) {
    ::close(fd);
    return fail("too large (" + std::to_string(size) + " bytes, at most " + std::to_string(kMaxReadBytes) + ")", true);
  }
  std::string data;
  data.resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  int readErrno = 0;
  while (got < data.size()) {
    ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // errno is saved here because the close below may overwrite it.
    if (n < 0) readErrno = errno;
    // Zero means the file ended before the size fstat gave, for instance because it was cut short
    // meanwhile; that is not an error.
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (readErrno != 0) return fail(std::strerror(readErrno), false);
  data.resize(got);  // a short read keeps only the bytes actually read
  return data;
}

bool CanOpenForReading(std::string_view path) {
  std::uint64_t size = 0;
  std::string why;
  bool refused = false;
  const int fd = OpenRegular(ResolvePath(path), &size, &why, &refused);
  if (fd < 0) return false;
  ::close(fd);
  return size <= kMaxReadBytes;
}

std::uint32_t TickCount() {
  if (const auto& source = TickSource()) return source();
  using namespace std::chrono;
  // The start is fixed by the first call that needs real time, so that call returns about 0.
  static const auto start = steady_clock::now();
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

void SetTickSource(std::function<std::uint32_t()> source) { TickSource() = std::move(source); }

}  // namespace zel::files
