#include "platform/casino_nats/nats_casino.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/casino_nats/casino_cache.h"
#include "platform/casino_nats/nats_link.h"
#include "platform/log/log.h"
#include "platform/win/loop_tasks.h"

namespace zel::casino {
namespace {

constexpr auto kRetry = std::chrono::milliseconds(200);
constexpr auto kConnectRetry = std::chrono::seconds(1);
constexpr std::int64_t kReadTimeoutMs = 2000;

struct KeyRevision {
  FeedKey key;
  std::uint64_t revision = 0;
};

}  // namespace

struct NatsCasino::Core : std::enable_shared_from_this<Core> {
  explicit Core(CasinoSettings s) : settings(std::move(s)), cache(settings.casino) {}

  const CasinoSettings settings;

  mutable std::mutex mutex;
  std::condition_variable wake;
  // Guarded by `mutex`.
  CasinoCache cache;
  std::set<std::int32_t> registered;
  bool registerDirty = false;
  bool resyncWanted = false;
  bool syncWanted = false;
  bool stop = false;
  std::uint64_t syncTicket = 0;
  bool syncFetched = false;
  std::vector<KeyRevision> syncTargets;
  std::set<std::int32_t> pendingTables;
  std::set<std::int32_t> pendingJackpots;
  std::optional<bool> pendingConnection;
  bool taskPosted = false;
  bool connected = false;

  // The lobby's thread only.
  zel::comm::CommEvents* events = nullptr;
  bool connectionShown = true;  // a lobby assumes its component is connected until told otherwise

  std::thread worker;

