// Reading a casino's stream in few requests: one stream information request
// (which stream this is, and the names of its jackpot keys), then the latest
// value of every wanted key by direct gets sent together and answered on one
// inbox, so a lobby's whole read costs one round trip and no consumer on the
// server.
#pragma once

#include <nats/nats.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel::casino {

// What tells one stream from another that took its name: a stream made anew
// (a server restarted without its store) has another creation time.
struct StreamIdentity {
  std::int64_t created = 0;  // ns since the epoch, as the server reports it
  std::uint64_t firstSeq = 0;
  std::uint64_t lastSeq = 0;
};

struct StreamInfo {
  StreamIdentity identity;
  std::vector<std::string> jackpotKeys;  // "jackpot.<id>" keys the stream holds
};

// The latest entry of one key. `revision` 0: the stream holds nothing for it.
struct StoredValue {
  std::string key;
  std::string bytes;
  std::uint64_t revision = 0;
  bool deleted = false;
};

// A message of the stream, as read or as republished on a change: the number
// in its header `name` ("Nats-Sequence": the entry's revision); false when
// the header is missing or not a whole number.
bool HeaderNumber(natsMsg* msg, const char* name, std::uint64_t& out);

// Whether the message marks its key deleted or purged.
bool IsDeleteOperation(natsMsg* msg);

// One request. False with *error when the server did not answer.
bool ReadStreamInfo(jsCtx* js, std::string_view casino, StreamInfo* info, std::string* error);

// The latest entry of each of `keys`, in their order. `inboxPrefix` is the
// connection's inbox prefix ("" for the default). Waits at most `timeoutMs`
// for all answers; false with *error when some did not come. A stream that
// does not serve direct gets is read one key at a time through `js`.
bool ReadLatest(natsConnection* nc, jsCtx* js, std::string_view casino, const std::vector<std::string>& keys,
                const std::string& inboxPrefix, std::int64_t timeoutMs, std::vector<StoredValue>* out,
                std::string* error);

}  // namespace zel::casino
