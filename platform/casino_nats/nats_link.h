// The NATS side shared by the lobby's component and the operator's tool:
// connection options from the settings, the bucket's stream and subject
// names, and error texts.
//
// Every put to the bucket is also republished by the server on
// "zel.casino.<casino>.<key>" with the bucket revision in a header, so a lobby
// can follow exactly its tables with plain subscriptions (no consumer on the
// server per table) and still order what it hears against what it reads.
#pragma once

#include <nats/nats.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/casino_nats/casino_settings.h"
#include "platform/export.h"

namespace zel::casino {

ZEL_EXPORT std::string StreamName(std::string_view casino);                           // KV_<casino>
ZEL_EXPORT std::string KeySubject(std::string_view casino, std::string_view key);     // $KV.<casino>.<key>
ZEL_EXPORT std::string ChangeSubject(std::string_view casino, std::string_view key);  // zel.casino.<casino>.<key>
ZEL_EXPORT std::string ChangePrefix(std::string_view casino);                         // zel.casino.<casino>.

// "what: status text (library detail)".
ZEL_EXPORT std::string NatsError(std::string_view what, natsStatus status);

// Callbacks of a connection; they run on the library's threads. `closed`:
// the library gave up on the connection (credentials refused again and
// again, or the owner closed it); only a new link reconnects then.
struct ZEL_EXPORT ConnectionEvents {
  std::function<void()> disconnected;
  std::function<void()> reconnected;
  std::function<void()> closed;
};

// How a connection notices a stalled server: a ping every interval, and the
// connection counts as lost when this many pings go unanswered.
inline constexpr std::int64_t kPingIntervalMs = 2000;
inline constexpr int kMaxPingsOut = 2;
// The longest a connection attempt waits for one server.
inline constexpr std::int64_t kConnectTimeoutMs = 1000;

// A connection with its JetStream context. Connecting is one attempt (every
// server of the list once); once connected, the library reconnects by itself
// (with a jittered wait, so that many lobbies do not come back at once) for
// as long as the connection lives. `name` is what the server's connection
// list shows for it (empty: unnamed). The credentials file is read anew by
// every Connect.
class ZEL_EXPORT NatsLink {
 public:
  static std::unique_ptr<NatsLink> Connect(const CasinoSettings& settings, ConnectionEvents events, std::string* error,
                                           const std::string& name = {});
  ~NatsLink();
  NatsLink(const NatsLink&) = delete;
  NatsLink& operator=(const NatsLink&) = delete;

  natsConnection* Connection() const { return connection_; }
  jsCtx* JetStream() const { return js_; }
  bool Connected() const;
  // The library closed the connection for good.
  bool Closed() const;
  // The server talked to now, "" when none.
  std::string ConnectedUrl() const;
  // The library's last error on this connection, "" when none.
  std::string LastError() const;

  struct Callbacks;  // what the library's callbacks reach

 private:
  NatsLink() = default;
  natsConnection* connection_ = nullptr;
  jsCtx* js_ = nullptr;
  // Shared with the library's callbacks, which hold their own reference
  // until the closed callback: either side may end first.
  std::shared_ptr<Callbacks> callbacks_;
};

// Opens the casino's bucket; with `create`, makes it (history 1, the change
// republishing above, `replicas` copies) when it does not exist yet.
ZEL_EXPORT kvStore* OpenBucket(jsCtx* js, std::string_view casino, bool create, int replicas, std::string* error);

// Held by a subscription's handler state from its making until the library
// reports the subscription complete (its handler will not run again).
// CloseClientLibrary waits for every one: the library frees a closed
// subscription's last queued message on its delivery thread, and once the
// library is closing, a message freed there is lost (a leak at exit).
class ZEL_EXPORT SubscriptionInUse {
 public:
  SubscriptionInUse();
  ~SubscriptionInUse();
  SubscriptionInUse(const SubscriptionInUse&) = delete;
  SubscriptionInUse& operator=(const SubscriptionInUse&) = delete;
};

// Waits (a few seconds at most) until every subscription is complete and the
// client library's own threads have ended, once every link is gone. A program
// calls it last: a library thread still running while the process exits races
// its teardown.
ZEL_EXPORT void CloseClientLibrary();

}  // namespace zel::casino
