// One lobby of the fleet: the network casino component on a connection of its
// own, following TABLES tables from id 1, as a lobby process does. It writes
// "ready" to its status file once it holds the bucket's state, and then
// "converged <unix ms>" once every table shows the burst's last value (a
// player named "final").
//
//   casino_fleet_lobby --servers URL,URL,... --casino NAME --tables N --status FILE
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "platform/casino_nats/nats_casino.h"
#include "platform/win/loop_tasks.h"

namespace {

long long UnixMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class Lobby final : public zel::comm::CommEvents {
 public:
  void TablesUpdated(const char*) override { changed = true; }
  void JackpotsUpdated(const char*) override {}
  void ConnectionChanged(bool) override {}
  bool changed = false;
};

}  // namespace

int main(int argc, char** argv) {
  zel::casino::CasinoSettings settings;
  int tables = 40;
  std::string status;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--servers") settings.servers = zel::casino::SplitServers(argv[i + 1]);
    if (option == "--casino") settings.casino = argv[i + 1];
    if (option == "--tables") tables = std::atoi(argv[i + 1]);
    if (option == "--status") status = argv[i + 1];
  }
  if (settings.servers.empty() || status.empty() || tables < 1) {
    std::fprintf(stderr, "usage: casino_fleet_lobby --servers URL,... --casino NAME --tables N --status FILE\n");
    return 2;
  }
  // Sleeps until the component posts work, as a host's loop does.
  std::mutex mutex;
  std::condition_variable posted;
  bool woken = false;
  zel::win::SetLoopWaker([&] {
    std::lock_guard lock(mutex);
    woken = true;
    posted.notify_one();
  });
  std::string list;
  for (int id = 1; id <= tables; ++id) list += (id > 1 ? "\t" : "") + std::to_string(id);
  Lobby lobby;
  zel::casino::NatsCasino casino(settings);
  casino.SetEvents(&lobby);
  casino.RegisterTables(list.c_str());
  casino.RequestSync();
  bool ready = false;
  for (;;) {
    zel::win::RunLoopTasks();
    if (!ready && casino.Synced()) {
      ready = true;
      std::ofstream(status) << "ready\n";
    }
    if (ready && lobby.changed) {
      lobby.changed = false;
      char* users = casino.GetUsers(list.c_str());
      int finals = 0;
      for (const char* at = users; at != nullptr && (at = std::strstr(at, "\tfinal\t")) != nullptr; ++at) ++finals;
      zel::comm::FreeText(users);
      if (finals == tables) {
        std::ofstream(status, std::ios::app) << "converged " << UnixMs() << "\n";
        break;
      }
    }
    std::unique_lock lock(mutex);
    // Until ready, the sync is checked now and then as well.
    posted.wait_for(lock, std::chrono::milliseconds(ready ? 1000 : 20), [&] { return woken; });
    woken = false;
  }
  casino.SetEvents(nullptr);
  // The driver stops the lobby; until then it stays connected like a lobby would.
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(60));
}
