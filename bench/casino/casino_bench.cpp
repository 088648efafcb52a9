// One feed writing TABLES tables at RATE changes per second and LOBBIES lobby
// components watching WATCH tables each, on a nats-server of its own:
//
//   casino_bench [--lobbies 200] [--tables 1000] [--watch 40] [--rate 50] [--seconds 30] [--idle 10]
//
// Latency: from the feed's write (its clock time travels in the seated user's
// name) to the lobby's thread reading the table in its TablesUpdated. All
// lobbies share this process's one loop thread, which drains their posted
// deliveries as a host's loop would. CPU and memory per lobby: the process's
// use while idle (no writes) and while the feed runs, less the feed's thread,
// divided by the lobbies; memory is resident-set growth when making them.
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/casino/bench_casino.h"
#include "platform/casino_nats/casino_feed.h"
#include "platform/casino_nats/nats_casino.h"
#include "platform/win/loop_tasks.h"

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock suits stamps that are written on the feed's thread and read back in a lobby's
// callback: both are in this process, and a change of wall time cannot bend the difference.
long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Sums user and system time over every thread of the process, so main has to subtract the feeder's
// share itself.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts only the calling thread, so the feeder has to call it from inside its own body, once at
// its start and once at its end.
double ThreadCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// atol skips the blanks after the label and stops at the unit, leaving the plain number. Without
// the file or the line the result is 0.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// latencies_ has no lock, so TablesUpdated must run on the thread that later reads the vector. The
// vector and the flag are borrowed and must outlive each lobby.
class Lobby final : public zel::comm::CommEvents {
 public:
  Lobby(const zel::casino::CasinoSettings& settings, std::vector<long long>& latencies, std::atomic<bool>& measuring)
      : component_(settings), latencies_(latencies), measuring_(measuring) {
    component_.SetEvents(this);
  }
  // Detaches this object before component_ is destroyed, so the component is not left with a
  // pointer to a half-destroyed listener.
  ~Lobby() override { component_.SetEvents(nullptr); }
  void Register(const std::string& list) { component_.RegisterTables(list.c_str()); }
  zel::casino::NatsCasino& Component() { return component_; }

  void TablesUpdated(const char* tableList) override {
    // As the lobby does: it asks who sits at the changed tables.
    char* users = component_.GetUsers(tableList);
    // Read after GetUsers returns, so the latency includes the lobby's own query.
    const long long now = NowNs();
    if (measuring_) {
      // The feed names its user "t" plus the stamp, so a tab followed by 't' marks a name and p +
      // 2 is the first digit. atoll stops at the first character that is no digit.
      for (const char* p = std::strstr(users, "\tt"); p != nullptr; p = std::strstr(p + 2, "\tt")) {
        const long long sent = std::atoll(p + 2);
        // The tables written before the run carry stamp 0 and are no samples.
        if (sent > 0) latencies_.push_back(now - sent);
      }
    }
    zel::comm::FreeText(users);
  }
  void JackpotsUpdated(const char*) override {}

 private:
  zel::casino::NatsCasino component_;
  std::vector<long long>& latencies_;
  std::atomic<bool>& measuring_;
};

double Percentile(std::vector<long long> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  return static_cast<double>(values[index]) / 1e6;
}

// The loop sleeps until a delivery is posted, as a host's event loop does.
std::mutex loopMutex;
std::condition_variable loopWake;
bool loopPosted = false;

// Drains the lobbies' deliveries for `seconds`, as the lobby's loop would.
void RunLoop(double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    {
      std::unique_lock lock(loopMutex);
      // The predicate catches a post made before the wait began, and the deadline ends the wait
      // when nothing is posted.
      loopWake.wait_until(lock, end, [] { return loopPosted; });
      // Cleared before the tasks run: a post that arrives while they run sets it again, and the
      // next wait returns at once.
      loopPosted = false;
    }
    // Runs with loopMutex released, since the waker locks it and a task that posts would otherwise
    // block on its own thread.
    zel::win::RunLoopTasks();
  }
}

struct Options {
  int lobbies = 200, tables = 1000, watch = 40, rate = 50;
  double seconds = 30, idle = 10;
};

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    const double v = std::atof(argv[i + 1]);
    if (arg == "--lobbies") o.lobbies = static_cast<int>(v);
    else if (arg == "--tables") o.tables = static_cast<int>(v);
    else if (arg == "--watch") o.watch = static_cast<int>(v);
    else if (arg == "--rate") o.rate = static_cast<int>(v);
    else if (arg == "--seconds") o.seconds = v;
    else if (arg == "--idle") o.idle = v;
    else {
      std::fprintf(stderr, "casino_bench: unknown option %s\n", arg.c_str());
      return false;
    }
  }
  return true;
}

zel::casino::TableValue StampedTable(int id, long long stamp, std::mt19937& random) {
  zel::casino::TableValue value;
  value.table = id;
  value.seats = 7;
  value.stakes = 500;
  value.second = 50000;
  value.users = {{1 + static_cast<int>(random() % 7), 1 + static_cast<int>(random() % 8), "t" + std::to_string(stamp)}};
  return value;
}

