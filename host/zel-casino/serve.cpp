// serve and load: the local casino simulation written into the bucket.
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <set>
#include <thread>

#include "host/zel-casino/casino_tool.h"
#include "platform/casino_nats/casino_feed.h"
#include "platform/comm/local_casino.h"

namespace zel::casino_tool {
namespace {

using Clock = std::chrono::steady_clock;

// Set by the signal handler and polled once per pass of Serve's loop, so a stop can wait out the
// 50 ms sleep.
std::atomic<bool> stopRequested{false};
void OnSignal(int) { stopRequested = true; }

// Collects what the simulation changed between two writes.
class ChangedKeys final : public zel::comm::CommEvents {
 public:
  // Splits a tab-separated list of ids: "3\t7\t7" leaves 3 and 7 in the set. A null list counts as
  // empty, and empty words are skipped.
  void TablesUpdated(const char* tableList) override {
    const std::string_view list = tableList != nullptr ? tableList : "";
    std::size_t i = 0;
    while (i < list.size()) {
      const std::size_t tab = list.find('\t', i);
      const std::string word(list.substr(i, tab == std::string_view::npos ? std::string_view::npos : tab - i));
      if (!word.empty()) tables.insert(std::atoi(word.c_str()));
      if (tab == std::string_view::npos) break;
      i = tab + 1;
    }
  }
  // The argument is not needed, because WriteJackpots writes all the jackpots whichever one
  // changed.
  void JackpotsUpdated(const char*) override { jackpots = true; }
  std::set<std::int32_t> tables;
  bool jackpots = false;
};

zel::casino::TableValue ToValue(const zel::comm::LocalCasino::TableView& view) {
  zel::casino::TableValue value;
  value.table = view.id;
  value.stakes = view.first;
  value.second = view.second;
  value.subtype = view.subtype;
  value.seats = view.seats;
  for (const auto& seat : view.seated) value.users.push_back({seat.seat, seat.character, seat.name});
  return value;
}

// Loads the data, then registers all its tables as one tab-separated list, such as "1\t2\t3".
// Prints its own error, so callers just return 1.
bool LoadCasino(zel::comm::LocalCasino& casino, const std::string& path) {
  if (!casino.LoadData(path)) {
    std::cerr << "zel-casino: error: cannot read the casino data file " << path << "\n";
    return false;
  }
  std::string list;
  for (std::int32_t id : casino.TableIds()) list += (list.empty() ? "" : "\t") + std::to_string(id);
  casino.RegisterTables(list.c_str());
  return true;
}

// Null means the error has already been printed.
std::unique_ptr<zel::casino::FeedWriter> OpenFeed(const Options& options) {
  std::string error;
  auto feed = zel::casino::FeedWriter::Open(options.settings, options.replicas, &error);
  if (!feed) std::cerr << "zel-casino: error: " << error << "\n";
  return feed;
}

// An id without a view writes nothing.
void WriteTable(zel::casino::FeedWriter& feed, zel::comm::LocalCasino& casino, std::int32_t id) {
  if (auto view = casino.ViewTable(id)) feed.PutTable(ToValue(*view));
}

void WriteJackpots(zel::casino::FeedWriter& feed, const zel::comm::LocalCasino& casino) {
  for (const auto& [id, amount] : casino.Jackpots()) feed.PutJackpot({id, amount});
}

}  // namespace

// Writes the state as loaded, since the simulation is never advanced here. The operand exists
// because Missing in main.cpp insists on exactly one for load.
int Load(const Options& options) {
  zel::comm::LocalCasino casino({options.seed, options.rate});
  if (!LoadCasino(casino, options.operands.front())) return 1;
  auto feed = OpenFeed(options);
  if (!feed) return 1;
  const auto ids = casino.TableIds();
  for (std::int32_t id : ids) WriteTable(*feed, casino, id);
  WriteJackpots(*feed, casino);
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  std::string error;
  // The deadline is checked only after a failed flush, so at least one attempt is made; the last
  // error is the one printed.
  while (!feed->Flush(&error)) {
    if (Clock::now() > deadline) {
      std::cerr << "zel-casino: error: " << error << "\n";
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::cout << "loaded " << ids.size() << " tables and " << casino.Jackpots().size() << " jackpots into "
            << options.settings.casino << "\n";
  return 0;
}

// Writes the whole casino once, then in each pass advances the simulation and writes only what
// changed.
int Serve(const Options& options) {
  zel::comm::LocalCasino casino({options.seed, options.rate});
  if (!LoadCasino(casino, options.data.empty() ? std::string("data/casino.txt") : options.data)) return 1;
  auto feed = OpenFeed(options);
  if (!feed) return 1;
  std::signal(SIGINT, &OnSignal);
  std::signal(SIGTERM, &OnSignal);

  ChangedKeys changed;
  casino.SetEvents(&changed);
  for (std::int32_t id : casino.TableIds()) WriteTable(*feed, casino, id);
  WriteJackpots(*feed, casino);
  std::cerr << "zel-casino: serving " << casino.TableIds().size() << " tables into " << options.settings.casino << "\n";

  const auto start = Clock::now();
  // Starts as true, so a connection that holds from the start prints nothing.
  bool wasConnected = true;
  while (!stopRequested) {
    const auto now = Clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
    // With --for 0 the loop ends before the first Advance; the default -1 turns the limit off.
    if (options.forMs >= 0 && elapsed >= options.forMs) break;
    // Passes the time since the start, not since the last pass, so uneven sleeps do not add up to
    // drift.
    casino.Advance(static_cast<std::uint32_t>(elapsed));
    // A table that changed several times in one step is written once, with its current view.
    for (std::int32_t id : changed.tables) WriteTable(*feed, casino, id);
    if (changed.jackpots) WriteJackpots(*feed, casino);
    changed.tables.clear();
    changed.jackpots = false;
    // A failed flush is not an error here: a later pass tries again.
    feed->Flush();
    const bool connected = feed->Connected();
    if (connected != wasConnected) {
      std::cerr << "zel-casino: " << (connected ? "connected again" : "lost the server; keeping the changes") << "\n";
      wasConnected = connected;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // changed is declared after casino and so destroyed first; detaching it leaves casino no
  // dangling pointer.
  casino.SetEvents(nullptr);
  // What the server has not taken yet gets a last chance.
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (!feed->Flush() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Anything still unsent after the last attempts makes the exit status 1.
  return feed->Unsent() == 0 ? 0 : 1;
}

}  // namespace zel::casino_tool
