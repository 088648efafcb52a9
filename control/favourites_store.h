// The player's favourite tables: a small per-user file, one table id a line,
// in the configuration folder (ZEL_FAVOURITES, else
// $XDG_CONFIG_HOME/zel/favourites, else ~/.config/zel/favourites). Read when
// first asked, written on every change; a file that cannot be read is an
// empty list, one that cannot be written is reported to the log.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace zel::control {

class FavouritesStore {
 public:
  // Ids beyond this many are not kept (nor read from a file that holds more).
  static constexpr std::size_t kMaxFavourites = 1000;

  static std::string DefaultPath();
  explicit FavouritesStore(std::string path = DefaultPath()) : path_(std::move(path)) {}

  bool Contains(std::int32_t tableId);
  // Adds or removes; false when nothing changed (or the list is full).
  bool Set(std::int32_t tableId, bool favourite);
  const std::string& path() const { return path_; }

 private:
  void Load();
  void Save() const;
  std::string path_;
  std::set<std::int32_t> ids_;
  bool loaded_ = false;
};

}  // namespace zel::control
