// A fleet of lobby processes on a 3-server cluster on loopback: N lobbies
// (casino_fleet_lobby, each its own connection, TABLES tables each), a burst
// of CHANGES table changes written as fast as the feed can, and how long every
// lobby takes to show the burst's last values.
//
//   casino_fleet --lobbies N [--tables 40] [--changes 1000]
//
// Prints one Markdown table row: convergence after the burst's last write
// (p50, p99, max), the servers' CPU seconds over burst and convergence, their
// resident memory, and the lobbies' resident memory. The servers run without
// TLS or passwords (see RESULTS.md for what those add).
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/casino_nats/casino_feed.h"
#include "tests/casino_nats/nats_server.h"

// The environment handed to each spawned lobby; POSIX leaves its declaration to the program.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Wall-clock time rather than `Clock`, because each lobby stamps its convergence from the system
// clock in its own process and the two are subtracted.
long long UnixMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// utime + stime of a process, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // The command name in parentheses may itself hold spaces or a ')', so the fields are counted
  // from the last one.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0;
  // The first word after the name is field 3, the state, hence the start at 3; utime and stime are
  // fields 14 and 15. With 250 and 50 ticks at 100 ticks a second the result is 3.0 s.
  for (int i = 3; fields >> field && i <= 15; ++i)
    if (i == 14 || i == 15) ticks += std::atof(field.c_str());
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Resident memory in KB, or 0 when the process is gone. A lobby that has exited therefore still
// counts in the mean, as 0.
long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// The process's share of what it holds (shared library pages divided among
// the processes that map them).
long ProportionalKb(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string line; std::getline(rollup, line);)
    if (line.rfind("Pss:", 0) == 0) return std::atol(line.c_str() + 4);
  return 0;
}

// A file that does not exist yet reads as an empty string, so a lobby that has written nothing
// simply counts as not ready.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Sorts its own copy, so the caller's order stays. Of 200 values p50 takes index 100 and p99 index
// 198; p = 1.0 would give 200 and is capped to 199, the maximum.
double Percentile(std::vector<long long> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())));
  return static_cast<double>(values[at]);
}

// Owns the servers; `urls[i]` is the client URL of `servers[i]`.
struct Cluster {
  std::vector<std::unique_ptr<zel::testing::NatsServer>> servers;
  std::vector<std::string> urls;
};

bool StartCluster(const std::string& dir, Cluster& cluster) {
  int client[3], route[3];
  // All ports are picked before any server is built, because each server's routes name the route
  // ports of the other two: server 1 gets those of 0 and 2.
  for (int i = 0; i < 3; ++i) {
    client[i] = zel::testing::FreePort();
    route[i] = zel::testing::FreePort();
  }
  for (int i = 0; i < 3; ++i) {
    std::string routes;
    for (int j = 0; j < 3; ++j)
      if (j != i) routes += (routes.empty() ? "" : ",") + std::string("nats://127.0.0.1:") + std::to_string(route[j]);
    const std::string store = dir + "/n" + std::to_string(i);
    std::filesystem::create_directories(store);
    cluster.servers.push_back(std::make_unique<zel::testing::NatsServer>(
        store,
        std::vector<std::string>{"-a", "127.0.0.1", "-p", std::to_string(client[i]), "-js", "-sd", store,
                                 "--server_name", "n" + std::to_string(i), "--cluster_name", "fleet", "--cluster",
                                 "nats://127.0.0.1:" + std::to_string(route[i]), "--routes", routes},
        client[i]));
    cluster.urls.push_back("nats://127.0.0.1:" + std::to_string(client[i]));
  }
  for (auto& server : cluster.servers)
    if (!server->Start()) return false;
  return true;
}

// One seated user per table. The round goes into `second` and the user's numbers, so successive
// rounds write different values: round 7 gives 2 and 8. The lobbies look only for the name.
zel::casino::TableValue Table(std::int32_t id, int round, const std::string& name) {
  zel::casino::TableValue value;
  value.table = id;
  value.seats = 6;
  value.second = round;
  value.users = {{1 + round % 6, 1 + round % 8, name}};
  return value;
}

// Lobby `i` writes this file and the wait functions poll it, so `i` has to be the lobby's position
// in the list of pids.
std::string StatusFile(const std::string& dir, std::size_t i) { return dir + "/lobby-" + std::to_string(i); }

