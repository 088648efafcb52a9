// What a lobby's sync costs the server, with one process per lobby as real
// lobbies run: N lobby processes (each one component on its own connection,
// WATCH tables of TABLES) start together against one nats-server of the
// bench's own, read their state, then sync SYNCS more times; beside them N
// raw client processes make the same subscriptions and nothing else, and N
// processes replay the requests of the sync as it was before it was batched
// (a last-message read per table and a jackpot watcher each time). The
// server's CPU is read from /proc before and after each group.
//
//   casino_sync_bench [--lobbies 200] [--tables 1000] [--watch 40] [--syncs 10]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/casino/bench_casino.h"
#include "platform/casino_nats/casino_feed.h"
#include "platform/casino_nats/nats_casino.h"
#include "platform/casino_nats/nats_link.h"
#include "platform/win/loop_tasks.h"

namespace {

std::vector<std::string> WatchedKeys(int seed, int tables, int watch) {
  std::mt19937 random(static_cast<unsigned>(seed));
  std::vector<std::string> ids;
  for (int k = 0; k < watch; ++k) ids.push_back(std::to_string(1 + static_cast<int>(random() % tables)));
  return ids;
}

bool PumpUntilSynced(zel::casino::NatsCasino& casino) {
  casino.RequestSync();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    zel::win::RunLoopTasks();
    if (casino.Synced()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// One lobby: its tables, the first read, then `syncs` syncs.
int LobbyChild(const std::string& url, int seed, int tables, int watch, int syncs) {
  zel::casino::CasinoSettings settings;
  settings.servers = {url};
  zel::casino::NatsCasino casino(settings);
  std::string list;
  for (const auto& id : WatchedKeys(seed, tables, watch)) list += (list.empty() ? "" : "\t") + id;
  casino.RegisterTables(list.c_str());
  for (int n = 0; n <= syncs; ++n)
    if (!PumpUntilSynced(casino)) return 1;
  return 0;
}

// A raw client with the lobby's subscriptions, made and flushed.
int RawChild(const std::string& url, int seed, int tables, int watch) {
  natsConnection* nc = nullptr;
  if (natsConnection_ConnectTo(&nc, url.c_str()) != NATS_OK) return 1;
  std::vector<natsSubscription*> subs;
  const auto subscribe = [&](const std::string& key) {
    natsSubscription* sub = nullptr;
    natsConnection_SubscribeSync(&sub, nc, zel::casino::ChangeSubject("zel_demo", key).c_str());
    subs.push_back(sub);
  };
  for (const auto& id : WatchedKeys(seed, tables, watch)) subscribe("table." + id);
  subscribe("jackpot.*");
  subscribe("feed.heartbeat");
  const int status = natsConnection_Flush(nc) == NATS_OK ? 0 : 1;
  for (natsSubscription* sub : subs) natsSubscription_Destroy(sub);
  natsConnection_Destroy(nc);
  return status;
}

// The requests a sync made before it was batched, on a plain connection with
// the same subscriptions: one last-message read per table and a jackpot watcher.
int OldSyncChild(const std::string& url, int seed, int tables, int watch, int syncs) {
  zel::casino::CasinoSettings settings;
  settings.servers = {url};
  std::string error;
  auto link = zel::casino::NatsLink::Connect(settings, {}, &error);
  if (!link) return 1;
  kvStore* kv = zel::casino::OpenBucket(link->JetStream(), "zel_demo", false, 1, &error);
  if (kv == nullptr) return 1;
  std::vector<natsSubscription*> subs;
  const auto keys = WatchedKeys(seed, tables, watch);
  for (const auto& id : keys) {
    natsSubscription* sub = nullptr;
    natsConnection_SubscribeSync(&sub, link->Connection(),
                                 zel::casino::ChangeSubject("zel_demo", "table." + id).c_str());
    subs.push_back(sub);
  }
  int status = 0;
  for (int n = 0; n <= syncs && status == 0; ++n) {
    natsConnection_FlushTimeout(link->Connection(), 2000);
    for (const auto& id : keys) {
      natsMsg* msg = nullptr;
      jsErrCode jerr = static_cast<jsErrCode>(0);
      if (js_GetLastMsg(&msg, link->JetStream(), "KV_zel_demo", ("$KV.zel_demo.table." + id).c_str(), nullptr, &jerr) ==
          NATS_OK)
        natsMsg_Destroy(msg);
    }
    kvWatcher* watcher = nullptr;
    if (kvStore_Watch(&watcher, kv, "jackpot.>", nullptr) != NATS_OK) status = 1;
    for (kvEntry* entry = nullptr; status == 0;) {
      if (kvWatcher_Next(&entry, watcher, 2000) != NATS_OK) status = 1;
      if (entry == nullptr) break;
      kvEntry_Destroy(entry);
    }
    kvWatcher_Destroy(watcher);
  }
  for (natsSubscription* sub : subs) natsSubscription_Destroy(sub);
  kvStore_Destroy(kv);
  return status;
}

// Starts `count` children of this program with `args` and waits for all; false if one failed.
bool RunChildren(int count, const std::vector<std::string>& args) {
  std::vector<pid_t> pids;
  for (int n = 0; n < count; ++n) {
    std::vector<std::string> all = {"/proc/self/exe"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(std::to_string(n));
    const pid_t pid = fork();
    if (pid == 0) {
      std::vector<char*> argv;
      for (auto& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv("/proc/self/exe", argv.data());
      _exit(127);
    }
    pids.push_back(pid);
  }
  bool ok = true;
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Children: lobby URL TABLES WATCH SYNCS SEED | raw URL TABLES WATCH SEED
  if (argc == 7 && std::string(argv[1]) == "lobby")
    return LobbyChild(argv[2], std::atoi(argv[6]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
  if (argc == 7 && std::string(argv[1]) == "old")
    return OldSyncChild(argv[2], std::atoi(argv[6]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
  if (argc == 6 && std::string(argv[1]) == "raw")
    return RawChild(argv[2], std::atoi(argv[5]), std::atoi(argv[3]), std::atoi(argv[4]));
  int lobbies = 200, tables = 1000, watch = 40, syncs = 10;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    const int v = std::atoi(argv[i + 1]);
    if (arg == "--lobbies") lobbies = v;
    else if (arg == "--tables") tables = v;
    else if (arg == "--watch") watch = v;
    else if (arg == "--syncs") syncs = v;
    else {
      std::fprintf(stderr, "casino_sync_bench: unknown option %s\n", arg.c_str());
      return 2;
    }
  }
  zel::bench::BenchCasino casino;
  if (!casino.Start("casino_sync_bench")) return 1;
  const zel::testing::NatsServer& server = casino.server;
  for (int id = 1; id <= tables; ++id) {
    zel::casino::TableValue value;
    value.table = id;
    value.seats = 6;
    value.users = {{1, 1, "Ace"}};
    casino.feed->PutTable(value);
  }
  for (int id = 1; id <= 4; ++id) casino.feed->PutJackpot({id, 1000 * id});
  const std::string t = std::to_string(tables), w = std::to_string(watch);

  const auto measure = [&](const std::vector<std::string>& args) {
    const double before = zel::bench::CpuSecondsOf(server.Pid());
    const auto start = std::chrono::steady_clock::now();
    const bool ok = RunChildren(lobbies, args);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = zel::bench::CpuSecondsOf(server.Pid()) - before;
    if (!ok) std::fprintf(stderr, "casino_sync_bench: a child failed\n");
    return std::pair{cpu, wall};
  };
  const auto [rawCpu, rawWall] = measure({"raw", server.Url(), t, w});
  const auto [oneCpu, oneWall] = measure({"lobby", server.Url(), t, w, "0"});
  const auto [manyCpu, manyWall] = measure({"lobby", server.Url(), t, w, std::to_string(syncs)});
  const double perSync = (manyCpu - oneCpu) / (static_cast<double>(lobbies) * syncs);
  const auto [oldOneCpu, oldOneWall] = measure({"old", server.Url(), t, w, "0"});
  const auto [oldManyCpu, oldManyWall] = measure({"old", server.Url(), t, w, std::to_string(syncs)});
  const double oldPerSync = (oldManyCpu - oldOneCpu) / (static_cast<double>(lobbies) * syncs);
  std::printf("%d processes each, %d tables, %d watched per lobby; server CPU from /proc\n", lobbies, tables, watch);
  std::printf("raw client (connect, same subscriptions, flush): %.2f ms server CPU each (%.2f s wall for all)\n",
              1e3 * rawCpu / lobbies, rawWall);
  std::printf("lobby start (connect, subscribe, first read, one sync): %.2f ms server CPU each (%.2f s wall)\n",
              1e3 * oneCpu / lobbies, oneWall);
  std::printf("lobby sync: %.3f ms server CPU per sync (%d more syncs each: %.2f s wall)\n", 1e3 * perSync, syncs,
              manyWall);
  std::printf(
      "previous sync's requests (a read per table, a jackpot watcher): start %.2f ms, %.3f ms per sync "
      "(%.2f s wall)\n",
      1e3 * oldOneCpu / lobbies, 1e3 * oldPerSync, oldManyWall);
  return 0;
}
