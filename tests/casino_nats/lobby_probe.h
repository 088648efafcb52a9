// A headless lobby's side of the network component for tests: the component,
// what its events brought (and on which thread), and a pump that runs the
// posted deliveries as a host's loop would.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/casino_nats/nats_casino.h"
#include "platform/win/loop_tasks.h"

namespace zel::testing {

class LobbyProbe final : public zel::comm::CommEvents {
 public:
  explicit LobbyProbe(zel::casino::CasinoSettings settings)
      : component(std::make_unique<zel::casino::NatsCasino>(std::move(settings))), thread_(std::this_thread::get_id()) {
    component->SetEvents(this);
  }
  ~LobbyProbe() override { component->SetEvents(nullptr); }

  void TablesUpdated(const char* tableList) override {
    offThread |= std::this_thread::get_id() != thread_;
    tableEvents.emplace_back(tableList);
  }
  void JackpotsUpdated(const char* jackpotLines) override {
    offThread |= std::this_thread::get_id() != thread_;
    jackpotEvents.emplace_back(jackpotLines);
  }
  void ConnectionChanged(bool connected) override {
    offThread |= std::this_thread::get_id() != thread_;
    connection.push_back(connected);
  }

  std::string Users(const std::string& list) { return Take(component->GetUsers(list.c_str())); }
  std::string Info(const std::string& id) { return Take(component->GetTableInfo(id.c_str())); }

  std::unique_ptr<zel::casino::NatsCasino> component;
  std::vector<std::string> tableEvents;
  std::vector<std::string> jackpotEvents;
  std::vector<bool> connection;
  bool offThread = false;

 private:
  static std::string Take(char* text) {
    std::string copy = text != nullptr ? text : "";
    zel::comm::FreeText(text);
    return copy;
  }
  std::thread::id thread_;
};

// Runs posted deliveries until `done` holds or `ms` pass; returns `done()`.
inline bool PumpUntil(const std::function<bool()>& done, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    zel::win::RunLoopTasks();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Asks every probe for a sync and pumps until all are synced.
inline bool SyncAll(const std::vector<LobbyProbe*>& probes, int ms) {
  for (LobbyProbe* p : probes) p->component->RequestSync();
  return PumpUntil(
      [&] {
        for (LobbyProbe* p : probes)
          if (!p->component->Synced()) return false;
        return true;
      },
      ms);
}

}  // namespace zel::testing
