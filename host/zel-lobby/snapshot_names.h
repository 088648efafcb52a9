// Where S saves the lobby's picture: zel-lobby-N.png in a folder fixed at
// start (the current directory then, or --snapshot-dir taken from there), N
// the first number not yet taken, so earlier snapshots are never overwritten.
#pragma once

#include <string>

namespace zel::host {

class SnapshotNames {
 public:
  // `dir` as the user gave it ("" for the current directory), read now.
  explicit SnapshotNames(const std::string& dir);

  struct Name {
    std::string path;   // to write, valid whatever the working directory becomes
    std::string shown;  // as the user would write it from where they started
  };
  Name Next() const;

 private:
  std::string base_;   // absolute folder, ending in '/'
  std::string shown_;  // the folder as given, "" or ending in '/'
};

}  // namespace zel::host
