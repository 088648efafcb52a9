/*
 * Joins the lobby's thread to a worker thread through a shared Core guarded by one mutex. Feed
 * changes enter by Apply, ApplyHeartbeat and SetConnection, which update the state, note what is
 * pending and have PostDelivery queue one task on the loop; Deliver then takes the pending work
 * and raises the events. Lobby calls read the cache under the lock, or set a request flag and wake
 * the worker. The fields events, connectionShown and staleShown are used outside the mutex, so the
 * calls that touch them belong on the loop's thread.
 */
#include "platform/casino_nats/nats_casino.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "platform/casino_nats/casino_core.h"
#include "platform/log/log.h"
#include "platform/win/loop_tasks.h"

namespace zel::casino {
namespace {

// How long a lobby's quit waits for the worker before leaving it to finish alone.
constexpr auto kQuitWait = std::chrono::milliseconds(900);

}  // namespace

std::string LobbyConnectionName(const CasinoSettings& settings) {
  // A configured name is used as it is. Otherwise the process id keeps two lobbies on one host
  // apart, as in "zel-lobby/north/desk7/4121".
  if (!settings.name.empty()) return settings.name;
  // Zeroed and passed one byte short, so the text stays terminated even if gethostname cuts a long
  // name.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  return "zel-lobby/" + settings.casino + "/" + host + "/" + std::to_string(getpid());
}

// The later members read the member settings, because s has been moved from by then; settings must
// stay declared before them in the class.
NatsCasino::Core::Core(CasinoSettings s)
    : settings(std::move(s)), connectionName(LobbyConnectionName(settings)), cache(settings.casino) {}

void NatsCasino::Core::Apply(const FeedKey& key, std::string_view bytes, std::uint64_t revision, bool deleted) {
  std::string error;
  std::unique_lock lock(mutex);
  if (stop) return;
  // A late message of a table no longer watched.
  if (key.kind == KeyKind::Table && !registered.contains(key.id)) return;
  // Noted before the cache judges the value, so a jackpot whose value is refused is known too.
  if (key.kind == KeyKind::Jackpot) knownJackpots.insert(key.id);
  const Applied applied = deleted ? cache.ApplyDelete(key, revision) : cache.ApplyPut(key, bytes, revision, &error);
  // An unchanged result leaves lastUpdate alone and posts nothing, so the age in GetStatus runs
  // from the last change or refusal.
  if (applied == Applied::Unchanged) return;
  lastUpdate = Clock::now();
  (key.kind == KeyKind::Table ? pendingTables : pendingJackpots).insert(key.id);
  if (applied == Applied::Refused) {
    ++valuesRefused;
    const std::string text = "casino " + settings.casino + ": value of " +
                             (key.kind == KeyKind::Table ? TableKey(key.id) : JackpotKey(key.id)) + " (revision " +
                             std::to_string(revision) + ") ignored: " + error;
    lastError = text;
    // Releases the lock, so the log is written without holding up other threads. Guarded members
    // must not be touched after this.
    PostDelivery(lock);
    zel::log::Write(zel::log::Level::Warning, text);
    return;
  }
  PostDelivery(lock);
}

void NatsCasino::Core::ApplyHeartbeat(std::uint64_t revision, bool deleted) {
  std::unique_lock lock(mutex);
  // A beat is a new revision. The same revision delivered again does not restart the clock, so a
  // repeat cannot hide a silent feed.
  if (stop || deleted || revision == heartbeatRevision) return;
  heartbeatRevision = revision;
  // The flag is set after the notify, but a woken waiter needs the mutex to go on and so sees it
  // set.
  if (!heartbeatSeen) wake.notify_all();  // the worker starts timing it
  heartbeatSeen = true;
  heartbeatChanged = Clock::now();
  if (stale) {
    stale = false;
    pendingStale = false;
    PostDelivery(lock);
  }
}

void NatsCasino::Core::IgnoreKey(std::string_view key) {
  constexpr std::size_t kMostLogged = 256;  // a feed writing endless bad keys costs no more than this
  std::string text;
  {
    std::lock_guard lock(mutex);
    // A bad key is logged once. Once the set is full, further keys are dropped silently and leave
    // lastError alone.
    if (stop || ignoredKeys.size() >= kMostLogged || ignoredKeys.contains(key)) return;
    ignoredKeys.emplace(key);
    text = "casino " + settings.casino + ": key " + std::string(key) +
           " ignored: not a table or jackpot key with a plain decimal id";
    lastError = text;
  }
  zel::log::Write(zel::log::Level::Warning, text);
}

bool NatsCasino::Core::HeartbeatLate(Clock::time_point now) const {
  // Call with the mutex held. A feed that has not sent a heartbeat yet does not count as late, and
  // with a limit of 30 seconds an age of exactly 30 is still in time.
  return heartbeatSeen && now - heartbeatChanged > std::chrono::seconds(settings.staleAfterSeconds);
}

// Takes a held lock and returns with it released on both paths. While a task is waiting no second
// one is posted, so a burst of 50 changes costs one Deliver.
void NatsCasino::Core::PostDelivery(std::unique_lock<std::mutex>& lock) {
  if (taskPosted) {
    lock.unlock();
    return;
  }
  taskPosted = true;
  lock.unlock();
  // The weak pointer lets a task that runs after the core is gone do nothing, instead of keeping
  // the core alive.
  zel::win::PostToLoop([weak = weak_from_this()] {
    if (auto core = weak.lock()) core->Deliver();
  });
}

void NatsCasino::Core::SetConnection(bool up) {
  std::unique_lock lock(mutex);
  if (stop) return;
  connected = up;
  // Overwrites a state not yet delivered: down and up again before Deliver leaves just up, and the
  // lobby hears nothing if up is what it was last told.
  pendingConnection = up;
  PostDelivery(lock);
}

void NatsCasino::Core::NoteError(const std::string& error) {
  std::lock_guard lock(mutex);
  // Posts no delivery; the text waits for the next GetStatus.
  lastError = error;
}

// Takes everything pending under the lock and raises the events after releasing it, because a
// handler may call back into GetTableInfo or GetUsers, which lock the same mutex.
void NatsCasino::Core::Deliver() {
  std::string tableList;
  std::string jackpotLines;
  std::optional<bool> connection;
  std::optional<bool> staleNow;
  {
    std::lock_guard lock(mutex);
    // Cleared in the same locked section that empties the pending sets, so a change arriving later
    // posts a new task and is not lost.
    taskPosted = false;
    connection = std::exchange(pendingConnection, std::nullopt);
    staleNow = std::exchange(pendingStale, std::nullopt);
    for (std::int32_t id : pendingTables) {
      if (!registered.contains(id)) continue;
      if (!tableList.empty()) tableList += '\t';
      tableList += std::to_string(id);
    }
    pendingTables.clear();
    jackpotLines = cache.ChangedJackpotLines({pendingJackpots.begin(), pendingJackpots.end()});
    pendingJackpots.clear();
  }
  // With no listener, the work already taken is dropped and the shown states stay as they were.
  if (events == nullptr) return;
  if (connection && *connection != connectionShown) {
    connectionShown = *connection;
    events->ConnectionChanged(*connection);
  }
  if (staleNow && *staleNow != staleShown) {
    staleShown = *staleNow;
    events->FeedStale(*staleNow);
  }
  // Connection and stale changes go out before the data. The text lives just for the duration of
  // the call.
  if (!tableList.empty()) events->TablesUpdated(tableList.c_str());
  if (!jackpotLines.empty()) events->JackpotsUpdated(jackpotLines.c_str());
}

NatsCasino::NatsCasino(CasinoSettings settings) : core_(std::make_shared<Core>(std::move(settings))) {
  // The thread holds its own reference to the core, which is what lets it outlive this component
  // after a detach.
  core_->worker = std::thread([core = core_] { core->Run(); });
}

// The worker's network waits are short, but a connection attempt to several
// stalled servers may take longer than a lobby should take to quit: then the
// worker finishes on its own, holding the core alive, and tells nobody.
NatsCasino::~NatsCasino() {
  // The slot may already point to a newer component, which must stay.
  if (live_ && *live_ == this) *live_ = nullptr;
  std::unique_lock lock(core_->mutex);
  core_->stop = true;
  core_->events = nullptr;
  core_->wake.notify_all();
  // Waiting releases the mutex, so the worker can take it and report that it has finished.
  const bool finished = core_->wake.wait_for(lock, kQuitWait, [&] { return core_->finished; });
  lock.unlock();
  if (finished) {
    core_->worker.join();
  } else {
    zel::log::Write(zel::log::Level::Warning, "casino " + core_->settings.casino + ": left closing its connection");
    core_->worker.detach();
  }
}

// Replaces the watched set rather than adding to it. Going from 1, 2, 3 to 2, 3, 4 drops table 1
// from the cache and the pending set, keeps what is cached for 2 and 3, and leaves 4 to the worker
// through registerDirty.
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
  // Jackpots stay cached; the tables alone are dropped.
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

// Reports what the listener was last told, which can lag behind core_->connected until Deliver
// runs.
bool NatsCasino::Connected() const { return core_->connectionShown; }

bool NatsCasino::Stale() const { return core_->staleShown; }

bool NatsCasino::GetStatus(zel::comm::CommStatus* status) const {
  if (status == nullptr) return false;
  std::lock_guard lock(core_->mutex);
  status->connected = core_->connected;
  status->server = core_->connected ? core_->serverUrl : std::string();
  // The age is -1 until a first change or refusal has come in.
  status->lastUpdateAgeMs =
      core_->lastUpdate
          ? std::chrono::duration_cast<std::chrono::milliseconds>(Core::Clock::now() - *core_->lastUpdate).count()
          : -1;
  status->valuesRefused = core_->valuesRefused;
  status->lastError = core_->lastError;
  status->stale = core_->stale;
  return true;
}

void NatsCasino::RequestSync() {
  std::lock_guard lock(core_->mutex);
  ++core_->syncTicket;
  // Resetting the flag and the targets keeps Synced false until a new fetch has filled them.
  core_->syncFetched = false;
  core_->syncTargets.clear();
  core_->syncWanted = true;
  core_->wake.notify_all();
}

bool NatsCasino::Synced() const {
  std::lock_guard lock(core_->mutex);
  // A posted task means the lobby has not yet been told of everything in the cache.
  if (!core_->syncFetched || !core_->connected || core_->stale || core_->taskPosted) return false;
  for (const KeyRevision& target : core_->syncTargets) {
    // A newer revision also counts: for target 41, a cache at 40 is behind, while 41 or 42 will
    // do.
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

void RegisterNatsCasino(CasinoSettings settings, const std::shared_ptr<NatsCasino*>& live) {
  // The factory keeps its own settings and copies them into the component, so it can be called
  // again. If two components share a slot, the later one takes it.
  zel::comm::RegisterComponentClass(
      zel::comm::kCommClassId, [settings = std::move(settings), live]() -> std::unique_ptr<zel::comm::CommComponent> {
        auto component = std::make_unique<NatsCasino>(settings);
        if (live) component->SetLiveSlot(live);
        return component;
      });
}

std::optional<CasinoSettings> SettingsFromEnvironment() {
  const char* path = std::getenv("ZEL_CASINO");
  // An unset and an empty variable both mean no casino, with no log line here; a file that cannot
  // be read logs its reason.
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
  // Returns 1 once the class is registered and 0 when there are no settings, in which case nothing
  // is registered.
  auto settings = zel::casino::SettingsFromEnvironment();
  if (!settings) {
    zel::log::Write(zel::log::Level::Error, "casino: ZEL_CASINO names no readable settings file");
    return 0;
  }
  zel::casino::RegisterNatsCasino(std::move(*settings));
  return 1;
}
