/*
 * Makes and tears down connections to a NATS server with their JetStream contexts, builds the
 * subject names of a casino's bucket, and opens or creates that bucket. Connect turns the settings
 * into library options, hands the library a shared Callbacks object and returns a link only when
 * both connection and context exist. Events then go from the library's threads through
 * Callbacks::Run to the owner's handlers, until the link's destructor empties them. A process-wide
 * count of subscriptions in use lets CloseClientLibrary wait before shutting the library down, so
 * links must be gone before that call.
 */
#include "platform/casino_nats/nats_link.h"

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace zel::casino {

// JetStream keeps a key-value bucket in a stream named KV_ plus the bucket's name, so `casino`
// must be the same name OpenBucket is given.
std::string StreamName(std::string_view casino) { return "KV_" + std::string(casino); }
std::string KeySubject(std::string_view casino, std::string_view key) {
  return "$KV." + std::string(casino) + "." + std::string(key);
}
std::string ChangeSubject(std::string_view casino, std::string_view key) {
  return ChangePrefix(casino) + std::string(key);
}
std::string ChangePrefix(std::string_view casino) { return "zel.casino." + std::string(casino) + "."; }

// The library keeps its last error per thread, so call this on the thread whose call failed,
// before it makes another library call.
std::string NatsError(std::string_view what, natsStatus status) {
  std::string text = std::string(what) + ": " + natsStatus_GetText(status);
  natsStatus last = NATS_OK;
  const char* detail = nats_GetLastError(&last);
  // Detail that the text already contains is not appended a second time.
  if (detail != nullptr && *detail != '\0' && text.find(detail) == std::string::npos)
    text += std::string(" (") + detail + ")";
  return text;
}

// Reached by the library through a heap-held shared pointer that the closed
// callback releases; the link holds another one, so neither a late callback
// nor the link's own teardown ever touches freed memory.
struct NatsLink::Callbacks {
  // Guards `events`, which library threads read in Run and the link's destructor clears.
  std::mutex mutex;
  ConnectionEvents events;
  // Copies the handler under the lock but calls it unlocked, so code reached from a handler can
  // clear the events without deadlocking on this mutex. An empty handler is skipped, which is how
  // events end once the link is gone.
  void Run(std::function<void()> ConnectionEvents::*which) {
    std::function<void()> handler;
    {
      std::lock_guard lock(mutex);
      handler = events.*which;
    }
    if (handler) handler();
  }
};

namespace {

using CallbacksRef = std::shared_ptr<NatsLink::Callbacks>;

void OnDisconnected(natsConnection*, void* closure) {
  (*static_cast<CallbacksRef*>(closure))->Run(&ConnectionEvents::disconnected);
}
void OnReconnected(natsConnection*, void* closure) {
  (*static_cast<CallbacksRef*>(closure))->Run(&ConnectionEvents::reconnected);
}
// The library's last callback for the connection.
void OnClosed(natsConnection*, void* closure) {
  auto* ref = static_cast<CallbacksRef*>(closure);
  (*ref)->Run(&ConnectionEvents::closed);
  delete ref;
}

// Frees the options on every return from Connect, success included: the connection works on its
// own copy.
struct OptionsHolder {
  natsOptions* options = nullptr;
  ~OptionsHolder() { natsOptions_Destroy(options); }
};

}  // namespace

// Each step runs only if the one before succeeded, and the first failure fills *error (when given)
// and returns null. Everything made so far is released by its holder, except the library's
// callback reference, which has rules of its own below.
std::unique_ptr<NatsLink> NatsLink::Connect(const CasinoSettings& settings, ConnectionEvents events, std::string* error,
                                            const std::string& name) {
  const auto fail = [&](std::string text) -> std::unique_ptr<NatsLink> {
    if (error) *error = std::move(text);
    return nullptr;
  };
  if (settings.servers.empty()) return fail("no casino server given");
  OptionsHolder holder;
  natsStatus s = natsOptions_Create(&holder.options);
  if (s != NATS_OK) return fail(NatsError("cannot make connection options", s));
  natsOptions* o = holder.options;
  std::vector<const char*> urls;
  // The pointers borrow from settings.servers, which stays alive through the call that takes them.
  for (const auto& url : settings.servers) urls.push_back(url.c_str());
  s = natsOptions_SetServers(o, urls.data(), static_cast<int>(urls.size()));
  if (s == NATS_OK) s = natsOptions_SetTimeout(o, kConnectTimeoutMs);
  // -1 removes the limit on reconnect attempts.
  if (s == NATS_OK) s = natsOptions_SetMaxReconnect(o, -1);
  if (s == NATS_OK) s = natsOptions_SetReconnectWait(o, 250);
  // The random extra is at most 250 ms on a plain connection and 1000 ms with TLS, so with the 250
  // ms base a retry waits 250 to 500 ms, or 250 to 1250 ms.
  if (s == NATS_OK) s = natsOptions_SetReconnectJitter(o, 250, 1000);
  if (s == NATS_OK) s = natsOptions_SetPingInterval(o, kPingIntervalMs);
  if (s == NATS_OK) s = natsOptions_SetMaxPingsOut(o, kMaxPingsOut);
  if (s == NATS_OK && !name.empty()) s = natsOptions_SetName(o, name.c_str());
  if (s == NATS_OK && !settings.inboxPrefix.empty())
    s = natsOptions_SetCustomInboxPrefix(o, settings.inboxPrefix.c_str());
  // Messages of every subscription share the library's few delivery threads
  // instead of one thread each.
  if (s == NATS_OK) s = natsOptions_UseGlobalMessageDelivery(o, true);
  if (s != NATS_OK) return fail(NatsError("cannot set connection options", s));
  if (!settings.tlsCa.empty()) {
    s = natsOptions_SetSecure(o, true);
    if (s == NATS_OK) s = natsOptions_LoadCATrustedCertificates(o, settings.tlsCa.c_str());
    if (s != NATS_OK) return fail(NatsError("cannot use the CA file " + settings.tlsCa, s));
  }
  // A credentials file takes precedence: settings.user is looked at only when no file is named.
  if (!settings.credsFile.empty()) {
    std::ifstream file(settings.credsFile);
    std::stringstream text;
    text << file.rdbuf();
    if (!file) return fail("cannot read the credentials file " + settings.credsFile);
    // The file's content decides its kind: this marker means a NATS credentials file, which the
    // library reads again by its path, and anything else is parsed as settings lines.
    if (text.str().find("BEGIN NATS USER JWT") != std::string::npos) {
      s = natsOptions_SetUserCredentialsFromFiles(o, settings.credsFile.c_str(), nullptr);
    } else {
      // "user = NAME" and "password = SECRET" lines.
      std::string error;
      auto read = ReadSettingsFile(settings.credsFile, &error, /*needServer=*/false);
      if (!read || read->user.empty()) return fail("the credentials file " + settings.credsFile + " names no user");
      s = natsOptions_SetUserInfo(o, read->user.c_str(), read->password.c_str());
    }
    if (s != NATS_OK) return fail(NatsError("cannot use the credentials file " + settings.credsFile, s));
  } else if (!settings.user.empty()) {
    s = natsOptions_SetUserInfo(o, settings.user.c_str(), settings.password.c_str());
    if (s != NATS_OK) return fail(NatsError("cannot set the user", s));
  }
  auto callbacks = std::make_shared<Callbacks>();
  callbacks->events = std::move(events);
  // The library gets a raw pointer to a heap copy of the shared pointer. Exactly one place deletes
  // it: OnClosed once a connection exists, or the failure branch below when none was made.
  auto* libraryRef = new CallbacksRef(callbacks);
  natsOptions_SetDisconnectedCB(o, &OnDisconnected, libraryRef);
  natsOptions_SetReconnectedCB(o, &OnReconnected, libraryRef);
  natsOptions_SetClosedCB(o, &OnClosed, libraryRef);

  std::unique_ptr<NatsLink> link(new NatsLink);
  s = natsConnection_Connect(&link->connection_, o);
  if (s != NATS_OK) {
    delete libraryRef;  // no connection, so no closed callback
    link->connection_ = nullptr;
    std::string servers;
    for (const auto& url : settings.servers) servers += (servers.empty() ? "" : ",") + url;
    return fail(NatsError("cannot connect to " + servers, s));
  }
  // Set before the JetStream step, so that if that step fails the link's destructor empties the
  // events before it closes the connection.
  link->callbacks_ = std::move(callbacks);
  jsOptions jsOpts;
  jsOptions_Init(&jsOpts);
  // A request the server cannot answer (JetStream not ready, a server down)
  // fails soon and is tried again by the caller.
  jsOpts.Wait = 1000;
  s = natsConnection_JetStream(&link->js_, link->connection_, &jsOpts);
  if (s != NATS_OK) return fail(NatsError("no JetStream context", s));
  return link;
}

namespace {

struct SubscriptionCount {
  std::mutex mutex;
  std::condition_variable none;
  int count = 0;
};

// One counter for the whole process, made on first use and guarded by its own mutex.
SubscriptionCount& Subscriptions() {
  static SubscriptionCount subscriptions;
  return subscriptions;
}

}  // namespace

SubscriptionInUse::SubscriptionInUse() {
  std::lock_guard lock(Subscriptions().mutex);
  ++Subscriptions().count;
}

SubscriptionInUse::~SubscriptionInUse() {
  std::lock_guard lock(Subscriptions().mutex);
  // Only the drop to zero wakes the waiter, since CloseClientLibrary waits for nothing else.
  if (--Subscriptions().count == 0) Subscriptions().none.notify_all();
}

void CloseClientLibrary() {
  {
    // A worker left behind on a stalled server may still hold some: then
    // the library is closed all the same.
    std::unique_lock lock(Subscriptions().mutex);
    // The count is tested before waiting, so with no subscription left this returns at once.
    Subscriptions().none.wait_for(lock, std::chrono::seconds(2), [] { return Subscriptions().count == 0; });
  }
  nats_CloseAndWait(5000);
}

NatsLink::~NatsLink() {
  // Null when Connect failed before it had a connection. Otherwise the events are emptied first,
  // because closing below makes the library run OnClosed, which must then find no handler to call
  // but still frees its reference.
  if (callbacks_) {
    std::lock_guard lock(callbacks_->mutex);
    callbacks_->events = {};
  }
  jsCtx_Destroy(js_);
  if (connection_ != nullptr) {
    natsConnection_Close(connection_);
    natsConnection_Destroy(connection_);
  }
}

// Not the opposite of Closed: while the library is reconnecting, both return false.
bool NatsLink::Connected() const {
  return connection_ != nullptr && natsConnection_Status(connection_) == NATS_CONN_STATUS_CONNECTED;
}

bool NatsLink::Closed() const {
  return connection_ == nullptr || natsConnection_Status(connection_) == NATS_CONN_STATUS_CLOSED;
}

std::string NatsLink::ConnectedUrl() const {
  // A URL that does not fit in this buffer makes the call fail, and the result is then empty as if
  // there were no server.
  char url[256] = {};
  if (connection_ == nullptr || natsConnection_GetConnectedUrl(connection_, url, sizeof url) != NATS_OK) return {};
  return url;
}

std::string NatsLink::LastError() const {
  if (connection_ == nullptr) return {};
  const char* text = nullptr;
  const natsStatus status = natsConnection_GetLastError(connection_, &text);
  if (status == NATS_OK) return {};
  return text != nullptr && *text != '\0' ? text : natsStatus_GetText(status);
}

// Any failure to open leads to the creation attempt when `create` is set, not just a missing
// bucket. A bucket that opens is returned as it is, with `replicas` and the republishing left
// unapplied. The caller owns the returned store.
kvStore* OpenBucket(jsCtx* js, std::string_view casino, bool create, int replicas, std::string* error) {
  const std::string bucket(casino);
  kvStore* kv = nullptr;
  natsStatus s = js_KeyValue(&kv, js, bucket.c_str());
  if (s == NATS_OK) return kv;
  if (!create) {
    if (error) *error = NatsError("cannot open the casino bucket " + bucket, s);
    return nullptr;
  }
  kvConfig config;
  kvConfig_Init(&config);
  config.Bucket = bucket.c_str();
  config.History = 1;
  config.Replicas = replicas < 1 ? 1 : replicas;
  jsRePublish republish;
  jsRePublish_Init(&republish);
  // For a casino "royal" this maps "$KV.royal.>" to "zel.casino.royal.>", so a put to jackpot.7 is
  // heard on zel.casino.royal.jackpot.7. The configuration only borrows these strings, so they
  // must live until the bucket is made.
  const std::string source = KeySubject(casino, ">");
  const std::string destination = ChangePrefix(casino) + ">";
  republish.Source = source.c_str();
  republish.Destination = destination.c_str();
  config.RePublish = &republish;
  s = js_CreateKeyValue(&kv, js, &config);
  if (s != NATS_OK) {
    if (error) *error = NatsError("cannot create the casino bucket " + bucket, s);
    return nullptr;
  }
  return kv;
}

}  // namespace zel::casino
