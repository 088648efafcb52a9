// The lobby's communications component on a casino served over NATS: a local
// cache of the registered tables and of the jackpots, fed by subscriptions to
// exactly those keys' changes and by full reads whenever the connection is
// (re)made, so the lobby's calls are answered from memory and no change made
// while away is lost.
//
// Threads: the lobby's thread (the one that creates the component) calls the
// methods and receives the events; a worker thread of the component connects,
// subscribes and reads; the library's delivery threads feed the cache. Changes
// are coalesced and handed to the lobby's thread through the window
// services' loop tasks (platform/win/loop_tasks.h), never in a paint.
//
//   zel::casino::CasinoSettings settings;           // or ReadSettingsFile(...)
//   settings.servers = {"nats://127.0.0.1:4222"};
//   zel::casino::RegisterNatsCasino(settings);      // under kCommClassId
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/casino_nats/casino_settings.h"
#include "platform/comm/comm_component.h"
#include "platform/export.h"

namespace zel::casino {

class ZEL_EXPORT NatsCasino final : public zel::comm::CommComponent {
 public:
  explicit NatsCasino(CasinoSettings settings);
  ~NatsCasino() override;
  NatsCasino(const NatsCasino&) = delete;
  NatsCasino& operator=(const NatsCasino&) = delete;

  bool RegisterTables(const char* tableList) override;
  void NotifyRoomCleared() override;
  char* GetTableInfo(const char* tableId) override;
  char* GetUsers(const char* tableList) override;
  void NotifyLobbyState(const char* commandText, int state) override;
  void SetEvents(zel::comm::CommEvents* events) override;
  bool GetStatus(zel::comm::CommStatus* status) const override;

  // Connected and resynchronised, as last told to the lobby.
  bool Connected() const;
  // The feed's heartbeat went quiet, as last told to the lobby.
  bool Stale() const;

  // Sync: asks the server for the revision of every watched key; Synced is
  // true once the lobby's thread has been given all of them from the
  // server's current stream, while connected and the feed not stale. A new
  // request replaces the previous one. Call both on the lobby's thread.
  void RequestSync();
  bool Synced() const;

  // Jackpot amounts known now (for traces), as "id\tamount\n" lines.
  std::string JackpotLines() const;

  // Keeps `*slot` pointing at this component until it is destroyed.
  void SetLiveSlot(std::shared_ptr<NatsCasino*> slot);

  struct Core;

 private:
  std::shared_ptr<Core> core_;
  std::shared_ptr<NatsCasino*> live_;
};

// Registers a factory under kCommClassId that makes NatsCasino components.
// `live` (may be null) is set to the component made last while it lives.
ZEL_EXPORT void RegisterNatsCasino(CasinoSettings settings, const std::shared_ptr<NatsCasino*>& live = nullptr);

// The settings named by ZEL_CASINO, if set and readable (errors go to the log).
ZEL_EXPORT std::optional<CasinoSettings> SettingsFromEnvironment();

}  // namespace zel::casino
