// record and replay: every change of a casino's bucket as JSON Lines with the
// time the server stored it,
//
//   {"unix_ms":1767386400123,"key":"table.2001","revision":12,"op":"put","value":"{...}"}
//
// ("value" holds the stored bytes as text; bytes that are not UTF-8 go as
// "value_hex"), and the same changes written into another bucket at the
// recorded pace. Values that name their casino are given the target's name,
// so the other casino's lobbies take them.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "host/zel-casino/casino_tool.h"
#include "platform/casino_nats/casino_feed.h"
#include "platform/casino_nats/nats_link.h"

namespace zel::casino_tool {

namespace {

using Clock = std::chrono::steady_clock;

// Shared by Record and Replay. The handler does nothing but set it, and both loops wait in short
// slices so that they notice it soon.
std::atomic<bool> stopRequested{false};
void OnSignal(int) { stopRequested = true; }

// Returns the exit status 1, so that callers can report and leave in one statement.
int Fail(const std::string& error) {
  std::cerr << "zel-casino: error: " << error << "\n";
  return 1;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Reverses Hex and takes only its lowercase digits: "4a" gives 4 * 16 + 10 = 74, the byte "J". An
// odd length or any other character gives nullopt, while "" is a valid empty value.
std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int value = 0;
    for (char c : hex.substr(i, 2)) {
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (digit < 0) return std::nullopt;
      value = value * 16 + digit;
    }
    out += static_cast<char>(value);
  }
  return out;
}

nlohmann::json EntryLine(kvEntry* entry) {
  nlohmann::json line;
  // The server's time is in nanoseconds: 1767386400123456789 becomes 1767386400123.
  line["unix_ms"] = kvEntry_Created(entry) / 1000000;
  line["key"] = kvEntry_Key(entry);
  line["revision"] = kvEntry_Revision(entry);
  const kvOperation op = kvEntry_Operation(entry);
  line["op"] = op == kvOp_Put ? "put" : op == kvOp_Delete ? "delete" : "purge";
  if (op == kvOp_Put) {
    const char* data = static_cast<const char*>(kvEntry_Value(entry));
    // Built from the stated length, so zero bytes inside the value survive; a null pointer is
    // swapped for "" because std::string cannot take one.
    const std::string bytes(data != nullptr ? data : "", static_cast<std::size_t>(kvEntry_ValueLen(entry)));
    // dump throws on invalid UTF-8. Tried here, that selects the hex form; otherwise the exception
    // would come from the dump in Record and break off the recording.
    try {
      (void)nlohmann::json(bytes).dump();  // refuses bytes that are not UTF-8
      line["value"] = bytes;
    } catch (const nlohmann::json::exception&) {
      line["value_hex"] = Hex(bytes);
    }
  }
  return line;
}

// The recorded bytes with the value's casino renamed to `casino`.
std::string ForCasino(const std::string& bytes, const std::string& casino) {
  // With exceptions off, bytes that are not JSON parse to a discarded value, which is no object,
  // so they are returned untouched. A renamed value is serialised anew, so its spacing and key
  // order may differ from the recording: { "n":1, "casino":"a" } for casino b becomes
  // {"casino":"b","n":1}.
  auto value = nlohmann::json::parse(bytes, nullptr, false);
  if (!value.is_object() || !value.contains("casino") || !value["casino"].is_string()) return bytes;
  value["casino"] = casino;
  return value.dump();
}

// A recorded line reduced to what Replay needs. unixMs matters only as a distance from the first
// change, and the recorded revision is dropped.
struct Change {
  std::int64_t unixMs = 0;
  std::string key;
  std::optional<std::string> bytes;  // nullopt: a delete
};

// One recorded line; nullopt and *error when it is not one.
std::optional<Change> ReadChange(const std::string& text, std::string* error) {
  const auto line = nlohmann::json::parse(text, nullptr, false);
  // Each contains comes before its lookup because operator[] on a const object must not be given a
  // missing key.
  if (!line.is_object() || !line.contains("unix_ms") || !line["unix_ms"].is_number_integer() || !line.contains("key") ||
      !line["key"].is_string() || !line.contains("op") || !line["op"].is_string()) {
    *error = "not a recorded change (unix_ms, key, op)";
    return std::nullopt;
  }
  Change change;
  change.unixMs = line["unix_ms"].get<std::int64_t>();
  change.key = line["key"].get<std::string>();
  const std::string op = line["op"].get<std::string>();
  if (op == "put") {
    if (line.contains("value") && line["value"].is_string()) {
      change.bytes = line["value"].get<std::string>();
    } else if (line.contains("value_hex") && line["value_hex"].is_string()) {
      // Malformed hex leaves bytes empty, so it is refused below just like a missing value. A text
      // "value" takes precedence when both are present.
      change.bytes = FromHex(line["value_hex"].get<std::string>());
    }
    if (!change.bytes) {
      *error = "a put without its value";
      return std::nullopt;
    }
  } else if (op != "delete" && op != "purge") {
    *error = "op \"" + op + "\" is neither put, delete nor purge";
    return std::nullopt;
  }
  return change;
}

}  // namespace

