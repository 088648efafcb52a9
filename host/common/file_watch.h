// Watching a folder tree for changed files (inotify), for hosts that reload a
// room while its author edits it. Polled from the host's own loop; nothing
// blocks and nothing runs on another thread.
//
//   zel::tools::FileWatch watch;
//   if (!watch.Start(".")) ...;            // the folder and every folder below it
//   loop: if (watch.Settled(nowMs)) reload();
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace zel::tools {

class FileWatch {
 public:
  // A change counts once nothing more has changed for this long: an editor's
  // save is often several writes and a rename.
  static constexpr std::uint64_t kSettleMs = 100;

  FileWatch() = default;
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Watches `root` and every folder below it (folders made later too). False,
  // with the reason in Error(), when inotify cannot be set up.
  bool Start(const std::string& root);
  const std::string& Error() const { return error_; }

  // Reads what has happened; true once for each burst of changes (files
  // written, created, moved or deleted), when it has been quiet for kSettleMs.
  bool Settled(std::uint64_t nowMs);

 private:
  void AddTree(const std::string& folder);
  void Drain(std::uint64_t nowMs);

  int fd_ = -1;
  std::unordered_map<int, std::string> folders_;  // watch descriptor -> folder
  bool pending_ = false;
  std::uint64_t lastChangeMs_ = 0;
  std::string error_;
};

}  // namespace zel::tools