// The lobbies, their connections spread over the servers by the client's own shuffling.
std::vector<pid_t> StartLobbies(const std::string& dir, const Cluster& cluster, int lobbies, int tables) {
  std::string urls;
  for (const auto& url : cluster.urls) urls += (urls.empty() ? "" : ",") + url;
  std::vector<pid_t> pids;
  for (int i = 0; i < lobbies; ++i) {
    std::vector<std::string> args = {ZEL_FLEET_LOBBY,
                                     "--servers",
                                     urls,
                                     "--casino",
                                     "fleet",
                                     "--tables",
                                     std::to_string(tables),
                                     "--status",
                                     StatusFile(dir, pids.size())};
    // These pointers refer into the strings of `args`, which must stay unchanged until the spawn
    // call returns. The array has to end with a null pointer.
    std::vector<char*> argvLobby;
    for (auto& a : args) argvLobby.push_back(a.data());
    argvLobby.push_back(nullptr);
    pid_t pid = -1;
    // A failed start ends the launching but keeps the lobbies already running; the run goes on
    // with that smaller fleet.
    if (posix_spawn(&pid, ZEL_FLEET_LOBBY, nullptr, nullptr, argvLobby.data(), environ) != 0) {
      std::fprintf(stderr, "casino_fleet: stopped at %d lobbies: cannot start more\n", i);
      break;
    }
    pids.push_back(pid);
  }
  return pids;
}

