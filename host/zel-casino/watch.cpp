// watch: every change of the bucket as one JSON object per line:
//   {"key":"table.2001","revision":12,"op":"put","value":{...}}
// A value that is not JSON is printed as a string under "raw".
#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>

#include "host/zel-casino/casino_tool.h"
#include "platform/casino_nats/nats_link.h"

namespace zel::casino_tool {

// Connects to the casino, opens its bucket and puts a watcher on every key, then turns each entry
// into a JSON line until a limit or an error ends the loop. Each of the three set-up steps needs
// the one before, and a failure prints to stderr and returns 1. Reaching the count or the time
// limit returns 0.
int Watch(const Options& options) {
  std::string error;
  auto link = zel::casino::NatsLink::Connect(options.settings, {}, &error);
  if (!link) {
    std::cerr << "zel-casino: error: " << error << "\n";
    return 1;
  }
  kvStore* kv = zel::casino::OpenBucket(link->JetStream(), options.settings.casino, false, 1, &error);
  if (kv == nullptr) {
    std::cerr << "zel-casino: error: " << error << "\n";
    return 1;
  }
  kvWatcher* watcher = nullptr;
  natsStatus s = kvStore_WatchAll(&watcher, kv, nullptr);
  if (s != NATS_OK) {
    std::cerr << "zel-casino: error: " << zel::casino::NatsError("cannot watch the bucket", s) << "\n";
    kvStore_Destroy(kv);
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  long long lines = 0;
  int status = 0;
  // A negative count means no limit. A count of 0 ends at once with status 0, before an entry is
  // read.
  while (options.count < 0 || lines < options.count) {
    if (options.forMs >= 0 && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(options.forMs))
      break;
    kvEntry* entry = nullptr;
    // The short wait lets the time limit above be checked while the bucket is quiet, so a run can
    // end about 200 ms late.
    s = kvWatcher_Next(&entry, watcher, 200);
    if (s == NATS_TIMEOUT) continue;
    if (s != NATS_OK) {
      std::cerr << "zel-casino: error: " << zel::casino::NatsError("watch ended", s) << "\n";
      status = 1;
      break;
    }
    if (entry == nullptr) continue;  // the end of the current values; changes follow
    nlohmann::json line;
    line["key"] = kvEntry_Key(entry);
    line["revision"] = kvEntry_Revision(entry);
    const kvOperation op = kvEntry_Operation(entry);
    line["op"] = op == kvOp_Put ? "put" : op == kvOp_Delete ? "delete" : "purge";
    if (op == kvOp_Put) {
      const char* data = static_cast<const char*>(kvEntry_Value(entry));
      // The length is passed because a value may hold zero bytes.
      const std::string bytes(data != nullptr ? data : "", static_cast<std::size_t>(kvEntry_ValueLen(entry)));
      auto value = nlohmann::json::parse(bytes, nullptr, false);
      if (value.is_discarded()) line["raw"] = bytes;
      else line["value"] = std::move(value);
    }
    // Bytes kept under "raw" may not be UTF-8, on which a plain dump would throw; here they become
    // replacement characters.
    std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
    ++lines;
    kvEntry_Destroy(entry);
  }
  kvWatcher_Destroy(watcher);
  kvStore_Destroy(kv);
  return status;
}

}  // namespace zel::casino_tool
