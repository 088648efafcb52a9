/*
 * Contains and Set load the file once, guarded by loaded_, and then work on the set in memory. Set
 * rewrites the whole file after a real change, and a failed write leaves that change in memory.
 */
#include "control/favourites_store.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "platform/files/files.h"
#include "platform/log/log.h"

namespace zel::control {

std::string FavouritesStore::DefaultPath() {
  if (const char* env = std::getenv("ZEL_FAVOURITES"); env != nullptr && *env != '\0') return env;
  // A relative value is passed over, as the XDG rules ask.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
    return std::string(xdg) + "/zel/favourites";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::string(home) + "/.config/zel/favourites";
  }
  return ".config/zel/favourites";
}

void FavouritesStore::Load() {
  // Set before reading, so a missing file is not tried again on every query.
  loaded_ = true;
  const std::optional<std::string> text = zel::files::ReadWholeFile(path_);
  if (!text) return;
  std::string_view rest(*text);
  while (!rest.empty() && ids_.size() < kMaxFavourites) {
    // A last line without a newline gives npos, which the minimum turns into the remaining length.
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    std::int32_t id = 0;
    const auto [at, error] = std::from_chars(line.data(), line.data() + line.size(), id);
    // A line that is not a table id is left out.
    if (error == std::errc() && at == line.data() + line.size()) ids_.insert(id);
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
}

void FavouritesStore::Save() const {
  // A folder that cannot be made shows up as a failed write below.
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
  std::ofstream out(path_, std::ios::trunc);
  for (std::int32_t id : ids_) out << id << '\n';
  out.flush();
  if (!out) zel::log::Write(zel::log::Level::Warning, "cannot write the favourite tables to " + path_);
}

bool FavouritesStore::Contains(std::int32_t tableId) {
  if (!loaded_) Load();
  return ids_.contains(tableId);
}

bool FavouritesStore::Set(std::int32_t tableId, bool favourite) {
  if (!loaded_) Load();
  if (favourite == ids_.contains(tableId)) return false;
  // A full list refuses additions but still allows removals.
  if (favourite && ids_.size() >= kMaxFavourites) return false;
  if (favourite) {
    ids_.insert(tableId);
  } else {
    ids_.erase(tableId);
  }
  Save();
  return true;
}

}  // namespace zel::control
