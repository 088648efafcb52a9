// inotify over a folder tree: one watch per folder, non-blocking reads.
#include "host/common/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zel::tools {
namespace {

constexpr std::uint32_t kFileEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

FileWatch::~FileWatch() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileWatch::Start(const std::string& root) {
  if (fd_ >= 0) ::close(fd_);
  folders_.clear();
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    error_ = std::string("inotify: ") + std::strerror(errno);
    return false;
  }
  AddTree(root);
  // AddTree registers the root first, so an empty map means that the root itself could not be
  // watched; a subfolder that fails is just left out.
  if (folders_.empty()) {
    error_ = "cannot watch " + root + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void FileWatch::AddTree(const std::string& folder) {
  // The watch is added before the folder is listed, so a subfolder made in between turns up in the
  // listing, as an event, or both. Meeting it twice does no harm: inotify returns the same
  // descriptor again and the entry is rewritten.
  const int wd = ::inotify_add_watch(fd_, folder.c_str(), kFileEvents | IN_ONLYDIR);
  if (wd < 0) return;
  folders_[wd] = folder;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    // Links are not followed, so one pointing back to a parent cannot make the recursion endless.
    if (it->is_directory(typeError) && !it->is_symlink(typeError)) AddTree(it->path().string());
  }
}

void FileWatch::Drain(std::uint64_t nowMs) {
  if (fd_ < 0) return;
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got <= 0) return;  // EAGAIN: nothing more for now
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const ssize_t size = static_cast<ssize_t>(sizeof(inotify_event) + event.len);
      if (at + size > got) break;
      const auto folder = folders_.find(event.wd);
      if ((event.mask & IN_CREATE) && (event.mask & IN_ISDIR) && folder != folders_.end() && event.len > 0) {
        // The kernel pads the name with NULs up to event.len.
        const char* name = buffer + at + sizeof(inotify_event);
        AddTree(folder->second + "/" + std::string(name, ::strnlen(name, event.len)));
      }
      if (event.mask & IN_IGNORED) folders_.erase(event.wd);
      if (event.mask & kFileEvents) {
        pending_ = true;
        lastChangeMs_ = nowMs;
      }
      at += size;
    }
  }
}

bool FileWatch::Settled(std::uint64_t nowMs) {
  Drain(nowMs);
  // The quiet time runs from the poll that read the change. One read at 1000 gives false at 1099
  // and true at 1100; another read at 1050 moves that to 1150.
  if (!pending_ || nowMs < lastChangeMs_ + kSettleMs) return false;
  pending_ = false;
  return true;
}

}  // namespace zel::tools
