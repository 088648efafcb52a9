// serve and load: the local casino simulation written into the bucket.
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <set>
#include <thread>

#include "host/zel-casino/casino_tool.h"
#include "host/zel-casino/metrics_endpoint.h"
#include "platform/casino_nats/casino_feed.h"
#include "platform/comm/local_casino.h"

namespace zel::casino_tool {
namespace {

using Clock = std::chrono::steady_clock;

// Set by the signal handler and tested at the top of each pass of the serving loop, so a stop lets
// the current pass finish and the closing flush in Serve still runs.
std::atomic<bool> stopRequested{false};
void OnSignal(int) { stopRequested = true; }

// Collects what the simulation changed between two writes.
class ChangedKeys final : public zel::comm::CommEvents {
 public:
  // Takes ids separated by tabs; null counts as an empty list and empty words are skipped, so
  // "3\t\t7" adds 3 and 7. A table named several times between two writes is in the set once, and
  // its state is read only when Serve writes it.
  void TablesUpdated(const char* tableList) override {
    const std::string_view list = tableList != nullptr ? tableList : "";
    std::size_t i = 0;
    while (i < list.size()) {
      // The last word has no tab after it: it takes the rest of the list and ends the loop.
      const std::size_t tab = list.find('\t', i);
      const std::string word(list.substr(i, tab == std::string_view::npos ? std::string_view::npos : tab - i));
      if (!word.empty()) tables.insert(std::atoi(word.c_str()));
      if (tab == std::string_view::npos) break;
      i = tab + 1;
    }
  }
  // The argument is not looked at: one flag is enough, as WriteJackpots puts all jackpots again.
  void JackpotsUpdated(const char*) override { jackpots = true; }
  // Both fields fill through the events and are emptied by Serve after it has written what they
  // name.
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

// Reads the data, then registers its tables by a tab-separated list, the form TablesUpdated also
// takes: ids 1, 2 and 5 become "1\t2\t5". On false the error is already printed, so callers only
// return their exit code.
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

// Null when the feed cannot be opened, with the reason already printed.
std::unique_ptr<zel::casino::FeedWriter> OpenFeed(const Options& options) {
  std::string error;
  auto feed = zel::casino::FeedWriter::Open(options.settings, options.replicas, options.maxConsumers, &error);
  if (!feed) std::cerr << "zel-casino: error: " << error << "\n";
  return feed;
}

// Wall-clock time, for the heartbeat's value. The loop's own intervals use the steady Clock, which
// does not jump when the system time is set.
std::int64_t UnixMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The Prometheus text page of a running feed.
std::string MetricsPage(const zel::casino::FeedWriter& feed, const zel::comm::LocalCasino& casino) {
  // Read once, so the lines built from it come from the same reading.
  const zel::casino::FeedCounters c = feed.Counters();
  const std::string label = "{casino=\"" + feed.Casino() + "\"}";
  std::string page;
  // Adds a HELP line, a TYPE line and the sample, such as zel_feed_connected{casino="north"} 1.
  // The value is generic because counters, sizes and the 0 or 1 of a gauge have different integer
  // types.
  const auto add = [&](const char* name, const char* type, const char* help, auto value) {
    page += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n" + name + label + " " +
            std::to_string(value) + "\n";
  };
  add("zel_feed_writes_total", "counter", "Values the server accepted.", c.writes);
  add("zel_feed_refused_writes_total", "counter", "Writes the server refused.", c.refused);
  add("zel_feed_failed_writes_total", "counter", "Writes that got no answer (no server, a timeout).", c.failed);
  add("zel_feed_reconnects_total", "counter", "Connections made again after a loss.", c.reconnects);
  add("zel_feed_unsent", "gauge", "Values kept until the server accepts them.", feed.Unsent());
  add("zel_feed_connected", "gauge", "1 while connected to a server.", feed.Connected() ? 1 : 0);
  add("zel_feed_bucket_revision", "gauge", "The bucket's revision of the last accepted write.", c.revision);
  add("zel_feed_tables", "gauge", "Tables the feed writes.", casino.TableIds().size());
  add("zel_feed_jackpots", "gauge", "Jackpots the feed writes.", casino.Jackpots().size());
  return page;
}

// An id without a view is passed over silently and nothing is put for it.
void WriteTable(zel::casino::FeedWriter& feed, zel::comm::LocalCasino& casino, std::int32_t id) {
  if (auto view = casino.ViewTable(id)) feed.PutTable(ToValue(*view));
}

// Puts every jackpot, changed or not; Serve calls it again only when the changed flag is set.
void WriteJackpots(zel::casino::FeedWriter& feed, const zel::comm::LocalCasino& casino) {
  for (const auto& [id, amount] : casino.Jackpots()) feed.PutJackpot({id, amount});
}

}  // namespace

// Writes the casino's starting state once and ends, without advancing the simulation. The puts
// hand values to the feed; success is reported only after a Flush has returned true.
int Load(const Options& options) {
  zel::comm::LocalCasino casino({options.seed, options.rate});
  // The data file is the first operand, so the caller must have made sure there is one.
  if (!LoadCasino(casino, options.operands.front())) return 1;
  auto feed = OpenFeed(options);
  if (!feed) return 1;
  const auto ids = casino.TableIds();
  for (std::int32_t id : ids) WriteTable(*feed, casino, id);
  WriteJackpots(*feed, casino);
  // The deadline is tested only after a failed Flush, so there is at least one attempt, and
  // further ones follow at 100 ms pauses for about five seconds.
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  std::string error;
  while (!feed->Flush(&error)) {
    // A refusal for the user's permissions does not pass by waiting.
    if (feed->PermissionDenied() || Clock::now() > deadline) {
      std::cerr << "zel-casino: error: " << error << "\n";
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::cout << "loaded " << ids.size() << " tables and " << casino.Jackpots().size() << " jackpots into "
            << options.settings.casino << "\n";
  return 0;
}

namespace {

// What the serving loop reports on the way: losses and returns of the server,
// refusals (once each time they start).
class FeedReport {
 public:
  // Compares the feed with the state last reported and speaks only on a difference: connected,
  // lost, lost, connected gives two messages, not four.
  void Check(const zel::casino::FeedWriter& feed) {
    const bool connected = feed.Connected();
    if (connected != connected_) {
      Say(connected ? "connected again to " + feed.ConnectedUrl() : "lost the server; keeping the changes");
      connected_ = connected;
    }
    if (feed.PermissionDenied() != denied_) {
      denied_ = feed.PermissionDenied();
      Say(denied_ ? "error: permission denied: the server refuses this user's writes to " + feed.Casino()
                  : "the server accepts writes again");
    }
  }

 private:
  // Starts as connected, so the first message about the connection is a loss; Serve itself prints
  // the first server's address.
  bool connected_ = true;
  bool denied_ = false;
};

}  // namespace

// Runs the simulation and writes its changes until a signal or the time limit. All tables and
// jackpots are put once before the loop; after that a pass puts only changed tables, and the
// jackpots when they changed. Returns 0 only if no value is left unsent at the end.
int Serve(const Options& options) {
  zel::comm::LocalCasino casino({options.seed, options.rate});
  if (!LoadCasino(casino, options.data.empty() ? std::string("data/casino.txt") : options.data)) return 1;
  auto feed = OpenFeed(options);
  if (!feed) return 1;
  std::unique_ptr<MetricsEndpoint> metrics;
  // A port of 0 or less means no metrics. A port that cannot be opened ends the run here, before
  // anything is put into the feed.
  if (options.metricsPort > 0) {
    std::string error;
    metrics = MetricsEndpoint::Listen(options.metricsPort, &error);
    if (!metrics) {
      std::cerr << "zel-casino: error: " << error << "\n";
      return 1;
    }
  }
  // Installed before the first writes: a signal during them sets the flag, the loop is then
  // skipped and the closing flush follows.
  std::signal(SIGINT, &OnSignal);
  std::signal(SIGTERM, &OnSignal);

  ChangedKeys changed;
  // Changes are collected from here on; what happened while loading is covered by the full write
  // that follows.
  casino.SetEvents(&changed);
  for (std::int32_t id : casino.TableIds()) WriteTable(*feed, casino, id);
  WriteJackpots(*feed, casino);
  Say("serving " + std::to_string(casino.TableIds().size()) + " tables into " + options.settings.casino + " on " +
      feed->ConnectedUrl() + (metrics ? ", metrics on 127.0.0.1:" + std::to_string(options.metricsPort) : ""));

  const auto start = Clock::now();
  // Due at once, so the first pass already sends a heartbeat.
  auto nextHeartbeat = start;
  FeedReport report;
  while (!stopRequested) {
    const auto now = Clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
    // A negative limit means no limit. With 0 the loop ends before it advances anything, and only
    // the starting state is flushed.
    if (options.forMs >= 0 && elapsed >= options.forMs) break;
    // Given the time since the start, not the step since the last pass, so sleeps that run long do
    // not add up to a drift.
    casino.Advance(static_cast<std::uint32_t>(elapsed));
    for (std::int32_t id : changed.tables) WriteTable(*feed, casino, id);
    if (changed.jackpots) WriteJackpots(*feed, casino);
    changed.tables.clear();
    changed.jackpots = false;
    if (now >= nextHeartbeat) {
      feed->PutHeartbeat(UnixMs());
      // Counted from this pass, not from the time that was due, so a long stall is followed by one
      // heartbeat and not by a burst of missed ones.
      nextHeartbeat = now + std::chrono::seconds(options.heartbeatS);
    }
    // The result is not needed here: values not accepted stay in the feed, and the next pass tries
    // again.
    feed->Flush();
    report.Check(*feed);
    // Published after the flush, so the page shows the outcome of this pass.
    if (metrics) metrics->Publish(MetricsPage(*feed, casino));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // `changed` is declared after `casino` and so destroyed before it; detaching it leaves the
  // simulation no pointer to a dead object.
  casino.SetEvents(nullptr);
  // What the server has not taken yet gets a last chance.
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (!feed->Flush() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return feed->Unsent() == 0 ? 0 : 1;
}

}  // namespace zel::casino_tool