int Record(const Options& options) {
  // Opened before connecting, so an unwritable path fails without contacting the server.
  std::ofstream out(options.out, std::ios::binary | std::ios::trunc);
  if (!out) return Fail("cannot write " + options.out);
  std::string error;
  auto link = zel::casino::NatsLink::Connect(options.settings, {}, &error);
  if (!link) return Fail(error);
  kvStore* kv = zel::casino::OpenBucket(link->JetStream(), options.settings.casino, false, 1, &error);
  if (kv == nullptr) return Fail(error);
  kvWatchOptions watchOptions;
  kvWatchOptions_Init(&watchOptions);
  watchOptions.IncludeHistory = true;  // every revision the stream still holds, then the live changes
  kvWatcher* watcher = nullptr;
  natsStatus s = kvStore_WatchAll(&watcher, kv, &watchOptions);
  if (s != NATS_OK) {
    kvStore_Destroy(kv);
    return Fail(zel::casino::NatsError("cannot watch the bucket", s));
  }
  std::signal(SIGINT, &OnSignal);
  std::signal(SIGTERM, &OnSignal);
  Say("recording " + options.settings.casino + " into " + options.out);
  const auto start = Clock::now();
  long long lines = 0;
  int status = 0;
  // A negative count or forMs means no limit; a count of 0 records nothing.
  while (!stopRequested && (options.count < 0 || lines < options.count)) {
    if (options.forMs >= 0 && Clock::now() - start >= std::chrono::milliseconds(options.forMs)) break;
    kvEntry* entry = nullptr;
    // The wait is capped at 200 ms so that a signal or the time limit is noticed even when the
    // bucket is quiet.
    s = kvWatcher_Next(&entry, watcher, 200);
    if (s == NATS_TIMEOUT) continue;
    if (s != NATS_OK) {
      status = Fail(zel::casino::NatsError("the recording ended", s));
      break;
    }
    if (entry == nullptr) continue;  // the end of the history; live changes follow
    // Flushed line by line, so a recording that is cut short still holds the changes taken so far.
    out << EntryLine(entry).dump() << "\n" << std::flush;
    ++lines;
    kvEntry_Destroy(entry);
  }
  // Released in reverse order of creation: the watcher, then the store, and the link last as it
  // leaves scope. A failed watch ends the loop with break so as to pass through here too.
  kvWatcher_Destroy(watcher);
  kvStore_Destroy(kv);
  // Stream errors stick, so this one test catches a failed write from any pass of the loop.
  if (!out) return Fail("cannot write " + options.out);
  Say("recorded " + std::to_string(lines) + " changes");
  return status;
}

int Replay(const Options& options) {
  const std::string& path = options.operands.front();
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot read the recording " + path);
  // The whole recording is parsed before the feed is opened, so a bad line stops the replay before
  // anything is written to the target.
  std::vector<Change> changes;
  int number = 0;
  for (std::string text; std::getline(in, text);) {
    // Blank lines are counted too, so the number in an error matches the line in the file.
    ++number;
    if (text.empty()) continue;
    std::string error;
    auto change = ReadChange(text, &error);
    if (!change) return Fail(path + ":" + std::to_string(number) + ": " + error);
    changes.push_back(std::move(*change));
  }
  std::string error;
  auto feed = zel::casino::FeedWriter::Open(options.settings, options.replicas, options.maxConsumers, &error);
  if (!feed) return Fail(error);
  std::signal(SIGINT, &OnSignal);
  std::signal(SIGTERM, &OnSignal);
  Say("replaying " + std::to_string(changes.size()) + " changes of " + path + " into " + options.settings.casino);
  const auto start = Clock::now();
  for (const Change& change : changes) {
    // Measured from the first change rather than the previous one, so delays do not add up. With a
    // first time of 1000, a change at 4000 and speed 2, it is due 1500 ms after the start. A
    // change already overdue goes out at once. speed must be above zero.
    const double offsetMs = static_cast<double>(change.unixMs - changes.front().unixMs) / options.speed;
    const auto due = start + std::chrono::microseconds(static_cast<std::int64_t>(offsetMs * 1000));
    // Sleeps at most 100 ms at a time, so that unsent changes keep being flushed and a stop
    // request is seen during long gaps.
    while (!stopRequested && Clock::now() < due) {
      feed->Flush();
      std::this_thread::sleep_until(std::min(due, Clock::now() + std::chrono::milliseconds(100)));
    }
    if (stopRequested) break;
    // A purge was read as a change without bytes, so it is replayed as a delete.
    if (change.bytes) feed->PutRaw(change.key, ForCasino(*change.bytes, options.settings.casino));
    else feed->Delete(change.key);
  }
  // Gives changes still queued up to five seconds to go out, after a stop request as well. Unsent
  // then decides between success and failure, with the last Flush error as the message.
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (!feed->Flush(&error) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (feed->Unsent() != 0) return Fail(error);
  Say("replayed " + std::to_string(changes.size()) + " changes");
  return 0;
}

}  // namespace zel::casino_tool
