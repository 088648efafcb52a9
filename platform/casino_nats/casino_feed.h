// A feed: what writes a casino's state into its bucket. Values that the
// server has not accepted (a server down, a cluster electing a leader) are
// kept and written again by Flush, newest value per key, so a feed that
// keeps calling Flush loses nothing across an outage.
//
// A bucket the feed creates caps the consumers its stream may hold, so that
// readers cannot fill the server with them. A write the server refuses for
// the user's permissions is named as such; after one, further writes are only
// kept until Flush finds the server accepting them again.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/casino_nats/casino_settings.h"
#include "platform/casino_nats/feed_value.h"
#include "platform/export.h"

struct __kvStore;

namespace zel::casino {

class NatsLink;

inline constexpr std::int64_t kDefaultMaxConsumers = 10000;

// {"version":1,"unix_ms":<ms since the epoch>}: the feed's clock, written
// under the key "feed.heartbeat" every few seconds so that readers can tell a
// stopped feed.
ZEL_EXPORT std::string EncodeHeartbeat(std::int64_t unixMs);

struct FeedCounters {
  std::uint64_t writes = 0;      // values the server accepted
  std::uint64_t refused = 0;     // writes the server answered with a refusal
  std::uint64_t failed = 0;      // writes that got no answer (no server, a timeout)
  std::uint64_t reconnects = 0;  // connections made again after a loss
  std::uint64_t revision = 0;    // the bucket's revision of the last accepted write
};

class ZEL_EXPORT FeedWriter {
 public:
  // Connects and opens (or creates, with `replicas` copies and at most
  // `maxConsumers` consumers) the bucket.
  static std::unique_ptr<FeedWriter> Open(const CasinoSettings& settings, int replicas, std::int64_t maxConsumers,
                                          std::string* error);
  static std::unique_ptr<FeedWriter> Open(const CasinoSettings& settings, int replicas, std::string* error) {
    return Open(settings, replicas, kDefaultMaxConsumers, error);
  }
  ~FeedWriter();
  FeedWriter(const FeedWriter&) = delete;
  FeedWriter& operator=(const FeedWriter&) = delete;

  // Each returns true when the server accepted the value now; otherwise it is
  // kept for Flush (*error, if given, says why it failed).
  bool PutTable(const TableValue& value, std::string* error = nullptr);
  bool PutJackpot(const JackpotValue& value, std::string* error = nullptr);
  bool PutHeartbeat(std::int64_t unixMs, std::string* error = nullptr);
  // Any bytes under any key (tests of what lobbies do with bad values).
  bool PutRaw(const std::string& key, std::string_view bytes, std::string* error = nullptr);
  // Takes `key` out of the bucket (a delete marker readers see).
  bool Delete(const std::string& key, std::string* error = nullptr);

  // Writes again what was not accepted; true when nothing is left.
  bool Flush(std::string* error = nullptr);
  std::size_t Unsent() const { return unsent_.size(); }
  bool Connected() const;
  // True since the server last refused a write for this user's permissions.
  bool PermissionDenied() const { return permissionDenied_; }
  FeedCounters Counters() const;
  // The server the feed talks to now ("" when none).
  std::string ConnectedUrl() const;
  const std::string& Casino() const { return casino_; }

 private:
  FeedWriter() = default;
  // `bytes` nullopt deletes the key.
  bool Put(const std::string& key, const std::optional<std::string>& bytes, std::string* error, bool retrying = false);
  std::string Refusal(const std::string& key) const;

  std::string casino_;
  std::unique_ptr<NatsLink> link_;
  __kvStore* kv_ = nullptr;
  std::map<std::string, std::optional<std::string>> unsent_;  // nullopt: a delete
  bool permissionDenied_ = false;
  FeedCounters counters_;
  std::shared_ptr<std::atomic<std::uint64_t>> reconnects_ = std::make_shared<std::atomic<std::uint64_t>>(0);
};

}  // namespace zel::casino
