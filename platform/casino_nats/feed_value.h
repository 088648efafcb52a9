// The values of a casino's key-value bucket: one key per table
// ("table.<id>") and per jackpot ("jackpot.<id>"), each a JSON object with a
// version field (docs/casino-feed.md). Decoding is strict: a value that is too
// large, not JSON, of wrong types, of another version or another casino, or
// with a name the lobby cannot show is refused with a reason, never half read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/comm/local_casino.h"
#include "platform/export.h"

namespace zel::casino {

inline constexpr int kFeedVersion = 1;
inline constexpr std::size_t kMaxValueBytes = 64 * 1024;
// The lobby's seat name field holds 299 bytes.
inline constexpr std::size_t kMaxNameBytes = 299;
inline constexpr int kMaxSeats = zel::comm::kMaxTableSeats;

struct ZEL_EXPORT SeatedUser {
  std::int32_t seat = 0;       // 1-based
  std::int32_t character = 0;  // 1-based character number drawn on the seat
  std::string name;            // UTF-8, one word
  bool operator==(const SeatedUser&) const = default;
};

struct ZEL_EXPORT TableValue {
  std::int32_t table = 0;
  std::int32_t stakes = 0;  // the first amount, hundredths
  std::int32_t second = 0;  // the second amount, hundredths
  std::int32_t subtype = 0;
  std::string status = "open";
  std::int32_t seats = 0;
  std::vector<SeatedUser> users;  // ordered by seat, one per seat at most
  bool operator==(const TableValue&) const = default;
};

struct ZEL_EXPORT JackpotValue {
  std::int32_t jackpot = 0;
  std::int32_t amount = 0;
  bool operator==(const JackpotValue&) const = default;
};

enum class KeyKind { Table, Jackpot };
struct ZEL_EXPORT FeedKey {
  KeyKind kind = KeyKind::Table;
  std::int32_t id = 0;
  bool operator==(const FeedKey&) const = default;
};

ZEL_EXPORT std::string TableKey(std::int32_t id);
ZEL_EXPORT std::string JackpotKey(std::int32_t id);
// "table.<id>" or "jackpot.<id>" with a decimal 32-bit id; nullopt otherwise.
ZEL_EXPORT std::optional<FeedKey> ParseKey(std::string_view key);

// A name the lobby can carry: 1 to 299 bytes of valid UTF-8 without white
// space or control characters (the users text reads a name as one word).
ZEL_EXPORT bool ValidName(std::string_view name);

// `casino`: the bucket's casino, which the value must name. `key`: the id the
// key carries, which the value must repeat. *error (may be null) gets the reason.
ZEL_EXPORT std::optional<TableValue> DecodeTable(std::string_view bytes, std::string_view casino, std::int32_t key,
                                                 std::string* error);
ZEL_EXPORT std::optional<JackpotValue> DecodeJackpot(std::string_view bytes, std::string_view casino, std::int32_t key,
                                                     std::string* error);

ZEL_EXPORT std::string EncodeTable(const TableValue& value, std::string_view casino);
ZEL_EXPORT std::string EncodeJackpot(const JackpotValue& value, std::string_view casino);

}  // namespace zel::casino
