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

// Callbacks of a connection; they run on the library's threads.
struct ZEL_EXPORT ConnectionEvents {
  std::function<void()> disconnected;
  std::function<void()> reconnected;
};

// A connection with its JetStream context. Connecting is one attempt (every
// server of the list once); once connected, the library reconnects by itself
// for as long as the connection lives.
class ZEL_EXPORT NatsLink {
 public:
  static std::unique_ptr<NatsLink> Connect(const CasinoSettings& settings, ConnectionEvents events, std::string* error);
  ~NatsLink();
  NatsLink(const NatsLink&) = delete;
  NatsLink& operator=(const NatsLink&) = delete;

  natsConnection* Connection() const { return connection_; }
  jsCtx* JetStream() const { return js_; }
  bool Connected() const;

  struct Callbacks;  // what the library's callbacks reach

 private:
  NatsLink() = default;
  natsConnection* connection_ = nullptr;
  jsCtx* js_ = nullptr;
  Callbacks* callbacks_ = nullptr;  // released by the closed callback
};

// Opens the casino's bucket; with `create`, makes it (history 1, the change
// republishing above, `replicas` copies) when it does not exist yet.
ZEL_EXPORT kvStore* OpenBucket(jsCtx* js, std::string_view casino, bool create, int replicas, std::string* error);

}  // namespace zel::casino
