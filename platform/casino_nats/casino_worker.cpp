// The component's worker thread: connects (again and again, with a growing,
// jittered wait, reading the credentials anew each time), subscribes to the
// watched keys' changes, reads the stream whenever the connection is made
// again or a sync is asked for, and watches the feed's heartbeat.
#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "platform/casino_nats/casino_core.h"
#include "platform/casino_nats/nats_link.h"
#include "platform/casino_nats/stream_read.h"
#include "platform/log/log.h"

namespace zel::casino {
namespace {

using Core = NatsCasino::Core;

constexpr auto kRetry = std::chrono::milliseconds(200);
constexpr auto kFirstBackoff = std::chrono::milliseconds(250);
constexpr auto kMaxBackoff = std::chrono::seconds(8);
constexpr auto kHeartbeatTick = std::chrono::seconds(1);
// Under the lobby's quit wait, so a worker in a read still ends in time.
constexpr std::int64_t kReadTimeoutMs = 800;

// What a subscription's callback holds: the core, alive until the library
// says the handler will not run again.
struct SubscriptionToken {
  std::shared_ptr<Core> core;
  std::string prefix;
  SubscriptionInUse inUse;
};

void OnSubscriptionComplete(void* closure) { delete static_cast<SubscriptionToken*>(closure); }

// One entry of the stream, from a live message or a read.
void ApplyEntry(Core& core, std::string_view key, std::string_view bytes, std::uint64_t revision, bool deleted) {
  if (key == kHeartbeatKey) return core.ApplyHeartbeat(revision, deleted);
  if (auto parsed = ParseKey(key)) core.Apply(*parsed, bytes, revision, deleted);
  else core.IgnoreKey(key);
}

void OnChange(natsConnection*, natsSubscription*, natsMsg* msg, void* closure) {
  auto* token = static_cast<SubscriptionToken*>(closure);
  const std::string_view subject = natsMsg_GetSubject(msg);
  std::uint64_t revision = 0;
  if (subject.starts_with(token->prefix) && HeaderNumber(msg, "Nats-Sequence", revision)) {
    const char* data = natsMsg_GetData(msg);
    const int length = natsMsg_GetDataLength(msg);
    ApplyEntry(*token->core, subject.substr(token->prefix.size()),
               std::string_view(data != nullptr ? data : "", static_cast<std::size_t>(length)), revision,
               IsDeleteOperation(msg));
  }
  natsMsg_Destroy(msg);
}

void CloseSubscription(natsSubscription* sub) {
  natsSubscription_Unsubscribe(sub);
  natsSubscription_Destroy(sub);
}

// What the worker is asked to do next.
struct Work {
  bool stop = false;
  bool closed = false;
  bool doRegister = false;
  bool resync = false;
  bool sync = false;
  std::uint64_t ticket = 0;
  std::set<std::int32_t> tables;
};

class Worker {
 public:
  explicit Worker(std::shared_ptr<Core> core) : core_(std::move(core)), random_(std::random_device{}()) {}
  ~Worker() { Disconnect(); }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void Run();

 private:
  bool Connect();
  void WaitBeforeConnecting();
  void Disconnect();
  natsSubscription* Subscribe(const std::string& subject);
  void UpdateTableSubscriptions(const std::set<std::int32_t>& tables, std::set<std::int32_t>* added);
  bool ReadAddedTables(const std::set<std::int32_t>& added);
  bool Resync(const std::set<std::int32_t>& tables, std::vector<KeyRevision>* targets);
  bool ReadOnce(const std::set<std::int32_t>& tables, std::vector<KeyRevision>* targets, bool* newStream);
  void ForgetStream();
  void CheckHeartbeat();
  Work WaitForWork();
  void Serve(const Work& work);
  void LogOnce(const std::string& error);

