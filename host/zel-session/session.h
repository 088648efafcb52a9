// The headless session runner's core: a lobby hosted on the headless window
// system (virtual clock), the memory sound card and the fixed-answer
// component; a table of session commands; and the trace, one JSON object per
// line, each starting with the virtual time "t" in ms.
//
// Adding commands: put them in a new .cpp file of this folder (it is picked up
// by the build) and register them at start-up:
//
//   namespace {
//   bool Move(zel::session::Session& s, const zel::session::SessionLine& line) {
//     ... return false for a malformed line ...
//   }
//   [[maybe_unused]] const bool registered = zel::session::RegisterCommand("move", &Move);
//   }
//
// Setup hooks (RegisterSetupHook) run once the Session is built, before the
// first line, e.g. to trace more window events (Session::tracedWinEvents) or
// to attach further observers.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "control/zel_ctrl.h"
#include "host/zel-session/session_line.h"
#include "include/zel/host_context.h"
#include "platform/comm/fixed_component.h"
#include "platform/gy/gy.h"
#include "platform/gysound/gysound.h"
#include "platform/text/messages.h"
#include "platform/win/headless.h"

namespace zel::session {

// The most virtual time one `advance` line may move: a day. The clock runs
// every timer on the way, so a longer step would keep the runner busy for
// hours; a longer line is malformed.
inline constexpr std::uint64_t kMaxAdvanceMs = 24ULL * 60 * 60 * 1000;

// The members of one trace record, in order, after "t".
class TraceFields {
 public:
  TraceFields& Str(std::string_view key, std::string_view value);
  TraceFields& Int(std::string_view key, long long value);
  TraceFields& Num(std::string_view key, double value);
  TraceFields& Bool(std::string_view key, bool value);
  const std::string& Body() const { return body_; }

 private:
  void Key(std::string_view key);
  std::string body_;
};

class Trace {
 public:
  Trace(std::ostream& out, std::function<std::uint64_t()> clock);
  void Write(const TraceFields& fields);
  // A complete JSON object ("{...}") gets "t" put in front of its members.
  void WriteObject(std::string_view object);

 private:
  std::ostream& out_;
  std::function<std::uint64_t()> clock_;
};

// What a `context` line asks of the host.
struct ContextSpec {
  std::string commandText;
  bool soundCard = true;
  bool soundEnabled = true;
  bool hostBackground = false;
};

class Session : public SoundObserver, public ZelEventSink {
 public:
  // `outputBase`: the directory relative output paths (snapshots) are taken from.
  Session(std::ostream& traceOut, std::string outputBase);
  ~Session() override;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Plays the lines of a session; 0 when all ran, 2 at the first unknown
  // command or malformed line (reported on `err` with its number and text).
  int Run(std::string_view sessionText, std::ostream& err);

  // A new host context as the host would fill it (kept alive, address stable).
  HostContext& NewContext(const ContextSpec& spec);
  // The context of the last `context` line, or a default one made on first use.
  HostContext& CurrentContext();
  // The context the control holds when the session lent it, else the current one.
  HostContext& HeldContext();
  // The viewport the control draws into: its held context's, else the host's.
  CGyViewport* ShownViewport() const;
  // `path` if absolute, else relative to the output base.
  std::string OutputPath(std::string_view path) const;

  std::uint64_t Now() const { return win.Now(); }

  // SoundObserver: the background and animation sounds.
  void OnSoundCall(const CSound& sound, const char* op, double value) override;
  // ZelEventSink
  void StartGame(std::int16_t gameNo) override;
  void BeginIndication(const char* text, bool waiting) override;
  void EndIndication() override;
  void FocusChanged(const char* name, const char* description, int x, int y, int w, int h) override;
  // {"event":"SeatFree","table":ID,"seat":N,"text":..}
  void SeatFree(std::int32_t tableId, std::int32_t seat, const char* text) override;

  // Window events written to the trace (by default paint requests and notices).
  std::set<zel::win::WinEvent::Kind> tracedWinEvents;

  // Members are destroyed in reverse order: the control first, the window system last.
  zel::win::HeadlessServices win;
  std::string outputBase;
  CGyCard* card = nullptr;  // the engine's first card
  std::unique_ptr<CGyViewport> viewport;
  std::unique_ptr<CMemorySoundCard> soundCard;
  std::shared_ptr<zel::comm::FixedCommState> comm;
  std::deque<HostContext> contexts;
  std::vector<std::unique_ptr<CGySprite>> hostBackgrounds;  // the host's own background sprites
  Trace trace;
  std::unique_ptr<CZELCtrl> ctrl;
  // The texts the runner loaded (null when it runs without them); `lang`
  // puts a language's catalogue in front.
  zel::text::MessageLibrary* messages = nullptr;

 private:
  void TraceComm(const zel::comm::FixedCall& call);
  bool haveContext_ = false;
};

// false: the line is malformed.
using CommandHandler = std::function<bool(Session&, const SessionLine&)>;
bool RegisterCommand(std::string name, CommandHandler handler);
const CommandHandler* FindCommand(std::string_view name);
// Every registered command's name, in order.
std::vector<std::string> CommandNames();
// The help text listing every session command with its arguments (command_help.cpp).
std::string SessionCommandsHelp();

using SetupHook = std::function<void(Session&)>;
bool RegisterSetupHook(SetupHook hook);
// After-line hooks run once a command line has run successfully, before the
// posted paints are delivered, e.g. to trace the state changes the line caused.
bool RegisterAfterLineHook(SetupHook hook);

// Writes {"return":OP,"value":V}.
void TraceReturn(Session& session, std::string_view op, long long value);

}  // namespace zel::session
