// The local casino instead of the fixed-answer component:
//
//   casino SEED RATE [DATA]   before the first init; RATE: events as often as
//                             normal times RATE (e.g. 10), DATA: the casino's
//                             starting state (default data/casino.txt in the
//                             lobby's directory)
//
// The control is made anew so that its component is the casino's; `answer`,
// `tables` and `jackpots` lines no longer reach it. The casino runs on the
// virtual clock: after every line it catches up with the clock, and an
// `advance` moves the clock in 50 ms steps, advancing the casino and
// delivering the posted paints after each step, as a host's loop would.
//
// Trace records: the component calls as with the fixed component
// ({"comm":"GetUsers","text":..} ...), and the casino's events
// {"comm_event":"TablesUpdated","text":..}, {"comm_event":"JackpotsUpdated","text":..}.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "host/zel-session/session.h"
#include "platform/comm/local_casino.h"

namespace zel::session {
namespace {

constexpr std::uint64_t kStepMs = 50;

struct CasinoState {
  std::shared_ptr<zel::comm::LocalCasino> casino;
  Session* session = nullptr;
  CommandHandler plainAdvance;
};

CasinoState& State() {
  static CasinoState state;
  return state;
}

// Forwards to the casino and traces what passes, both ways.
class TracedCasino final : public zel::comm::CommComponent, public zel::comm::CommEvents {
 public:
  TracedCasino(std::shared_ptr<zel::comm::LocalCasino> casino, Session& session)
      : casino_(std::move(casino)), session_(session) {}
  ~TracedCasino() override { casino_->SetEvents(nullptr); }
  TracedCasino(const TracedCasino&) = delete;
  TracedCasino& operator=(const TracedCasino&) = delete;

  bool RegisterTables(const char* tableList) override {
    session_.trace.Write(TraceFields().Str("comm", "RegisterTables").Str("text", Text(tableList)));
    return casino_->RegisterTables(tableList);
  }
  void NotifyRoomCleared() override {
    session_.trace.Write(TraceFields().Str("comm", "NotifyRoomCleared"));
    casino_->NotifyRoomCleared();
  }
  char* GetTableInfo(const char* tableId) override {
    session_.trace.Write(TraceFields().Str("comm", "GetTableInfo").Str("id", Text(tableId)));
    return zel::comm::AllocText(casino_->TableInfo(Text(tableId)));
  }
  char* GetUsers(const char* tableList) override {
    session_.trace.Write(TraceFields().Str("comm", "GetUsers").Str("text", Text(tableList)));
    return zel::comm::AllocText(casino_->Users(Text(tableList)));
  }
  void NotifyLobbyState(const char* commandText, int state) override {
    session_.trace.Write(
        TraceFields().Str("comm", "NotifyLobbyState").Str("text", Text(commandText)).Int("state", state));
    casino_->NotifyLobbyState(commandText, state);
  }
  void SetEvents(zel::comm::CommEvents* events) override {
    events_ = events;
    casino_->SetEvents(events != nullptr ? this : nullptr);
  }

  void TablesUpdated(const char* tableList) override {
    session_.trace.Write(TraceFields().Str("comm_event", "TablesUpdated").Str("text", Text(tableList)));
    if (events_ != nullptr) events_->TablesUpdated(tableList);
  }
  void JackpotsUpdated(const char* jackpotLines) override {
    session_.trace.Write(TraceFields().Str("comm_event", "JackpotsUpdated").Str("text", Text(jackpotLines)));
    if (events_ != nullptr) events_->JackpotsUpdated(jackpotLines);
  }

 private:
  static std::string_view Text(const char* text) {
    return text != nullptr ? std::string_view(text) : std::string_view();
  }

  std::shared_ptr<zel::comm::LocalCasino> casino_;
  Session& session_;
  zel::comm::CommEvents* events_ = nullptr;
};

// A positive finite decimal number written out in full ("10", "0.5").
std::optional<double> ParseRate(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value) || value <= 0.0 || value > 1000.0) {
    return std::nullopt;
  }
  return value;
}

// The casino's clock starts when the lobby has loaded its room and registered
// its tables, so that it seats players at them from the start.
void CatchUp(Session& s) {
  if (!State().casino || State().session != &s || !s.ctrl || s.ctrl->host() == nullptr) return;
  State().casino->Advance(static_cast<std::uint32_t>(s.Now()));
}

bool Casino(Session& s, const SessionLine& line) {
  if (line.fields.size() < 2 || line.fields.size() > 3) return false;
  // Only while the control has not adopted a context: its room and component are still unused.
  if (State().casino || (s.ctrl && s.ctrl->host() != nullptr)) return false;
  const std::optional<std::uint64_t> seed = ParseUnsigned(line.fields[0], UINT32_MAX);
  const std::optional<double> rate = ParseRate(line.fields[1]);
  if (!seed || !rate) return false;
  const std::string data = line.fields.size() == 3 ? Unescape(line.fields[2]) : "data/casino.txt";

  zel::comm::LocalCasino::Options options;
  options.seed = static_cast<std::uint32_t>(*seed);
  options.rate = *rate;
  auto casino = std::make_shared<zel::comm::LocalCasino>(options);
  if (!casino->LoadData(data)) {
    std::cerr << "zel-session: cannot read the casino data " << data << "\n";
    return false;
  }

  // The control makes its component when its window is made: make both anew.
  if (s.ctrl) s.ctrl->DetachEvents(&s);
  s.ctrl.reset();
  zel::comm::RegisterComponentClass(zel::comm::kCommClassId,
                                    [casino, &s]() -> std::unique_ptr<zel::comm::CommComponent> {
                                      return std::make_unique<TracedCasino>(casino, s);
                                    });
  State().casino = casino;
  State().session = &s;
  s.ctrl = std::make_unique<CZELCtrl>();
  s.ctrl->AttachEvents(&s);
  (void)s.ctrl->CreateControlWindow();  // the headless window services always make one
  return true;
}

// With the casino, time moves in steps so that its events interleave with the
// lobby's timers and paints.
bool Advance(Session& s, const SessionLine& line) {
  const CommandHandler& plain = State().plainAdvance;
  if (!State().casino || State().session != &s) return plain && plain(s, line);
  if (line.fields.size() != 1) return false;
  const std::optional<std::uint64_t> ms = ParseUnsigned(line.fields[0], kMaxAdvanceMs);
  if (!ms) return false;
  for (std::uint64_t done = 0; done < *ms;) {
    const std::uint64_t step = std::min(kStepMs, *ms - done);
    SessionLine slice;
    slice.command = "advance";
    slice.fields = {std::to_string(step)};
    if (!plain || !plain(s, slice)) return false;
    done += step;
    CatchUp(s);
    s.win.PumpPosted();
  }
  return true;
}

void Setup(Session& s) {
  // The core's advance stays in use for sessions without the casino.
  if (!State().plainAdvance) {
    if (const CommandHandler* plain = FindCommand("advance")) State().plainAdvance = *plain;
    RegisterCommand("advance", &Advance);
  }
}

[[maybe_unused]] const bool registered =
    RegisterCommand("casino", &Casino) && RegisterSetupHook(&Setup) && RegisterAfterLineHook(&CatchUp);

}  // namespace
}  // namespace zel::session