  std::shared_ptr<Core> core_;
  std::unique_ptr<NatsLink> link_;
  std::map<std::int32_t, natsSubscription*> tableSubs_;
  std::vector<natsSubscription*> changeSubs_;  // jackpots and the heartbeat
  std::optional<std::int64_t> streamCreated_;
  std::string lastLogged_;
  std::chrono::milliseconds backoff_ = kFirstBackoff;
  std::minstd_rand random_;
  bool downTold_ = false;  // the lobby was told the casino is away
  bool retryLater_ = false;
};

void Worker::LogOnce(const std::string& error) {
  core_->NoteError(error);
  if (error == lastLogged_) return;
  lastLogged_ = error;
  zel::log::Write(zel::log::Level::Error, "casino " + core_->settings.casino + ": " + error);
}

// One attempt at every server of the list; the credentials file is read anew.
bool Worker::Connect() {
  std::string error;
  ConnectionEvents events;
  std::weak_ptr<Core> weak = core_;
  events.disconnected = [weak] {
    if (auto core = weak.lock()) core->SetConnection(false);
  };
  events.reconnected = [weak] {
    if (auto core = weak.lock()) {
      std::lock_guard lock(core->mutex);
      core->resyncWanted = true;
      core->wake.notify_all();
    }
  };
  events.closed = [weak] {
    if (auto core = weak.lock()) {
      std::lock_guard lock(core->mutex);
      core->linkClosed = true;
      core->wake.notify_all();
    }
  };
  link_ = NatsLink::Connect(core_->settings, std::move(events), &error, core_->connectionName);
  if (!link_) {
    LogOnce(error);
    if (!downTold_) core_->SetConnection(false);
    downTold_ = true;
    return false;
  }
  lastLogged_.clear();
  backoff_ = kFirstBackoff;
  zel::log::Write(zel::log::Level::Info,
                  "casino " + core_->settings.casino + ": connected to " + link_->ConnectedUrl());
  for (const char* key : {"jackpot.*", "feed.heartbeat"}) {
    if (natsSubscription* sub = Subscribe(ChangeSubject(core_->settings.casino, key))) changeSubs_.push_back(sub);
  }
  std::lock_guard lock(core_->mutex);
  core_->serverUrl = link_->ConnectedUrl();
  core_->linkClosed = false;
  core_->registerDirty = true;
  core_->resyncWanted = true;
  return true;
}

// Waits out the back-off (doubling up to its limit, with a random part so that
// lobbies refused together do not come back together) or until stopped.
void Worker::WaitBeforeConnecting() {
  std::uniform_int_distribution<long> jitter(0, backoff_.count() / 2);
  const auto wait = backoff_ + std::chrono::milliseconds(jitter(random_));
  backoff_ = std::min<std::chrono::milliseconds>(backoff_ * 2, kMaxBackoff);
  std::unique_lock lock(core_->mutex);
  core_->wake.wait_for(lock, wait, [&] { return core_->stop; });
}

void Worker::Disconnect() {
  for (auto& [id, sub] : tableSubs_) CloseSubscription(sub);
  tableSubs_.clear();
  for (natsSubscription* sub : changeSubs_) CloseSubscription(sub);
  changeSubs_.clear();
  link_.reset();
}

natsSubscription* Worker::Subscribe(const std::string& subject) {
  auto* token = new SubscriptionToken{core_, ChangePrefix(core_->settings.casino), {}};
  natsSubscription* sub = nullptr;
  natsStatus s = natsConnection_Subscribe(&sub, link_->Connection(), subject.c_str(), &OnChange, token);
  if (s != NATS_OK) {
    delete token;
    LogOnce(NatsError("cannot subscribe to " + subject, s));
    return nullptr;
  }
  natsSubscription_SetOnCompleteCB(sub, &OnSubscriptionComplete, token);
  return sub;
}

void Worker::UpdateTableSubscriptions(const std::set<std::int32_t>& tables, std::set<std::int32_t>* added) {
  for (auto it = tableSubs_.begin(); it != tableSubs_.end();) {
    if (tables.contains(it->first)) {
      ++it;
    } else {
      CloseSubscription(it->second);
      it = tableSubs_.erase(it);
    }
  }
  for (std::int32_t id : tables) {
    if (tableSubs_.contains(id)) continue;
    if (natsSubscription* sub = Subscribe(ChangeSubject(core_->settings.casino, TableKey(id)))) {
      tableSubs_.emplace(id, sub);
      added->insert(id);
    }
  }
}

// Subscribed first, read second: a change made in between arrives through
// both and the newer revision wins.
bool Worker::ReadAddedTables(const std::set<std::int32_t>& added) {
  std::vector<std::string> keys;
  keys.reserve(added.size());
  for (std::int32_t id : added) keys.push_back(TableKey(id));
  std::vector<StoredValue> values;
  std::string error;
  if (!ReadLatest(link_->Connection(), link_->JetStream(), core_->settings.casino, keys, core_->settings.inboxPrefix,
                  kReadTimeoutMs, &values, &error)) {
    LogOnce(error);
    return false;
  }
  for (const StoredValue& v : values)
    if (v.revision != 0) ApplyEntry(*core_, v.key, v.bytes, v.revision, v.deleted);
  return true;
}

// Reads the whole watched state. A stream found to be new is read from
// scratch: its revisions start over, so none of the held ones may stand.
bool Worker::Resync(const std::set<std::int32_t>& tables, std::vector<KeyRevision>* targets) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (targets) targets->clear();
    bool newStream = false;
    if (!ReadOnce(tables, targets, &newStream)) return false;
    if (!newStream) return true;
  }
  return false;
}

