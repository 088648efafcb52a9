// The lobby on a casino served over NATS (zel-session --casino URL):
//
//   sync [MS]   waits, in real time, up to MS ms (default 5000) until the
//               component has handed the lobby everything the server held
//               when the line ran; traces {"sync":true} or {"sync":false}
//   state       traces {"state":{"seats":[{"table":ID,"seat":N,"value":V,
//               "name":TEXT},...],"jackpots":[{"id":ID,"target":A,"shown":S},
//               ...]}}: every seat record and jackpot meter of the room, in
//               room order (also without the network casino)
//   status      traces {"status":{"connected":B,"server":URL,"last_update_age_ms":N
//               (-1: none yet),"values_refused":N,"stale":B,"last_error":TEXT}}
//
// The component's deliveries are posted loop tasks: the runner drains them
// after every line and while a sync waits, as a host's loop would. A change of
// the connection is traced {"comm_event":"ConnectionChanged","connected":B}.
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "host/common/json_text.h"
#include "host/zel-session/network_casino.h"
#include "host/zel-session/session.h"
#include "platform/casino_nats/nats_casino.h"
#include "platform/win/loop_tasks.h"

namespace zel::session {
namespace {

struct NetworkState {
  std::optional<zel::casino::CasinoSettings> settings;
  std::shared_ptr<zel::casino::NatsCasino*> live = std::make_shared<zel::casino::NatsCasino*>(nullptr);
};

NetworkState& State() {
  static NetworkState state;
  return state;
}

// Sits between the component and the control to trace connection changes.
class ConnectionTrace final : public zel::comm::CommComponent, public zel::comm::CommEvents {
 public:
  ConnectionTrace(std::unique_ptr<zel::comm::CommComponent> inner, Session& session)
      : inner_(std::move(inner)), session_(session) {}
  ~ConnectionTrace() override { inner_->SetEvents(nullptr); }
  ConnectionTrace(const ConnectionTrace&) = delete;
  ConnectionTrace& operator=(const ConnectionTrace&) = delete;

  bool RegisterTables(const char* tableList) override { return inner_->RegisterTables(tableList); }
  void NotifyRoomCleared() override { inner_->NotifyRoomCleared(); }
  char* GetTableInfo(const char* tableId) override { return inner_->GetTableInfo(tableId); }
  char* GetUsers(const char* tableList) override { return inner_->GetUsers(tableList); }
  void NotifyLobbyState(const char* commandText, int state) override { inner_->NotifyLobbyState(commandText, state); }
  void SetEvents(zel::comm::CommEvents* events) override {
    events_ = events;
    inner_->SetEvents(events != nullptr ? this : nullptr);
  }

  void TablesUpdated(const char* tableList) override {
    if (events_) events_->TablesUpdated(tableList);
  }
  void JackpotsUpdated(const char* jackpotLines) override {
    if (events_) events_->JackpotsUpdated(jackpotLines);
  }
  void ConnectionChanged(bool connected) override {
    session_.trace.Write(TraceFields().Str("comm_event", "ConnectionChanged").Bool("connected", connected));
    if (events_) events_->ConnectionChanged(connected);
  }
  void FeedStale(bool stale) override {
    session_.trace.Write(TraceFields().Str("comm_event", "FeedStale").Bool("stale", stale));
    if (events_) events_->FeedStale(stale);
  }
  bool GetStatus(zel::comm::CommStatus* status) const override { return inner_->GetStatus(status); }

