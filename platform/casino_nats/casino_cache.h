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
  Refused,    // a bad value: the key counts as absent (*error says why)
};

class ZEL_EXPORT CasinoCache {
 public:
  explicit CasinoCache(std::string casino) : casino_(std::move(casino)) {}

  const std::string& Casino() const { return casino_; }

  // A put of `bytes` under `key` at `revision` (the bucket's sequence number).
  Applied ApplyPut(const FeedKey& key, std::string_view bytes, std::uint64_t revision, std::string* error);
  // The key was deleted or purged at `revision`: the table empties, the jackpot goes.
  Applied ApplyDelete(const FeedKey& key, std::uint64_t revision);
  // The stream holds nothing for the key (as of the stream's `lastSeq`): a
  // value held from `lastSeq` or before goes. A newer value stays.
  Applied ApplyAbsent(const FeedKey& key, std::uint64_t lastSeq);
  // Forgets a table (no longer watched).
  void Drop(const FeedKey& key);
  // A new stream took the bucket's name: its revisions count from 1 again.
  // The values stay on show until the new stream's read replaces them, but
  // any revision of the new stream now counts as newer.
  void ForgetRevisions();

  // The revision held for a key; 0 when none.
  std::uint64_t Revision(const FeedKey& key) const;
  // The highest revision held for any key; 0 when none.
  std::uint64_t MaxRevision() const;

  const TableValue* Table(std::int32_t id) const;
  std::optional<std::int32_t> JackpotAmount(std::int32_t id) const;

  // The lobby's texts: users lines of the listed tables (tab-separated ids),
  // the info line of one table (empty when unknown), the jackpot lines of `ids`.
  std::string UsersText(std::string_view tableList) const;
  std::string TableInfoLine(std::string_view tableId) const;
  std::string JackpotLines(const std::vector<std::int32_t>& ids) const;
  // What the lobby is told of changed jackpots: a jackpot that went (deleted,
  // or its value refused) as 0, the amount a lobby shows for one it never had.
  std::string ChangedJackpotLines(const std::vector<std::int32_t>& ids) const;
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