bool Worker::ReadOnce(const std::set<std::int32_t>& tables, std::vector<KeyRevision>* targets, bool* newStream) {
  const std::string& casino = core_->settings.casino;
  std::vector<std::string> keys;
  std::vector<std::uint64_t> heldBefore;  // per key, before the server is asked
  std::uint64_t mostBefore = 0;
  {
    std::lock_guard lock(core_->mutex);
    for (std::int32_t id : tables) keys.push_back(TableKey(id));
    for (std::int32_t id : core_->knownJackpots) keys.push_back(JackpotKey(id));
    for (const std::string& key : keys) heldBefore.push_back(core_->cache.Revision(*ParseKey(key)));
    mostBefore = core_->cache.MaxRevision();
  }
  StreamInfo info;
  std::string error;
  if (!ReadStreamInfo(link_->JetStream(), casino, &info, &error)) {
    LogOnce(error);
    return false;
  }
  // Another creation time, or a last sequence behind what was already seen:
  // the stream was made anew.
  if ((streamCreated_ && *streamCreated_ != info.identity.created) || mostBefore > info.identity.lastSeq) {
    ForgetStream();
    std::fill(heldBefore.begin(), heldBefore.end(), 0);
  }
  streamCreated_ = info.identity.created;
  for (const std::string& key : info.jackpotKeys) {
    if (!ParseKey(key)) core_->IgnoreKey(key);
    if (std::find(keys.begin(), keys.end(), key) != keys.end() || !ParseKey(key)) continue;
    keys.push_back(key);
    heldBefore.push_back(0);
  }
  keys.emplace_back(kHeartbeatKey);
  heldBefore.push_back(0);
  std::vector<StoredValue> values;
  if (!ReadLatest(link_->Connection(), link_->JetStream(), casino, keys, core_->settings.inboxPrefix, kReadTimeoutMs,
                  &values, &error)) {
    LogOnce(error);
    return false;
  }
  // On one stream a key's latest revision never goes below one already seen.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i].revision != 0 && values[i].revision < heldBefore[i]) {
      ForgetStream();
      *newStream = true;
      return true;
    }
  }
  for (const StoredValue& v : values) {
    const auto key = ParseKey(v.key);
    if (v.revision != 0) {
      ApplyEntry(*core_, v.key, v.bytes, v.revision, v.deleted);
    } else if (key) {
      std::unique_lock lock(core_->mutex);
      if (core_->cache.ApplyAbsent(*key, info.identity.lastSeq) == Applied::Changed) {
        (key->kind == KeyKind::Table ? core_->pendingTables : core_->pendingJackpots).insert(key->id);
        core_->PostDelivery(lock);
      }
    }
    if (key && targets) targets->push_back({*key, v.revision});
  }
  return true;
}

void Worker::ForgetStream() {
  std::lock_guard lock(core_->mutex);
  core_->cache.ForgetRevisions();
  core_->heartbeatRevision = 0;
  zel::log::Write(zel::log::Level::Warning,
                  "casino " + core_->settings.casino + ": the server holds a new stream; reading it anew");
}

