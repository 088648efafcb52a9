// The component's picture of the casino: the last good value of every table
// and jackpot it watches, with the bucket revision it came from, and the
// lobby's texts made from it. Values arrive from live messages and from
// resynchronising reads in any order; a value older than the one held is
// dropped, so the cache only ever moves forward. Not thread-safe: the
// component holds its lock around every call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/casino_nats/feed_value.h"
#include "platform/export.h"

namespace zel::casino {

enum class Applied {
  Changed,    // the cache holds the new value
  Unchanged,  // same or older revision, or the same content: nothing to tell
  Refused,    // a bad value: ignored, the last good state kept (*error says why)
};

class ZEL_EXPORT CasinoCache {
 public:
  explicit CasinoCache(std::string casino) : casino_(std::move(casino)) {}

  const std::string& Casino() const { return casino_; }

  // A put of `bytes` under `key` at `revision` (the bucket's sequence number).
  Applied ApplyPut(const FeedKey& key, std::string_view bytes, std::uint64_t revision, std::string* error);
  // The key was deleted or purged at `revision`: the table empties, the jackpot goes.
  Applied ApplyDelete(const FeedKey& key, std::uint64_t revision);
  // Forgets a table (no longer watched).
  void Drop(const FeedKey& key);

  // The revision held for a key; 0 when none.
  std::uint64_t Revision(const FeedKey& key) const;

  const TableValue* Table(std::int32_t id) const;
  std::optional<std::int32_t> JackpotAmount(std::int32_t id) const;

  // The lobby's texts: users lines of the listed tables (tab-separated ids),
  // the info line of one table (empty when unknown), the jackpot lines of `ids`.
  std::string UsersText(std::string_view tableList) const;
  std::string TableInfoLine(std::string_view tableId) const;
  std::string JackpotLines(const std::vector<std::int32_t>& ids) const;
  std::vector<std::int32_t> JackpotIds() const;

 private:
  struct TableEntry {
    std::uint64_t revision = 0;
    bool present = false;
    TableValue value;
  };
  struct JackpotEntry {
    std::uint64_t revision = 0;
    bool present = false;
    std::int32_t amount = 0;
  };

  std::string casino_;
  std::unordered_map<std::int32_t, TableEntry> tables_;
  std::unordered_map<std::int32_t, JackpotEntry> jackpots_;
};

// Decimal ids of a table list (tab or space separated); words that are not ids are skipped.
ZEL_EXPORT std::vector<std::int32_t> ParseTableList(std::string_view tableList);

}  // namespace zel::casino
