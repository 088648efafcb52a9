// The browser's live casino: the communications component whose values come
// from the page's NATS client (nats-bridge.js on nats-server's WebSocket
// listener). The page only carries bytes; what they mean, which revision wins,
// what a resynchronising read drops and when the floor is marked follow the
// desktop's network component, through the same cache and decoder. One page,
// one thread: the page calls in between the lobby's turns.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/casino_nats/casino_cache.h"
#include "platform/comm/comm_component.h"

namespace zel::web {

struct PageCasinoSettings {
  std::string casino = "zel_demo";
  std::string server;          // the URL as shown (no credentials)
  int staleAfterSeconds = 15;  // the feed's heartbeat unchanged this long: the floor is out of date
};

// How a resynchronising read ended.
enum class ReadEnd {
  Done,       // the cache holds the stream's state; the lobby is told it is connected
  NewStream,  // the server holds a new stream: read again from scratch
};

class PageCasino final : public zel::comm::CommComponent {
 public:
  using Clock = std::chrono::steady_clock;

  // `onRegister` runs whenever the watched tables change (the page then
  // subscribes and reads).
  PageCasino(PageCasinoSettings settings, std::function<void()> onRegister);
  ~PageCasino() override;
  PageCasino(const PageCasino&) = delete;
  PageCasino& operator=(const PageCasino&) = delete;

  // Runs when the lobby lets the component go (the page stops feeding it).
  void SetOnGone(std::function<void()> onGone) { onGone_ = std::move(onGone); }

  // The component's five methods.
  bool RegisterTables(const char* tableList) override;
  void NotifyRoomCleared() override;
  char* GetTableInfo(const char* tableId) override;
  char* GetUsers(const char* tableList) override;
  void NotifyLobbyState(const char* commandText, int state) override;
  void SetEvents(zel::comm::CommEvents* events) override;
  bool GetStatus(zel::comm::CommStatus* status) const override;

  // The ids the lobby watches now.
  const std::set<std::int32_t>& Registered() const { return registered_; }

  // One change the page heard ("table.1001", "jackpot.3", "feed.heartbeat"),
  // or the latest entry of a key read on its own. Revision 0 is nothing.
  void ApplyEntry(std::string_view key, std::string_view bytes, std::uint64_t revision, bool deleted);

  // A resynchronising read. BeginRead names the keys held now; StreamRead
  // takes the stream's identity and jackpot keys and answers every key to
  // read (the heartbeat last); ReadValue stages the latest entry of key
  // `index` of that list; EndRead applies them.
  std::vector<std::string> BeginRead();
  std::vector<std::string> StreamRead(std::string_view created, std::uint64_t lastSeq,
                                      const std::vector<std::string>& jackpotKeys);
  void ReadValue(std::size_t index, std::string_view bytes, std::uint64_t revision, bool deleted);
  ReadEnd EndRead();

  // The server answers (true, once the read after a connection is done) or is away.
  void SetConnection(bool up);
  // Once a second while connected: whether the feed's heartbeat went quiet.
  void CheckHeartbeat(Clock::time_point now);
  // The latest failure, logged once until something else happens.
  void NoteError(const std::string& error);
  void SetServer(std::string server) { settings_.server = std::move(server); }

  // Tells the lobby what changed since the last call: its connection, the
  // marker, the changed tables and jackpots, coalesced.
  void Deliver();

 private:
  struct Staged {
    explicit Staged(std::string k) : key(std::move(k)) {}
    std::string key;
    std::string bytes;
    std::uint64_t revision = 0;
    bool deleted = false;
    std::uint64_t heldBefore = 0;
  };

  void Apply(const zel::casino::FeedKey& key, std::string_view bytes, std::uint64_t revision, bool deleted);
  void ApplyHeartbeat(std::uint64_t revision, bool deleted);
  void IgnoreKey(std::string_view key);
  void ForgetStream();

  PageCasinoSettings settings_;
  std::function<void()> onRegister_;
  std::function<void()> onGone_;
  zel::casino::CasinoCache cache_;
  std::set<std::int32_t> registered_;
  std::set<std::int32_t> knownJackpots_;
  std::set<std::int32_t> pendingTables_;
  std::set<std::int32_t> pendingJackpots_;
  std::optional<bool> pendingConnection_;
  std::optional<bool> pendingStale_;
  zel::comm::CommEvents* events_ = nullptr;
  bool connected_ = false;
  bool connectionShown_ = true;  // a lobby assumes its component is connected until told otherwise
  bool staleShown_ = false;
  bool stale_ = false;
  bool heartbeatSeen_ = false;
  std::uint64_t heartbeatRevision_ = 0;
  Clock::time_point heartbeatChanged_{};
  std::optional<std::string> streamCreated_;  // the stream's creation time as the server tells it
  std::vector<Staged> staged_;
  std::uint64_t mostBefore_ = 0;
  std::uint64_t stagedLastSeq_ = 0;
  std::optional<Clock::time_point> lastUpdate_;
  std::uint64_t valuesRefused_ = 0;
  std::string lastError_;
  std::string lastLogged_;
  std::set<std::string, std::less<>> ignoredKeys_;
};

}  // namespace zel::web