void Worker::CheckHeartbeat() {
  std::unique_lock lock(core_->mutex);
  // Away from the server nothing can be heard: the reconnecting marker says
  // enough, and the heartbeat is judged again once the stream has been read.
  if (!core_->connected) return;
  const bool late = core_->HeartbeatLate(Core::Clock::now());
  if (late == core_->stale) return;
  core_->stale = late;
  core_->pendingStale = late;
  if (late)
    zel::log::Write(zel::log::Level::Warning,
                    "casino " + core_->settings.casino + ": the feed's heartbeat has not changed for " +
                        std::to_string(core_->settings.staleAfterSeconds) + " s; the floor is out of date");
  core_->PostDelivery(lock);
}

// After a failed pass the next one waits a little; otherwise the thread sleeps
// until there is work (and wakes each second while a heartbeat is watched).
Work Worker::WaitForWork() {
  std::unique_lock lock(core_->mutex);
  Core& c = *core_;
  if (retryLater_) c.wake.wait_for(lock, kRetry, [&] { return c.stop || c.linkClosed; });
  retryLater_ = false;
  const auto ready = [&] { return c.stop || c.linkClosed || c.registerDirty || c.resyncWanted || c.syncWanted; };
  if (c.heartbeatSeen) c.wake.wait_for(lock, kHeartbeatTick, ready);
  else c.wake.wait(lock, [&] { return ready() || c.heartbeatSeen; });
  Work work;
  work.stop = c.stop;
  work.closed = c.linkClosed;
  work.tables = c.registered;
  work.doRegister = std::exchange(c.registerDirty, false);
  work.resync = c.resyncWanted;
  work.sync = c.syncWanted;
  work.ticket = c.syncTicket;
  return work;
}

// One read serves a resynchronisation and a sync asked for together.
void Worker::Serve(const Work& work) {
  if (work.doRegister) {
    std::set<std::int32_t> added;
    UpdateTableSubscriptions(work.tables, &added);
    if (!work.resync && !work.sync && !ReadAddedTables(added)) {
      std::lock_guard lock(core_->mutex);
      core_->resyncWanted = true;
      retryLater_ = true;
    }
  }
  if (!work.resync && !work.sync) return;
  std::vector<KeyRevision> targets;
  if (!Resync(work.tables, &targets)) {
    // Connected, but not to a usable casino (no bucket yet, reads refused).
    if (work.resync && !downTold_) core_->SetConnection(false);
    downTold_ = downTold_ || work.resync;
    retryLater_ = true;
    return;
  }
  {
    std::lock_guard lock(core_->mutex);
    if (work.resync) {
      core_->resyncWanted = false;
      core_->serverUrl = link_->ConnectedUrl();
    }
    if (work.sync && work.ticket == core_->syncTicket) {
      core_->syncWanted = false;
      core_->syncFetched = true;
      core_->syncTargets = std::move(targets);
    }
  }
  if (work.resync) {
    downTold_ = false;
    lastLogged_.clear();
    core_->SetConnection(true);
  }
}

void Worker::Run() {
  for (;;) {
    {
      std::lock_guard lock(core_->mutex);
      if (core_->stop) return;
    }
    if (!link_ && !Connect()) {
      WaitBeforeConnecting();
      continue;
    }
    const Work work = WaitForWork();
    if (work.stop) return;
    if (work.closed) {
      // Refused for good (credentials changed, most often): start over with
      // what the settings and the credentials file say now.
      LogOnce("the server closed the connection: " + (link_->LastError().empty() ? "closed" : link_->LastError()));
      Disconnect();
      core_->SetConnection(false);
      downTold_ = true;
      WaitBeforeConnecting();
      continue;
    }
    Serve(work);
    CheckHeartbeat();
  }
}

}  // namespace

void NatsCasino::Core::Run() {
  {
    Worker worker(shared_from_this());
    worker.Run();
  }
  std::lock_guard lock(mutex);
  finished = true;
  wake.notify_all();
}

}  // namespace zel::casino