std::size_t WaitReady(const std::string& dir, std::size_t lobbies) {
  // The limit grows with the fleet: 500 lobbies get 60 + 50 = 110 s.
  const auto readyBy = Clock::now() + std::chrono::seconds(60 + lobbies / 10);
  std::size_t ready = 0;
  while (Clock::now() < readyBy) {
    // Counted afresh on each pass, since all the files are read again. On a timeout the last count
    // is returned and the caller carries on with it.
    ready = 0;
    for (std::size_t i = 0; i < lobbies; ++i) ready += Slurp(StatusFile(dir, i)).rfind("ready", 0) == 0 ? 1 : 0;
    if (ready == lobbies) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return ready;
}

// Each lobby's convergence, in ms after `burstEnd`.
std::vector<long long> WaitConverged(const std::string& dir, std::size_t lobbies, std::size_t ready,
                                     long long burstEnd) {
  std::vector<long long> after;
  const auto convergedBy = Clock::now() + std::chrono::seconds(120);
  std::vector<bool> done(lobbies, false);
  // Waits for as many lobbies as were ready, so those that never got there don't hold the run for
  // the full 120 s.
  while (after.size() < ready && Clock::now() < convergedBy) {
    for (std::size_t i = 0; i < lobbies; ++i) {
      // The line stays in the file, so without this a lobby would be counted again on the next
      // pass.
      if (done[i]) continue;
      const std::string text = Slurp(StatusFile(dir, i));
      const std::size_t at = text.find("converged ");
      if (at == std::string::npos) continue;
      done[i] = true;
      // Skips the 10 characters of "converged ". The time is the lobby's own, so the polling
      // interval adds nothing to it; it can be negative when a lobby has seen the last values
      // before `burstEnd` was taken.
      after.push_back(std::atoll(text.c_str() + at + 10) - burstEnd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return after;
}

// Figures of one run. Memory is kept in KB: the largest server for `serverKb`, the sum over the
// lobbies for `lobbyPss`.
struct Row {
  std::size_t lobbies = 0, ready = 0;
  double readySeconds = 0, serverCpu = 0;
  int changes = 0;
  long long burstMs = 0;
  std::vector<long long> after;
  long serverKb = 0;
  std::vector<long> lobbyKb;
  long lobbyPss = 0;
};

void PrintRow(const Row& r) {
  long lobbyMax = 0, lobbySum = 0;
  for (long kb : r.lobbyKb) {
    lobbyMax = std::max(lobbyMax, kb);
    lobbySum += kb;
  }
  // Means are over the lobbies started; 1 avoids a division by zero when none was.
  const double n = r.lobbies == 0 ? 1.0 : static_cast<double>(r.lobbies);
  std::printf(
      "| lobbies | ready | converged | burst | p50 | p99 | max | servers' CPU | server RSS (max) | lobby RSS (mean / "
      "max) | lobby PSS (mean) |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  std::printf(
      "| %zu | %zu in %.1f s | %zu | %d changes in %lld ms | %.0f ms | %.0f ms | %.0f ms | %.1f s | %ld MB | %.1f / "
      "%.1f MB | %.1f MB |\n",
      r.lobbies, r.ready, r.readySeconds, r.after.size(), r.changes, r.burstMs, Percentile(r.after, 0.5),
      Percentile(r.after, 0.99), Percentile(r.after, 1.0), r.serverCpu, r.serverKb / 1024, lobbySum / 1024.0 / n,
      lobbyMax / 1024.0, r.lobbyPss / 1024.0 / n);
}

}  // namespace

int main(int argc, char** argv) {
  int lobbies = 100, tables = 40, changes = 1000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--lobbies") lobbies = std::atoi(argv[i + 1]);
    if (option == "--tables") tables = std::atoi(argv[i + 1]);
    if (option == "--changes") changes = std::atoi(argv[i + 1]);
  }
  // Child processes inherit this limit, so it is raised before any server or lobby starts.
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);

  // Declared before the cluster and so destroyed after it: the servers keep their stores in here.
  zel::testing::TempDir dir;
  Cluster cluster;
  if (!StartCluster(dir.Path(), cluster)) return std::fprintf(stderr, "casino_fleet: the cluster did not start\n"), 1;
  zel::casino::CasinoSettings settings;
  settings.servers = cluster.urls;
  settings.casino = "fleet";
  std::string error;
  std::unique_ptr<zel::casino::FeedWriter> feed;
  // A new cluster needs time to elect its leaders, so opening the feed is retried for up to 30 s.
  const auto electing = Clock::now() + std::chrono::seconds(30);
  while (!(feed = zel::casino::FeedWriter::Open(settings, 3, 1000000, &error)) && Clock::now() < electing)
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  if (!feed) return std::fprintf(stderr, "casino_fleet: %s\n", error.c_str()), 1;
  // Gives the lobbies a full state to sync. The name must not be "final", or they would converge
  // before the burst.
  for (int id = 1; id <= tables; ++id) feed->PutTable(Table(id, 0, "start"));

  Row row;
  const auto started = Clock::now();
  const std::vector<pid_t> pids = StartLobbies(dir.Path(), cluster, lobbies, tables);
  row.lobbies = pids.size();
  row.ready = WaitReady(dir.Path(), pids.size());
  row.readySeconds = std::chrono::duration<double>(Clock::now() - started).count();
  for (pid_t pid : pids) {
    row.lobbyKb.push_back(ResidentKb(pid));
    row.lobbyPss += ProportionalKb(pid);
  }
  // Read once the lobbies have connected, which keeps the cost of their start out of the
  // difference.
  double cpuBefore = 0;
  for (auto& server : cluster.servers) cpuBefore += CpuSeconds(server->Pid());

  // The burst: every table in turn, the last round seating "final".
  const int rounds = std::max(1, changes / tables);
  row.changes = rounds * tables;
  const long long burstStart = UnixMs();
  for (int round = 1; round <= rounds; ++round)
    for (int id = 1; id <= tables; ++id) feed->PutTable(Table(id, round, round == rounds ? "final" : "p"));
  while (!feed->Flush()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Taken only after a flush has succeeded, so the burst's duration includes that wait.
  const long long burstEnd = UnixMs();
  row.burstMs = burstEnd - burstStart;
  row.after = WaitConverged(dir.Path(), pids.size(), row.ready, burstEnd);

  // Read while the lobbies are still connected, so their disconnecting is not counted.
  for (auto& server : cluster.servers) {
    row.serverCpu += CpuSeconds(server->Pid());
    row.serverKb = std::max(row.serverKb, ResidentKb(server->Pid()));
  }
  row.serverCpu -= cpuBefore;
  // A converged lobby sleeps until it is signalled. Signalling all before waiting for the first
  // lets them exit side by side.
  for (pid_t pid : pids) kill(pid, SIGTERM);
  for (pid_t pid : pids) waitpid(pid, nullptr, 0);
  PrintRow(row);
  // Compared with the lobbies started, not those ready, so one that never got ready fails the run.
  return row.after.size() == pids.size() ? 0 : 1;
}
