/*
 * Writes a casino's tables, jackpots and heartbeat into a JetStream key-value bucket and remembers
 * what was not accepted. Open connects and finds or makes the bucket; after that every write and
 * delete goes through Put, which either clears the key from unsent_ or stores its newest bytes
 * there. Flush replays that map through the same Put. A permission refusal sets a flag that makes
 * ordinary writes queue unsent until a Flush attempt succeeds. The map, flag and counters have no
 * lock, so calls on one writer must not overlap.
 */
#include "platform/casino_nats/casino_feed.h"

#include "platform/casino_nats/nats_link.h"

namespace zel::casino {

namespace {

constexpr const char* kHeartbeat = "feed.heartbeat";

// The bucket as the key-value layer makes it (one value per key, rollups,
// direct reads, changes republished for lobbies), with a consumer cap the
// key-value layer has no setting for.
bool CreateCappedBucket(jsCtx* js, const std::string& casino, int replicas, std::int64_t maxConsumers,
                        std::string* error) {
  // The config holds bare pointers into these three strings and the republish record, so all must
  // live until js_AddStream returns.
  const std::string name = StreamName(casino);
  const std::string subject = KeySubject(casino, ">");
  const std::string destination = ChangePrefix(casino) + ">";
  const char* subjects[] = {subject.c_str()};
  jsRePublish republish;
  jsRePublish_Init(&republish);
  republish.Source = subject.c_str();
  republish.Destination = destination.c_str();
  jsStreamConfig config;
  jsStreamConfig_Init(&config);
  config.Name = name.c_str();
  config.Subjects = subjects;
  config.SubjectsLen = 1;
  config.MaxConsumers = maxConsumers;
  config.MaxMsgsPerSubject = 1;
  config.Discard = js_DiscardNew;
  config.Storage = js_FileStorage;
  config.Replicas = replicas < 1 ? 1 : replicas;
  // In nanoseconds: 120 s, the window in which the server drops a repeated message ID.
  config.Duplicates = 120LL * 1000 * 1000 * 1000;
  config.AllowRollup = true;
  config.DenyDelete = true;
  config.AllowDirect = true;
  config.RePublish = &republish;
  jsStreamInfo* info = nullptr;
  jsErrCode code = static_cast<jsErrCode>(0);
  const natsStatus s = js_AddStream(&info, js, &config, nullptr, &code);
  jsStreamInfo_Destroy(info);
  if (s != NATS_OK && error) *error = NatsError("cannot create the casino bucket " + casino, s);
  return s == NATS_OK;
}

}  // namespace

std::string EncodeHeartbeat(std::int64_t unixMs) { return R"({"version":1,"unix_ms":)" + std::to_string(unixMs) + "}"; }

std::unique_ptr<FeedWriter> FeedWriter::Open(const CasinoSettings& settings, int replicas, std::int64_t maxConsumers,
                                             std::string* error) {
  if (!ValidCasinoName(settings.casino)) {
    if (error) *error = "casino name \"" + settings.casino + "\" is not a bucket name";
    return nullptr;
  }
  std::unique_ptr<FeedWriter> feed(new FeedWriter);
  feed->casino_ = settings.casino;
  ConnectionEvents events;
  // The callback shares ownership of the counter instead of pointing at the writer, so a late call
  // from a library thread still has a live counter; it is atomic for the same reason.
  events.reconnected = [count = feed->reconnects_] { ++*count; };
  feed->link_ = NatsLink::Connect(settings, std::move(events), error);
  if (!feed->link_) return nullptr;
  jsCtx* js = feed->link_->JetStream();
  // A bucket that opens is used as it stands: replicas and maxConsumers matter only when one has
  // to be made.
  if (js_KeyValue(&feed->kv_, js, settings.casino.c_str()) == NATS_OK) return feed;
  feed->kv_ = nullptr;
  if (!CreateCappedBucket(js, settings.casino, replicas, maxConsumers, error)) return nullptr;
  feed->kv_ = OpenBucket(js, settings.casino, false, replicas, error);
  if (feed->kv_ == nullptr) return nullptr;
  return feed;
}

FeedWriter::~FeedWriter() {
  // The store handle was made from the link's JetStream context, so it goes before the link.
  kvStore_Destroy(kv_);
  link_.reset();
}

bool FeedWriter::Connected() const { return link_ && link_->Connected(); }

std::string FeedWriter::ConnectedUrl() const {
  char url[256] = {};
  if (!link_ || natsConnection_GetConnectedUrl(link_->Connection(), url, sizeof url) != NATS_OK) return {};
  return url;
}

FeedCounters FeedWriter::Counters() const {
  FeedCounters counters = counters_;
  counters.reconnects = reconnects_->load();
  return counters;
}

// The server's own words when it refused a publish of `key` for the user's
// permissions; "" otherwise.
std::string FeedWriter::Refusal(const std::string& key) const {
  const char* text = nullptr;
  if (natsConnection_GetLastError(link_->Connection(), &text) != NATS_NOT_PERMITTED || text == nullptr) return "";
  // The connection's last error may stem from another operation, so it counts only when it
  // mentions this key's subject.
  const std::string last = text;
  return last.find(KeySubject(casino_, key)) != std::string::npos ? last : "";
}

bool FeedWriter::Put(const std::string& key, const std::optional<std::string>& bytes, std::string* error,
                     bool retrying) {
  // While the link is down, or the user may not write, a put would only wait
  // for its timeout.
  const bool pointless = !Connected() || (permissionDenied_ && !retrying);
  natsStatus s = NATS_NOT_YET_CONNECTED;
  std::uint64_t revision = 0;
  if (!pointless) {
    s = bytes ? kvStore_Put(&revision, kv_, key.c_str(), bytes->data(), static_cast<int>(bytes->size()))
              : kvStore_Delete(kv_, key.c_str());
  }
  if (s == NATS_OK) {
    unsent_.erase(key);
    permissionDenied_ = false;
    ++counters_.writes;
    // A delete reports no revision, so the counter then keeps that of the last accepted put.
    if (revision > 0) counters_.revision = revision;
    return true;
  }
  // Overwrites whatever was waiting for the key: three puts of one table during an outage leave
  // one entry, the third. A pointless write is queued too, but changes no counter.
  unsent_[key] = bytes;
  if (pointless) {
    if (error)
      *error = permissionDenied_ ? "permission denied: the server refuses this user's writes" : "not connected";
    return false;
  }
  const std::string refusal = Refusal(key);
  if (!refusal.empty()) {
    permissionDenied_ = true;
    ++counters_.refused;
    if (error) *error = "permission denied: the server refuses this user's writes to " + casino_ + " (" + refusal + ")";
  } else {
    // A timeout or no responders means no answer came and counts as failed; other errors count as
    // refused. Either way the value stays queued.
    ++(s == NATS_TIMEOUT || s == NATS_NO_RESPONDERS ? counters_.failed : counters_.refused);
    if (error) *error = NatsError("cannot write " + key, s);
  }
  return false;
}

bool FeedWriter::PutTable(const TableValue& value, std::string* error) {
  return Put(TableKey(value.table), EncodeTable(value, casino_), error);
}

bool FeedWriter::PutJackpot(const JackpotValue& value, std::string* error) {
  return Put(JackpotKey(value.jackpot), EncodeJackpot(value, casino_), error);
}

bool FeedWriter::PutHeartbeat(std::int64_t unixMs, std::string* error) {
  return Put(kHeartbeat, EncodeHeartbeat(unixMs), error);
}

bool FeedWriter::PutRaw(const std::string& key, std::string_view bytes, std::string* error) {
  return Put(key, std::string(bytes), error);
}

bool FeedWriter::Delete(const std::string& key, std::string* error) { return Put(key, std::nullopt, error); }

bool FeedWriter::Flush(std::string* error) {
  // Loops over a copy because Put erases from and assigns to unsent_. The first failure ends the
  // pass, so the keys after it stay queued for the next Flush; an empty map returns true.
  auto pending = unsent_;
  for (const auto& [key, bytes] : pending)
    if (!Put(key, bytes, error, /*retrying=*/true)) return false;
  return unsent_.empty();
}

}  // namespace zel::casino