// Lobbies watching `watch` random tables each, all synced before anything is measured.
std::vector<std::unique_ptr<Lobby>> MakeLobbies(const Options& o, const zel::casino::CasinoSettings& settings,
                                                std::vector<long long>& latencies, std::atomic<bool>& measuring,
                                                std::mt19937& random) {
  std::vector<std::unique_ptr<Lobby>> all;
  for (int n = 0; n < o.lobbies; ++n) {
    auto lobby = std::make_unique<Lobby>(settings, latencies, measuring);
    std::string list;
    std::vector<int> ids(static_cast<std::size_t>(o.tables));
    for (int k = 0; k < o.tables; ++k) ids[static_cast<std::size_t>(k)] = k + 1;
    std::shuffle(ids.begin(), ids.end(), random);
    for (int k = 0; k < o.watch && k < o.tables; ++k)
      list += (k ? "\t" : "") + std::to_string(ids[static_cast<std::size_t>(k)]);
    lobby->Register(list);
    all.push_back(std::move(lobby));
  }
  for (auto& lobby : all) lobby->Component().RequestSync();
  const auto syncDeadline = Clock::now() + std::chrono::seconds(120);
  for (bool synced = false; !synced && Clock::now() < syncDeadline;) {
    RunLoop(0.05);
    synced = std::all_of(all.begin(), all.end(), [](auto& l) { return l->Component().Synced(); });
  }
  return all;
}

// The feed writes RATE changes per second on its own thread while the loop runs; returns the feed thread's CPU.
double Feed(const Options& o, zel::casino::FeedWriter& feed, std::atomic<long>& writes) {
  std::atomic<bool> feeding{true};
  double feedThreadCpu = 0;
  std::thread feeder([&] {
    const double start = ThreadCpuSeconds();
    std::mt19937 pick(11);
    auto next = Clock::now();
    while (feeding) {
      next += std::chrono::microseconds(1'000'000 / o.rate);
      std::this_thread::sleep_until(next);
      feed.PutTable(StampedTable(1 + static_cast<int>(pick() % static_cast<unsigned>(o.tables)), NowNs(), pick));
      ++writes;
    }
    feedThreadCpu = ThreadCpuSeconds() - start;
  });
  RunLoop(o.seconds);
  feeding = false;
  feeder.join();
  return feedThreadCpu;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) return 2;
  zel::win::SetLoopWaker([] {
    std::lock_guard lock(loopMutex);
    loopPosted = true;
    loopWake.notify_one();
  });
  zel::bench::BenchCasino casino;
  if (!casino.Start("casino_bench")) return 1;
  const pid_t server = casino.server.Pid();
  std::mt19937 random(7);
  for (int id = 1; id <= o.tables; ++id) casino.feed->PutTable(StampedTable(id, 0, random));

  std::vector<long long> latencies;
  std::atomic<bool> measuring{false};
  const long rssBefore = ResidentKb();
  auto all = MakeLobbies(o, casino.settings, latencies, measuring, random);
  const long rssAfter = ResidentKb();

  // Idle: connected lobbies, no changes.
  double cpu0 = ProcessCpuSeconds();
  double server0 = zel::bench::CpuSecondsOf(server);
  RunLoop(o.idle);
  const double idleCpu = (ProcessCpuSeconds() - cpu0) / o.idle;
  const double idleServer = (zel::bench::CpuSecondsOf(server) - server0) / o.idle;

  std::atomic<long> writes{0};
  measuring = true;
  cpu0 = ProcessCpuSeconds();
  server0 = zel::bench::CpuSecondsOf(server);
  const double feedThreadCpu = Feed(o, *casino.feed, writes);
  RunLoop(0.5);
  measuring = false;
  const double activeCpu = (ProcessCpuSeconds() - cpu0 - feedThreadCpu) / (o.seconds + 0.5);
  const double activeServer = (zel::bench::CpuSecondsOf(server) - server0) / (o.seconds + 0.5);

  std::printf("lobbies %d, tables %d, watched per lobby %d, feed %d changes/s for %.0f s (%ld written)\n", o.lobbies,
              o.tables, o.watch, o.rate, o.seconds, writes.load());
  std::printf(
      "latency write -> TablesUpdated on the lobby thread: %zu deliveries, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
      latencies.size(), Percentile(latencies, 0.5), Percentile(latencies, 0.99), Percentile(latencies, 1.0));
  std::printf("CPU per lobby: idle %.4f %% of a core, active %.4f %% (the process: idle %.2f %%, active %.2f %%)\n",
              100 * idleCpu / o.lobbies, 100 * activeCpu / o.lobbies, 100 * idleCpu, 100 * activeCpu);
  std::printf("nats-server CPU: idle %.2f %%, active %.2f %% of a core\n", 100 * idleServer, 100 * activeServer);
  std::printf("memory per lobby: %.1f KB resident (%ld KB for all)\n",
              static_cast<double>(rssAfter - rssBefore) / o.lobbies, rssAfter - rssBefore);
  all.clear();
  zel::win::SetLoopWaker({});
  return 0;
}