 private:
  std::unique_ptr<zel::comm::CommComponent> inner_;
  Session& session_;
  zel::comm::CommEvents* events_ = nullptr;
};

void Drain(Session& s) {
  if (zel::win::RunLoopTasks() > 0) s.win.PumpPosted();
}

void Setup(Session& s) {
  if (!State().settings) return;
  // The control makes its component when its window is made: make both anew.
  if (s.ctrl) s.ctrl->DetachEvents(&s);
  s.ctrl.reset();
  auto settings = *State().settings;
  auto live = State().live;
  zel::comm::RegisterComponentClass(zel::comm::kCommClassId,
                                    [settings, live, &s]() -> std::unique_ptr<zel::comm::CommComponent> {
                                      auto component = std::make_unique<zel::casino::NatsCasino>(settings);
                                      component->SetLiveSlot(live);
                                      return std::make_unique<ConnectionTrace>(std::move(component), s);
                                    });
  s.ctrl = std::make_unique<CZELCtrl>();
  s.ctrl->AttachEvents(&s);
  (void)s.ctrl->CreateControlWindow();  // the headless window services always make one
}

bool Sync(Session& s, const SessionLine& line) {
  if (line.fields.size() > 1) return false;
  std::uint64_t ms = 5000;
  if (line.fields.size() == 1) {
    const auto parsed = ParseUnsigned(line.fields[0], 3'600'000);
    if (!parsed) return false;
    ms = *parsed;
  }
  zel::casino::NatsCasino* casino = *State().live;
  bool synced = false;
  if (casino != nullptr) {
    casino->RequestSync();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      Drain(s);
      if (casino->Synced()) {
        synced = true;
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  s.trace.Write(TraceFields().Bool("sync", synced));
  return true;
}

// A name as JSON: valid UTF-8 as it is, any other byte as its Latin-1 character.
void AppendName(std::string& out, const std::string& name) {
  bool utf8 = true;
  for (std::size_t i = 0; i < name.size() && utf8;) {
    const auto c = static_cast<unsigned char>(name[i]);
    std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > name.size()) utf8 = false;
    for (std::size_t k = 1; utf8 && k < n; ++k)
      if ((static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80) utf8 = false;
    i += n == 0 ? 1 : n;
  }
  if (!utf8) return zel::json::AppendString(out, name);
  out += '"';
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  out += '"';
}

bool StateLine(Session& s, const SessionLine& line) {
  if (!line.fields.empty() || !s.ctrl) return false;
  const Room& room = s.ctrl->room();
  std::string out = "{\"state\":{\"seats\":[";
  bool first = true;
  for (const RoomSeat& seat : room.seats) {
    out += first ? "" : ",";
    first = false;
    out += "{\"table\":" + std::to_string(seat.tableId) + ",\"seat\":" + std::to_string(seat.seatNo) +
           ",\"value\":" + std::to_string(seat.value) + ",\"name\":";
    AppendName(out, seat.userName);
    out += '}';
  }
  out += "],\"jackpots\":[";
  first = true;
  for (const RoomJackpot& jackpot : room.jackpots) {
    if (!jackpot.meter) continue;
    out += first ? "" : ",";
    first = false;
    out += "{\"id\":" + std::to_string(jackpot.id) + ",\"target\":" + std::to_string(jackpot.meter->target) +
           ",\"shown\":" + std::to_string(jackpot.meter->shown) + "}";
  }
  out += "]}}";
  s.trace.WriteObject(out);
  return true;
}

// The component's link as one record; without the network casino, connected false and nothing else known.
bool StatusLine(Session& s, const SessionLine& line) {
  if (!line.fields.empty()) return false;
  zel::comm::CommStatus status;
  if (zel::casino::NatsCasino* casino = *State().live) casino->GetStatus(&status);
  std::string out = "{\"status\":{\"connected\":";
  out += status.connected ? "true" : "false";
  out += ",\"server\":";
  zel::json::AppendString(out, status.server);
  out += ",\"last_update_age_ms\":" + std::to_string(status.lastUpdateAgeMs) +
         ",\"values_refused\":" + std::to_string(status.valuesRefused) + ",\"stale\":";
  out += status.stale ? "true" : "false";
  out += ",\"last_error\":";
  zel::json::AppendString(out, status.lastError);
  out += "}}";
  s.trace.WriteObject(out);
  return true;
}

[[maybe_unused]] const bool registered = RegisterCommand("sync", &Sync) && RegisterCommand("state", &StateLine) &&
                                         RegisterCommand("status", &StatusLine) && RegisterSetupHook(&Setup) &&
                                         RegisterAfterLineHook(&Drain);

}  // namespace

void UseNetworkCasino(zel::casino::CasinoSettings settings) { State().settings = std::move(settings); }

}  // namespace zel::session
