/*
 * Fixes the folder as an absolute path once, then finds a free number on each call by probing the
 * disk from 1 upward; nothing is reserved until the caller writes the file.
 */
#include "host/zel-lobby/snapshot_names.h"

#include <filesystem>
#include <system_error>

namespace zel::host {

SnapshotNames::SnapshotNames(const std::string& dir) : shown_(dir) {
  std::error_code error;
  std::filesystem::path base = std::filesystem::absolute(dir.empty() ? "." : dir, error);
  base_ = error ? dir : base.lexically_normal().string();
  if (!base_.empty() && base_.back() != '/') base_.push_back('/');
  // An empty folder stays empty, or the shown name would start at the root.
  if (!shown_.empty() && shown_.back() != '/') shown_.push_back('/');
}

SnapshotNames::Name SnapshotNames::Next() const {
  for (long n = 1;; ++n) {
    const std::string file = "zel-lobby-" + std::to_string(n) + ".png";
    std::error_code error;
    if (!std::filesystem::exists(base_ + file, error) || n == 1000000) return {base_ + file, shown_ + file};
  }
}

}  // namespace zel::host