  // Any thread. Takes the lock.
  void Apply(const FeedKey& key, std::string_view bytes, std::uint64_t revision, bool deleted);
  void PostDelivery(std::unique_lock<std::mutex>& lock);
  void SetConnection(bool up);
  // The lobby's thread.
  void Deliver();
  // The worker thread.
  void Run();
};

void NatsCasino::Core::Apply(const FeedKey& key, std::string_view bytes, std::uint64_t revision, bool deleted) {
  std::string error;
  std::unique_lock lock(mutex);
  if (stop) return;
  // A late message of a table no longer watched.
  if (key.kind == KeyKind::Table && !registered.contains(key.id)) return;
  const Applied applied = deleted ? cache.ApplyDelete(key, revision) : cache.ApplyPut(key, bytes, revision, &error);
  if (applied == Applied::Changed) {
    (key.kind == KeyKind::Table ? pendingTables : pendingJackpots).insert(key.id);
    PostDelivery(lock);
  } else if (applied == Applied::Refused) {
    lock.unlock();
    zel::log::Write(zel::log::Level::Warning, "casino " + settings.casino + ": value of " +
                                                  (key.kind == KeyKind::Table ? TableKey(key.id) : JackpotKey(key.id)) +
                                                  " (revision " + std::to_string(revision) + ") ignored: " + error);
  }
}

// Called with the lock held; releases it before waking the loop.
void NatsCasino::Core::PostDelivery(std::unique_lock<std::mutex>& lock) {
  if (taskPosted) return;
  taskPosted = true;
  lock.unlock();
  zel::win::PostToLoop([weak = weak_from_this()] {
    if (auto core = weak.lock()) core->Deliver();
  });
}

void NatsCasino::Core::SetConnection(bool up) {
  std::unique_lock lock(mutex);
  if (stop) return;
  connected = up;
  pendingConnection = up;
  PostDelivery(lock);
}

void NatsCasino::Core::Deliver() {
  std::string tableList;
  std::string jackpotLines;
  std::optional<bool> connection;
  {
    std::lock_guard lock(mutex);
    taskPosted = false;
    connection = std::exchange(pendingConnection, std::nullopt);
    for (std::int32_t id : pendingTables) {
      if (!registered.contains(id)) continue;
      if (!tableList.empty()) tableList += '\t';
      tableList += std::to_string(id);
    }
    pendingTables.clear();
    jackpotLines = cache.JackpotLines({pendingJackpots.begin(), pendingJackpots.end()});
    pendingJackpots.clear();
  }
  if (events == nullptr) return;
  if (connection && *connection != connectionShown) {
    connectionShown = *connection;
    events->ConnectionChanged(*connection);
  }
  if (!tableList.empty()) events->TablesUpdated(tableList.c_str());
  if (!jackpotLines.empty()) events->JackpotsUpdated(jackpotLines.c_str());
}

namespace {

// What a subscription's callback holds: the core, alive until the library
// says the handler will not run again.
struct SubscriptionToken {
  std::shared_ptr<NatsCasino::Core> core;
  std::string prefix;
};

void OnSubscriptionComplete(void* closure) { delete static_cast<SubscriptionToken*>(closure); }

bool HeaderNumber(natsMsg* msg, const char* name, std::uint64_t& out) {
  const char* value = nullptr;
  if (natsMsgHeader_Get(msg, name, &value) != NATS_OK || value == nullptr) return false;
  char* end = nullptr;
  out = std::strtoull(value, &end, 10);
  return end != value && *end == '\0';
}

bool IsDeleteOperation(natsMsg* msg) {
  const char* op = nullptr;
  return natsMsgHeader_Get(msg, "KV-Operation", &op) == NATS_OK && op != nullptr &&
         (std::string_view(op) == "DEL" || std::string_view(op) == "PURGE");
}

void OnChange(natsConnection*, natsSubscription*, natsMsg* msg, void* closure) {
  auto* token = static_cast<SubscriptionToken*>(closure);
  const std::string_view subject = natsMsg_GetSubject(msg);
  std::uint64_t revision = 0;
  if (subject.starts_with(token->prefix) && HeaderNumber(msg, "Nats-Sequence", revision)) {
    if (auto key = ParseKey(subject.substr(token->prefix.size()))) {
      const char* data = natsMsg_GetData(msg);
      const int length = natsMsg_GetDataLength(msg);
      token->core->Apply(*key, std::string_view(data != nullptr ? data : "", static_cast<std::size_t>(length)),
                         revision, IsDeleteOperation(msg));
    }
  }
  natsMsg_Destroy(msg);
}

natsSubscription* Subscribe(natsConnection* nc, const std::shared_ptr<NatsCasino::Core>& core,
                            const std::string& subject, std::string* error) {
  auto* token = new SubscriptionToken{core, ChangePrefix(core->settings.casino)};
  natsSubscription* sub = nullptr;
  natsStatus s = natsConnection_Subscribe(&sub, nc, subject.c_str(), &OnChange, token);
  if (s != NATS_OK) {
    delete token;
    if (error) *error = NatsError("cannot subscribe to " + subject, s);
    return nullptr;
  }
  natsSubscription_SetOnCompleteCB(sub, &OnSubscriptionComplete, token);
  return sub;
}

void CloseSubscription(natsSubscription* sub) {
  natsSubscription_Unsubscribe(sub);
  natsSubscription_Destroy(sub);
}

}  // namespace

void NatsCasino::Core::Run() {
  auto self = shared_from_this();
  std::unique_ptr<NatsLink> link;
  kvStore* kv = nullptr;
  std::map<std::int32_t, natsSubscription*> tableSubs;
  natsSubscription* jackpotSub = nullptr;
  std::string lastError;
  const std::string casino = settings.casino;
  const std::string stream = StreamName(casino);

  const auto logOnce = [&](const std::string& error) {
    if (error == lastError) return;
    lastError = error;
    zel::log::Write(zel::log::Level::Error, "casino " + casino + ": " + error);
  };

  // The current value of one key, read from the stream; false when the read failed.
  const auto readKey = [&](const FeedKey& key, std::vector<KeyRevision>* targets) {
    natsMsg* msg = nullptr;
    jsErrCode jerr = static_cast<jsErrCode>(0);
    const std::string name = key.kind == KeyKind::Table ? TableKey(key.id) : JackpotKey(key.id);
    natsStatus s =
        js_GetLastMsg(&msg, link->JetStream(), stream.c_str(), KeySubject(casino, name).c_str(), nullptr, &jerr);
    if (s == NATS_NOT_FOUND) return true;
    if (s != NATS_OK) {
      logOnce(NatsError("cannot read " + name, s));
      return false;
    }
    const std::uint64_t revision = natsMsg_GetSequence(msg);
    const char* data = natsMsg_GetData(msg);
    Apply(key, std::string_view(data != nullptr ? data : "", static_cast<std::size_t>(natsMsg_GetDataLength(msg))),
          revision, IsDeleteOperation(msg));
    if (targets) targets->push_back({key, revision});
    natsMsg_Destroy(msg);
    return true;
  };

  // Every jackpot's current value, through a watcher that ends after them.
  const auto readJackpots = [&](std::vector<KeyRevision>* targets) {
    kvWatcher* watcher = nullptr;
    natsStatus s = kvStore_Watch(&watcher, kv, "jackpot.>", nullptr);
    if (s != NATS_OK) {
      logOnce(NatsError("cannot watch the jackpots", s));
      return false;
    }
    bool ok = true;
    for (;;) {
      kvEntry* entry = nullptr;
      s = kvWatcher_Next(&entry, watcher, kReadTimeoutMs);
      if (s != NATS_OK) {
        logOnce(NatsError("cannot read the jackpots", s));
        ok = false;
        break;
      }
      if (entry == nullptr) break;  // the initial values are all there
      if (auto key = ParseKey(kvEntry_Key(entry)); key && key->kind == KeyKind::Jackpot) {
        const kvOperation op = kvEntry_Operation(entry);
        const void* value = kvEntry_Value(entry);
        Apply(*key,
              std::string_view(value != nullptr ? static_cast<const char*>(value) : "",
                               static_cast<std::size_t>(kvEntry_ValueLen(entry))),
              kvEntry_Revision(entry), op == kvOp_Delete || op == kvOp_Purge);
        if (targets) targets->push_back({*key, kvEntry_Revision(entry)});
      }
      kvEntry_Destroy(entry);
    }
    kvWatcher_Destroy(watcher);
    return ok;
  };

  const auto readAll = [&](const std::set<std::int32_t>& tables, std::vector<KeyRevision>* targets) {
    if (natsConnection_FlushTimeout(link->Connection(), kReadTimeoutMs) != NATS_OK) return false;
    for (std::int32_t id : tables)
      if (!readKey({KeyKind::Table, id}, targets)) return false;
    return readJackpots(targets);
  };

  bool firstAttempt = true;
  bool retryLater = false;
  for (;;) {
    {
      std::lock_guard lock(mutex);
      if (stop) break;
    }
    if (!link) {
      std::string error;
      ConnectionEvents events;
      std::weak_ptr<Core> weak = self;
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
      link = NatsLink::Connect(settings, std::move(events), &error);
      if (link) {
        std::string bucketError;
        kv = OpenBucket(link->JetStream(), casino, false, 1, &bucketError);
        if (kv == nullptr) {
          error = bucketError;
          link.reset();
        }
      }
      if (!link) {
        logOnce(error);
        if (firstAttempt) SetConnection(false);
        firstAttempt = false;
        std::unique_lock lock(mutex);
        wake.wait_for(lock, kConnectRetry, [&] { return stop; });
        continue;
      }
      firstAttempt = false;
      lastError.clear();
      zel::log::Write(zel::log::Level::Info, "casino " + casino + ": connected");
      jackpotSub = Subscribe(link->Connection(), self, ChangeSubject(casino, "jackpot.*"), &error);
      if (jackpotSub == nullptr) logOnce(error);
      std::lock_guard lock(mutex);
      registerDirty = true;
      resyncWanted = true;
    }

    std::set<std::int32_t> tables;
    bool doRegister = false, doResync = false, doSync = false;
    std::uint64_t ticket = 0;
    {
      std::unique_lock lock(mutex);
      // After a failed pass the next one waits a little; otherwise the thread
      // sleeps until there is work.
      if (retryLater) wake.wait_for(lock, kRetry, [&] { return stop; });
      retryLater = false;
      wake.wait(lock, [&] { return stop || registerDirty || resyncWanted || syncWanted; });
      if (stop) break;
      tables = registered;
      doRegister = std::exchange(registerDirty, false);
      doResync = resyncWanted;
      doSync = syncWanted;
      ticket = syncTicket;
    }

    if (doRegister) {
      for (auto it = tableSubs.begin(); it != tableSubs.end();) {
        if (tables.contains(it->first)) {
          ++it;
        } else {
          CloseSubscription(it->second);
          it = tableSubs.erase(it);
        }
      }
      std::set<std::int32_t> added;
      for (std::int32_t id : tables) {
        if (tableSubs.contains(id)) continue;
        std::string error;
        if (natsSubscription* sub = Subscribe(link->Connection(), self, ChangeSubject(casino, TableKey(id)), &error)) {
          tableSubs.emplace(id, sub);
          added.insert(id);
        } else {
          logOnce(error);
        }
      }
      // Subscribed first, read second: a change made in between arrives
      // through both and the newer revision wins.
      if (!doResync) {
        bool read = natsConnection_FlushTimeout(link->Connection(), kReadTimeoutMs) == NATS_OK;
        for (auto it = added.begin(); read && it != added.end(); ++it) read = readKey({KeyKind::Table, *it}, nullptr);
        if (!read) {
          std::lock_guard lock(mutex);
          resyncWanted = true;
          retryLater = true;
        }
      }
    }
    if (doResync) {
      if (readAll(tables, nullptr)) {
        {
          std::lock_guard lock(mutex);
          resyncWanted = false;
        }
        lastError.clear();
        SetConnection(true);
      } else {
        retryLater = true;
      }
    }
    if (doSync) {
      std::vector<KeyRevision> targets;
      if (readAll(tables, &targets)) {
        std::lock_guard lock(mutex);
        if (ticket == syncTicket) {
          syncWanted = false;
          syncFetched = true;
          syncTargets = std::move(targets);
        }
      } else {
        retryLater = true;
      }
    }
  }

  for (auto& [id, sub] : tableSubs) CloseSubscription(sub);
  if (jackpotSub != nullptr) CloseSubscription(jackpotSub);
  kvStore_Destroy(kv);
  link.reset();
}

NatsCasino::NatsCasino(CasinoSettings settings) : core_(std::make_shared<Core>(std::move(settings))) {
  core_->worker = std::thread([core = core_] { core->Run(); });
}

NatsCasino::~NatsCasino() {
  if (live_ && *live_ == this) *live_ = nullptr;
  {
    std::lock_guard lock(core_->mutex);
    core_->stop = true;
    core_->events = nullptr;
  }
  core_->wake.notify_all();
  core_->worker.join();
}

bool NatsCasino::RegisterTables(const char* tableList) {
  const auto ids = ParseTableList(tableList != nullptr ? tableList : "");
  std::lock_guard lock(core_->mutex);
  std::set<std::int32_t> wanted(ids.begin(), ids.end());
  for (std::int32_t id : core_->registered) {
    if (wanted.contains(id)) continue;
    core_->cache.Drop({KeyKind::Table, id});
    core_->pendingTables.erase(id);
  }
  core_->registered = std::move(wanted);
  core_->registerDirty = true;
  core_->wake.notify_all();
  return true;
}

void NatsCasino::NotifyRoomCleared() {
  std::lock_guard lock(core_->mutex);
  for (std::int32_t id : core_->registered) core_->cache.Drop({KeyKind::Table, id});
  core_->registered.clear();
  core_->pendingTables.clear();
  core_->registerDirty = true;
  core_->wake.notify_all();
}

char* NatsCasino::GetTableInfo(const char* tableId) {
  std::lock_guard lock(core_->mutex);
  return zel::comm::AllocText(core_->cache.TableInfoLine(tableId != nullptr ? tableId : ""));
}

char* NatsCasino::GetUsers(const char* tableList) {
  std::lock_guard lock(core_->mutex);
  return zel::comm::AllocText(core_->cache.UsersText(tableList != nullptr ? tableList : ""));
}

// The lobby resting or active changes nothing the casino serves.
void NatsCasino::NotifyLobbyState(const char*, int) {}

void NatsCasino::SetEvents(zel::comm::CommEvents* events) { core_->events = events; }

void NatsCasino::SetLiveSlot(std::shared_ptr<NatsCasino*> slot) {
  live_ = std::move(slot);
  if (live_) *live_ = this;
}

bool NatsCasino::Connected() const { return core_->connectionShown; }

void NatsCasino::RequestSync() {
  std::lock_guard lock(core_->mutex);
  ++core_->syncTicket;
  core_->syncFetched = false;
  core_->syncTargets.clear();
  core_->syncWanted = true;
  core_->wake.notify_all();
}

bool NatsCasino::Synced() const {
  std::lock_guard lock(core_->mutex);
  if (!core_->syncFetched || !core_->connected || core_->taskPosted) return false;
  for (const KeyRevision& target : core_->syncTargets) {
    if (core_->cache.Revision(target.key) < target.revision) return false;
    const auto& pending = target.key.kind == KeyKind::Table ? core_->pendingTables : core_->pendingJackpots;
    if (pending.contains(target.key.id)) return false;
  }
  return true;
}

std::string NatsCasino::JackpotLines() const {
  std::lock_guard lock(core_->mutex);
  return core_->cache.JackpotLines(core_->cache.JackpotIds());
}

void RegisterNatsCasino(CasinoSettings settings, std::shared_ptr<NatsCasino*> live) {
  zel::comm::RegisterComponentClass(
      zel::comm::kCommClassId, [settings = std::move(settings), live]() -> std::unique_ptr<zel::comm::CommComponent> {
        auto component = std::make_unique<NatsCasino>(settings);
        if (live) component->SetLiveSlot(live);
        return component;
      });
}

std::optional<CasinoSettings> SettingsFromEnvironment() {
  const char* path = std::getenv("ZEL_CASINO");
  if (path == nullptr || *path == '\0') return std::nullopt;
  std::string error;
  auto settings = ReadSettingsFile(path, &error);
  if (!settings) zel::log::Write(zel::log::Level::Error, "casino settings: " + error);
  return settings;
}

}  // namespace zel::casino

// What the component registry's hosts call after loading this library: the
// network casino with the settings file named by ZEL_CASINO.
extern "C" ZEL_EXPORT int ZelRegisterCommClasses() {
  auto settings = zel::casino::SettingsFromEnvironment();
  if (!settings) {
    zel::log::Write(zel::log::Level::Error, "casino: ZEL_CASINO names no readable settings file");
    return 0;
  }
  zel::casino::RegisterNatsCasino(std::move(*settings));
  return 1;
}
