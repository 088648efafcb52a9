/*
 * Holds the latest table and jackpot values of a feed and writes them out as the tab-separated
 * lines the lobby scans. Puts, deletes and absences go in with a revision, which decides whether
 * they are still news; the result tells the caller whether anything visible changed. An entry can
 * exist without being present: it then remembers its revision while the readers treat the value as
 * missing.
 */
#include "platform/casino_nats/casino_cache.h"

#include <algorithm>
#include <charconv>

namespace zel::casino {

std::vector<std::int32_t> ParseTableList(std::string_view list) {
  std::vector<std::int32_t> ids;
  std::size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && (list[i] == '\t' || list[i] == ' ' || list[i] == '\n' || list[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < list.size() && list[i] != '\t' && list[i] != ' ' && list[i] != '\n' && list[i] != '\r') ++i;
    // Separators at the end of the list leave an empty token; the outer loop then stops.
    if (i == start) continue;
    std::int32_t id = 0;
    const char* end = list.data() + i;
    auto [ptr, ec] = std::from_chars(list.data() + start, end, id);
    // The whole token must be a number that fits 32 bits: "12x" or "99999999999" is skipped, and
    // the ids after it are still read.
    if (ec == std::errc() && ptr == end) ids.push_back(id);
  }
  return ids;
}

// A refused value still counts as seen at its revision: the same bad value
// read again is not reported again, and an older good value stays older. It
// replaces the value held, as it does in the bucket: a lobby started after it
// finds no good value either, so every lobby shows the key as absent.
Applied CasinoCache::ApplyPut(const FeedKey& key, std::string_view bytes, std::uint64_t revision, std::string* error) {
  if (key.kind == KeyKind::Table) {
    TableEntry& entry = tables_[key.id];
    // Revisions must rise strictly: after 8, another 8 or a late 5 is dropped before its bytes are
    // decoded.
    if (revision <= entry.revision) return Applied::Unchanged;
    entry.revision = revision;
    auto decoded = DecodeTable(bytes, casino_, key.id, error);
    if (!decoded) {
      entry.present = false;
      entry.value = TableValue{};
      return Applied::Refused;
    }
    // Compared before the old value is overwritten. The same content at a newer revision moves the
    // revision on but reports no change.
    const bool same = entry.present && entry.value == *decoded;
    entry.present = true;
    entry.value = std::move(*decoded);
    return same ? Applied::Unchanged : Applied::Changed;
  }
  JackpotEntry& entry = jackpots_[key.id];
  if (revision <= entry.revision) return Applied::Unchanged;
  entry.revision = revision;
  auto decoded = DecodeJackpot(bytes, casino_, key.id, error);
  if (!decoded) {
    entry.present = false;
    return Applied::Refused;
  }
  // The amount of an absent entry is stale, so presence is checked too: a jackpot that returns at
  // its old amount counts as changed.
  const bool same = entry.present && entry.amount == decoded->amount;
  entry.present = true;
  entry.amount = decoded->amount;
  return same ? Applied::Unchanged : Applied::Changed;
}

// The entry stays behind as a marker with the delete's revision. After a delete at 9, a put at 7
// that arrives late cannot bring the value back.
Applied CasinoCache::ApplyDelete(const FeedKey& key, std::uint64_t revision) {
  if (key.kind == KeyKind::Table) {
    TableEntry& entry = tables_[key.id];
    if (revision <= entry.revision) return Applied::Unchanged;
    entry.revision = revision;
    // Read before the flag is cleared, since deleting a key that was not shown changes nothing for
    // the lobby.
    const bool was = entry.present;
    entry.present = false;
    entry.value = TableValue{};
    return was ? Applied::Changed : Applied::Unchanged;
  }
  JackpotEntry& entry = jackpots_[key.id];
  if (revision <= entry.revision) return Applied::Unchanged;
  entry.revision = revision;
  const bool was = entry.present;
  entry.present = false;
  return was ? Applied::Changed : Applied::Unchanged;
}

// Removes a value whose key was found missing as of lastSeq. An entry with a higher revision is
// newer than that finding and stays: with lastSeq 50, revision 52 survives and 50 goes. Unlike a
// delete, this neither creates an entry nor moves its revision.
Applied CasinoCache::ApplyAbsent(const FeedKey& key, std::uint64_t lastSeq) {
  if (key.kind == KeyKind::Table) {
    auto it = tables_.find(key.id);
    if (it == tables_.end() || it->second.revision > lastSeq || !it->second.present) return Applied::Unchanged;
    it->second.present = false;
    it->second.value = TableValue{};
    return Applied::Changed;
  }
  auto it = jackpots_.find(key.id);
  if (it == jackpots_.end() || it->second.revision > lastSeq || !it->second.present) return Applied::Unchanged;
  it->second.present = false;
  return Applied::Changed;
}

// The values stay readable while the revisions restart at 0, so the next put of any revision from
// 1 is accepted, and it reports a change only if the content differs.
void CasinoCache::ForgetRevisions() {
  for (auto& [id, entry] : tables_) entry.revision = 0;
  for (auto& [id, entry] : jackpots_) entry.revision = 0;
}

// Erases the revision along with the value, so unlike after ApplyDelete nothing is left to hold
// back an older put.
void CasinoCache::Drop(const FeedKey& key) {
  if (key.kind == KeyKind::Table) tables_.erase(key.id);
  else jackpots_.erase(key.id);
}

// 0 stands for a key without an entry, and also for one whose revision was forgotten.
std::uint64_t CasinoCache::Revision(const FeedKey& key) const {
  if (key.kind == KeyKind::Table) {
    auto it = tables_.find(key.id);
    return it != tables_.end() ? it->second.revision : 0;
  }
  auto it = jackpots_.find(key.id);
  return it != jackpots_.end() ? it->second.revision : 0;
}

std::uint64_t CasinoCache::MaxRevision() const {
  std::uint64_t most = 0;
  // Entries that are not present count as well, since a delete or a refused value also moved the
  // feed on.
  for (const auto& [id, entry] : tables_) most = std::max(most, entry.revision);
  for (const auto& [id, entry] : jackpots_) most = std::max(most, entry.revision);
  return most;
}

const TableValue* CasinoCache::Table(std::int32_t id) const {
  auto it = tables_.find(id);
  // The pointer leads into the entry itself: a later put or delete changes what it shows, and Drop
  // ends its life.
  return it != tables_.end() && it->second.present ? &it->second.value : nullptr;
}

std::optional<std::int32_t> CasinoCache::JackpotAmount(std::int32_t id) const {
  auto it = jackpots_.find(id);
  if (it == jackpots_.end() || !it->second.present) return std::nullopt;
  return it->second.amount;
}

std::string CasinoCache::UsersText(std::string_view tableList) const {
  std::string out;
  // Lines follow the order of the list, and an id named twice is written twice.
  for (std::int32_t id : ParseTableList(tableList)) {
    const TableValue* table = Table(id);
    if (table == nullptr) continue;
    for (const SeatedUser& user : table->users) {
      // The field order is the one ScanUsersLine reads: table, seat, status, name, value. Seat 3
      // of table 12034 begins "12034", tab, "3", tab, "P".
      out += std::to_string(id) + '\t' + std::to_string(user.seat) + "\tP\t" + user.name + '\t' +
             std::to_string(user.character) + '\n';
    }
  }
  return out;
}

std::string CasinoCache::TableInfoLine(std::string_view tableId) const {
  const auto ids = ParseTableList(tableId);
  // The text must hold exactly one valid id; none or several give an empty answer, just like an
  // unknown table.
  if (ids.size() != 1) return {};
  const TableValue* table = Table(ids.front());
  if (table == nullptr) return {};
  return std::to_string(table->table) + '\t' + std::to_string(table->stakes) + '\t' + std::to_string(table->second) +
         '\t' + std::to_string(table->subtype) + '\t' + table->status;
}

std::string CasinoCache::JackpotLines(const std::vector<std::int32_t>& ids) const {
  std::string out;
  for (std::int32_t id : ids) {
    if (auto amount = JackpotAmount(id)) out += std::to_string(id) + '\t' + std::to_string(*amount) + '\n';
  }
  return out;
}

// Differs from JackpotLines for an entry that is no longer present: a deleted jackpot 7 yields the
// amount 0 here instead of being left out, so its meter gets a new target. Ids without an entry
// are skipped.
std::string CasinoCache::ChangedJackpotLines(const std::vector<std::int32_t>& ids) const {
  std::string out;
  for (std::int32_t id : ids) {
    auto it = jackpots_.find(id);
    if (it == jackpots_.end()) continue;
    out += std::to_string(id) + '\t' + std::to_string(it->second.present ? it->second.amount : 0) + '\n';
  }
  return out;
}

std::vector<std::int32_t> CasinoCache::JackpotIds() const {
  std::vector<std::int32_t> ids;
  for (const auto& [id, entry] : jackpots_)
    if (entry.present) ids.push_back(id);
  // Sorting makes the order independent of how the map iterates.
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace zel::casino
