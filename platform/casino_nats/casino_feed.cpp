/*
 * Writes encoded tables and jackpots to a key-value bucket and keeps whatever could not be
 * written. PutTable, PutJackpot, PutRaw and Flush all end in Put, the one place where unsent_
 * gains or loses entries. An object comes from Open, which hands it out only once both the
 * connection and the bucket are ready.
 */
#include "platform/casino_nats/casino_feed.h"

#include "platform/casino_nats/nats_link.h"

namespace zel::casino {

std::unique_ptr<FeedWriter> FeedWriter::Open(const CasinoSettings& settings, int replicas, std::string* error) {
  if (!ValidCasinoName(settings.casino)) {
    if (error) *error = "casino name \"" + settings.casino + "\" is not a bucket name";
    return nullptr;
  }
  std::unique_ptr<FeedWriter> feed(new FeedWriter);
  feed->casino_ = settings.casino;
  feed->link_ = NatsLink::Connect(settings, {}, error);
  if (!feed->link_) return nullptr;
  feed->kv_ = OpenBucket(feed->link_->JetStream(), settings.casino, true, replicas, error);
  if (feed->kv_ == nullptr) return nullptr;
  return feed;
}

FeedWriter::~FeedWriter() {
  // The bucket handle was opened through the link, so it goes first. Open also ends here when it
  // gives up halfway, with kv_ still null.
  kvStore_Destroy(kv_);
  link_.reset();
}

bool FeedWriter::Connected() const { return link_ && link_->Connected(); }

std::string FeedWriter::ConnectedUrl() const {
  char url[256] = {};
  // A URL that does not fit the buffer is an error status too, and gives the empty string.
  if (!link_ || natsConnection_GetConnectedUrl(link_->Connection(), url, sizeof url) != NATS_OK) return {};
  return url;
}

bool FeedWriter::Put(const std::string& key, const std::string& bytes, std::string* error) {
  // While the link is down a put would only wait for its timeout.
  if (!Connected()) {
    unsent_[key] = bytes;
    if (error) *error = "not connected";
    return false;
  }
  natsStatus s = kvStore_Put(nullptr, kv_, key.c_str(), bytes.data(), static_cast<int>(bytes.size()));
  if (s != NATS_OK) {
    unsent_[key] = bytes;
    if (error) *error = NatsError("cannot write " + key, s);
    return false;
  }
  // Drops an older value kept from a failed put; otherwise the next Flush would write it over this
  // newer one.
  unsent_.erase(key);
  return true;
}

bool FeedWriter::PutTable(const TableValue& value, std::string* error) {
  return Put(TableKey(value.table), EncodeTable(value, casino_), error);
}

bool FeedWriter::PutJackpot(const JackpotValue& value, std::string* error) {
  return Put(JackpotKey(value.jackpot), EncodeJackpot(value, casino_), error);
}

bool FeedWriter::PutRaw(const std::string& key, std::string_view bytes, std::string* error) {
  return Put(key, std::string(bytes), error);
}

bool FeedWriter::Flush(std::string* error) {
  // Put assigns to and erases from unsent_, so the loop walks a copy; erasing the current element
  // would break the iteration. The first failure stops the round and the remaining values stay
  // kept.
  auto pending = unsent_;
  for (const auto& [key, bytes] : pending)
    if (!Put(key, bytes, error)) return false;
  return unsent_.empty();
}

}  // namespace zel::casino
