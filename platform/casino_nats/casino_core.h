// The state a NatsCasino shares between the lobby's thread, its worker and
// the library's delivery threads, all under one lock (private to the component).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/casino_nats/casino_cache.h"
#include "platform/casino_nats/casino_settings.h"
#include "platform/casino_nats/nats_casino.h"
#include "platform/comm/comm_component.h"

namespace zel::casino {

// The feed's heartbeat key: its changes tell a lobby the feed is alive.
inline constexpr std::string_view kHeartbeatKey = "feed.heartbeat";

struct KeyRevision {
  FeedKey key;
  std::uint64_t revision = 0;
};

struct NatsCasino::Core : std::enable_shared_from_this<Core> {
  using Clock = std::chrono::steady_clock;

  explicit Core(CasinoSettings s);

  const CasinoSettings settings;
  const std::string connectionName;

  mutable std::mutex mutex;
  std::condition_variable wake;
  // Guarded by `mutex`.
  CasinoCache cache;
  std::set<std::int32_t> registered;
  std::set<std::int32_t> knownJackpots;  // every jackpot key heard of on this stream
  bool registerDirty = false;
  bool resyncWanted = false;
  bool syncWanted = false;
  bool linkClosed = false;  // the library gave the connection up
  bool stop = false;
  bool finished = false;  // the worker left its loop
  std::uint64_t syncTicket = 0;
  bool syncFetched = false;
  std::vector<KeyRevision> syncTargets;
  std::set<std::int32_t> pendingTables;
  std::set<std::int32_t> pendingJackpots;
  std::optional<bool> pendingConnection;
  std::optional<bool> pendingStale;
  bool taskPosted = false;
  bool connected = false;
  // The feed's heartbeat: seen at least once, its revision, when it last changed.
  bool heartbeatSeen = false;
  std::uint64_t heartbeatRevision = 0;
  Clock::time_point heartbeatChanged{};
  bool stale = false;
  // Status facts.
  std::string serverUrl;
  std::optional<Clock::time_point> lastUpdate;
  std::uint64_t valuesRefused = 0;
  std::string lastError;
  std::set<std::string, std::less<>> ignoredKeys;  // logged already; bounded

  // The lobby's thread only.
  zel::comm::CommEvents* events = nullptr;
  bool connectionShown = true;  // a lobby assumes its component is connected until told otherwise
  bool staleShown = false;

  std::thread worker;

  // Any thread. Take the lock.
  void Apply(const FeedKey& key, std::string_view bytes, std::uint64_t revision, bool deleted);
  void ApplyHeartbeat(std::uint64_t revision, bool deleted);
  // A key the lobby heard but cannot read (jackpot.007): one log line per key.
  void IgnoreKey(std::string_view key);
  void SetConnection(bool up);
  void NoteError(const std::string& error);
  // Called with the lock held; releases it before waking the loop.
  void PostDelivery(std::unique_lock<std::mutex>& lock);
  // With the lock held: whether the heartbeat went quiet for too long.
  bool HeartbeatLate(Clock::time_point now) const;

  // The lobby's thread.
  void Deliver();

  // The worker thread (casino_worker.cpp).
  void Run();
};

// "zel-lobby/<casino>/<host name>/<pid>" unless the settings name the connection.
std::string LobbyConnectionName(const CasinoSettings& settings);

}  // namespace zel::casino
