// A feed: what writes a casino's state into its bucket. Values that the
// server has not accepted (a server down, a cluster electing a leader) are
// kept and written again by Flush, newest value per key, so a feed that
// keeps calling Flush loses nothing across an outage.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/casino_nats/casino_settings.h"
#include "platform/casino_nats/feed_value.h"
#include "platform/export.h"

struct __kvStore;

namespace zel::casino {

class NatsLink;

class ZEL_EXPORT FeedWriter {
 public:
  // Connects and opens (or creates, with `replicas` copies) the bucket.
  static std::unique_ptr<FeedWriter> Open(const CasinoSettings& settings, int replicas, std::string* error);
  ~FeedWriter();
  FeedWriter(const FeedWriter&) = delete;
  FeedWriter& operator=(const FeedWriter&) = delete;

  // Each returns true when the server accepted the value now; otherwise it is
  // kept for Flush (*error, if given, says why it failed).
  bool PutTable(const TableValue& value, std::string* error = nullptr);
  bool PutJackpot(const JackpotValue& value, std::string* error = nullptr);
  // Any bytes under any key (tests of what lobbies do with bad values).
  bool PutRaw(const std::string& key, std::string_view bytes, std::string* error = nullptr);

  // Writes again what was not accepted; true when nothing is left.
  bool Flush(std::string* error = nullptr);
  std::size_t Unsent() const { return unsent_.size(); }
  bool Connected() const;
  // The server the feed talks to now ("" when none).
  std::string ConnectedUrl() const;
  const std::string& Casino() const { return casino_; }

 private:
  FeedWriter() = default;
  bool Put(const std::string& key, const std::string& bytes, std::string* error);

  std::string casino_;
  std::unique_ptr<NatsLink> link_;
  __kvStore* kv_ = nullptr;
  std::map<std::string, std::string> unsent_;
};

}  // namespace zel::casino
