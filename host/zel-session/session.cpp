/*
 * Plays a session text against a lobby on headless window services and writes what happens as JSON
 * records, one per line. Registries of commands and hooks are filled by registration calls; Run
 * looks each line's command up there, calls it, then runs the after-line hooks and delivers posted
 * paints. The constructor wires window events, component calls, sound calls and control events
 * back into the session, which turns them into records through Trace, stamped with the virtual
 * clock. The wiring is order-dependent: services and the component class must stand before the
 * control's window is made, and the destructor undoes them around the control's end.
 */
#include "host/zel-session/session.h"

#include <cstring>
#include <map>
#include <ostream>
#include <utility>

#include "host/common/json_text.h"

namespace zel::session {
namespace {

// A function-local static exists from its first use, so registrations made by static initializers
// of other source files work whatever order those files initialize in. The transparent std::less<>
// lets FindCommand search by string_view without building a string.
std::map<std::string, CommandHandler, std::less<>>& Commands() {
  static std::map<std::string, CommandHandler, std::less<>> commands;
  return commands;
}

std::vector<SetupHook>& SetupHooks() {
  static std::vector<SetupHook> hooks;
  return hooks;
}

std::vector<SetupHook>& AfterLineHooks() {
  static std::vector<SetupHook> hooks;
  return hooks;
}

}  // namespace

// --- trace ---------------------------------------------------------------------

void TraceFields::Key(std::string_view key) {
  // The comma always comes first because Trace puts "t" in front: Int("seat", 3) appends ,"seat":3
  // to the body.
  body_ += ',';
  zel::json::AppendString(body_, key);
  body_ += ':';
}

TraceFields& TraceFields::Str(std::string_view key, std::string_view value) {
  Key(key);
  zel::json::AppendString(body_, value);
  return *this;
}

TraceFields& TraceFields::Int(std::string_view key, long long value) {
  Key(key);
  zel::json::AppendInt(body_, value);
  return *this;
}

TraceFields& TraceFields::Num(std::string_view key, double value) {
  Key(key);
  // The value is narrowed to float before printing, so digits beyond single precision do not reach
  // the trace.
  zel::json::AppendFloat(body_, static_cast<float>(value));
  return *this;
}

TraceFields& TraceFields::Bool(std::string_view key, bool value) {
  Key(key);
  body_ += value ? "true" : "false";
  return *this;
}

Trace::Trace(std::ostream& out, std::function<std::uint64_t()> clock) : out_(out), clock_(std::move(clock)) {}

void Trace::Write(const TraceFields& fields) {
  std::string line = "{\"t\":";
  // The clock is read when the record is written, not when its fields were collected.
  zel::json::AppendInt(line, static_cast<long long>(clock_()));
  line += fields.Body();
  line += "}\n";
  out_ << line;
  // Flushed per record, so the trace is complete up to the last event even if the process ends
  // abruptly.
  out_.flush();
}

void Trace::WriteObject(std::string_view object) {
  // Text that is too short or does not open with a brace is dropped without a record. The closing
  // brace is not checked, only cut off below, so the caller must pass exactly one object with
  // nothing after it.
  if (object.size() < 2 || object.front() != '{') return;
  std::string line = "{\"t\":";
  zel::json::AppendInt(line, static_cast<long long>(clock_()));
  const std::string_view members = object.substr(1, object.size() - 2);
  // At time 5, {"a":1} becomes {"t":5,"a":1}, while {} becomes {"t":5} without a stray comma.
  if (!members.empty()) {
    line += ',';
    line += members;
  }
  line += "}\n";
  out_ << line;
  out_.flush();
}

// --- registries ------------------------------------------------------------------

bool RegisterCommand(std::string name, CommandHandler handler) {
  // Registering a name again replaces the earlier handler. The constant true result lets callers
  // chain registrations with && in a static initializer.
  Commands()[std::move(name)] = std::move(handler);
  return true;
}

const CommandHandler* FindCommand(std::string_view name) {
  auto& commands = Commands();
  auto it = commands.find(name);
  // The pointer leads into the map's node and stays valid when further commands are added; null
  // means the name is unknown.
  return it != commands.end() ? &it->second : nullptr;
}

std::vector<std::string> CommandNames() {
  std::vector<std::string> names;
  for (const auto& [name, handler] : Commands()) names.push_back(name);
  return names;
}

bool RegisterSetupHook(SetupHook hook) {
  SetupHooks().push_back(std::move(hook));
  return true;
}

bool RegisterAfterLineHook(SetupHook hook) {
  AfterLineHooks().push_back(std::move(hook));
  return true;
}

void TraceReturn(Session& session, std::string_view op, long long value) {
  session.trace.Write(TraceFields().Str("return", op).Int("value", value));
}

// --- session -----------------------------------------------------------------------

Session::Session(std::ostream& traceOut, std::string base)
    : outputBase(std::move(base)), trace(traceOut, [this] { return win.Now(); }) {
  using Kind = zel::win::WinEvent::Kind;
  tracedWinEvents = {Kind::PostPaint, Kind::SendPaint, Kind::Notice};
  zel::win::SetServices(&win);
  win.SetListener([this](const zel::win::WinEvent& event) {
    if (tracedWinEvents.contains(event.kind)) trace.WriteObject(zel::win::TraceRecord(event));
  });

  // The devices a host lends: the first card, one viewport, a sound card.
  CGyEngine::Init(0);
  card = CGyEngine::GetFirstCard();
  viewport = std::make_unique<CGyViewport>(card);
  if (!viewport->Create(800, 465, 0)) viewport->Create(800, 465, 2);
  viewport->FillRectangle(0);
  soundCard = std::make_unique<CMemorySoundCard>();
  soundCard->SetObserver(this);

  comm = std::make_shared<zel::comm::FixedCommState>();
  comm->onCall = [this](const zel::comm::FixedCall& call) { TraceComm(call); };
  zel::comm::RegisterFixedComponent(comm);

  ctrl = std::make_unique<CZELCtrl>();
  ctrl->AttachEvents(this);
  (void)ctrl->CreateControlWindow();  // the headless window services always make one

  // Hooks run last so that they find a fully built session. A hook may even replace the control,
  // as the network casino's does.
  for (const SetupHook& hook : SetupHooks()) hook(*this);
}

Session::~Session() {
  // Teardown is not part of the session: nothing it does is traced.
  win.SetListener({});
  // The callback captures this session, and the state is shared, so it could otherwise be called
  // after the session is gone.
  comm->onCall = nullptr;
  if (ctrl) ctrl->DetachEvents(this);
  // The control goes while the viewport, contexts and sound card it was lent still exist.
  ctrl.reset();
  soundCard->SetObserver(nullptr);
  zel::comm::UnregisterComponentClass(zel::comm::kCommClassId);
  // Cleared only if still ours, so services installed by someone else in the meantime stay in
  // place.
  if (zel::win::Services() == &win) zel::win::SetServices(nullptr);
}

HostContext& Session::NewContext(const ContextSpec& spec) {
  // A deque does not move its elements when it grows at the end, so pointers to earlier contexts
  // held by the control stay valid.
  HostContext& ctx = contexts.emplace_back();
  std::memset(&ctx, 0, sizeof ctx);
  // Longer text is cut to leave one byte, which the memset has already made the terminating zero.
  const std::size_t n = std::min(spec.commandText.size(), sizeof ctx.commandText - 1);
  std::memcpy(ctx.commandText, spec.commandText.data(), n);
  ctx.card = card;
  ctx.soundCard = spec.soundCard ? soundCard.get() : nullptr;
  ctx.viewport = viewport.get();
  ctx.soundEnabled = spec.soundEnabled ? 1 : 0;
  if (spec.hostBackground) {
    // The host's own background: a sprite of its making, installed by itself.
    auto sprite = std::make_unique<CGySprite>(card);
    sprite->Create(800, 465, 3);
    sprite->FillRectangle(0x404040);
    sprite->SetLabel("host-background");
    viewport->SetBackground(GyPoint{0, 0}, sprite.get(), nullptr, false);
    ctx.viewportBackground = sprite.get();
    // The viewport and the context hold only raw pointers; the session keeps the sprite alive from
    // here on.
    hostBackgrounds.push_back(std::move(sprite));
  }
  haveContext_ = true;
  return ctx;
}

HostContext& Session::CurrentContext() {
  if (!haveContext_) return NewContext(ContextSpec{});
  return contexts.back();
}

HostContext& Session::HeldContext() {
  const HostContext* held = ctrl ? ctrl->host() : nullptr;
  // Searching the session's own contexts gives a mutable reference without casting away const. A
  // context lent by someone else, or none at all, falls through to the current one.
  for (HostContext& ctx : contexts) {
    if (&ctx == held) return ctx;
  }
  return CurrentContext();
}

CGyViewport* Session::ShownViewport() const {
  if (ctrl && ctrl->host() != nullptr && ctrl->host()->viewport != nullptr) return ctrl->host()->viewport;
  return viewport.get();
}

std::string Session::OutputPath(std::string_view path) const {
  if (!path.empty() && path.front() == '/') return std::string(path);
  if (outputBase.empty()) return std::string(path);
  // With base "out", "a.png" becomes "out/a.png".
  return outputBase + "/" + std::string(path);
}

void Session::OnSoundCall(const CSound& sound, const char* op, double value) {
  const std::string_view what = op != nullptr ? op : "";
  // Other operations, and a null one, leave no record.
  if (what != "play" && what != "stop" && what != "rewind" && what != "volume") return;
  std::string which = sound.GetFile();
  // The control's two background sounds are recognised by address and named by role; other sounds
  // keep their file name.
  if (ctrl && &sound == ctrl->ambience().musicSound()) which = "music";
  if (ctrl && &sound == ctrl->ambience().ambientSound()) which = "ambient";
  trace.Write(TraceFields().Str("sound", what).Str("which", which).Num("value", value));
}

void Session::StartGame(std::int16_t gameNo) {
  const HostContext* held = ctrl ? ctrl->host() : nullptr;
  // The length is bounded by the array, so the read stays inside it even without a terminating
  // zero.
  const std::string_view command =
      held != nullptr ? std::string_view(held->commandText, strnlen(held->commandText, sizeof held->commandText))
                      : std::string_view();
  trace.Write(TraceFields().Str("event", "StartGame").Int("GameNo", gameNo).Str("commandText", command));
}

// {"focus":{"kind":..,"id":..,"name":..,"description":..,"rect":[x,y,w,h]}}: the
// kind and id come from the control's focus, the rest from the event.
void Session::SeatFree(std::int32_t tableId, std::int32_t seat, const char* text) {
  trace.Write(
      TraceFields().Str("event", "SeatFree").Int("table", tableId).Int("seat", seat).Str("text", text ? text : ""));
}

void Session::FocusChanged(const char* name, const char* description, int x, int y, int w, int h) {
  // Indexed by the numeric value of the focus kind: the order must match that enum, and a new kind
  // needs its name added here.
  static constexpr const char* kKinds[] = {"none", "table", "machine", "navigator", "seat", "button", "offer", "star"};
  const zel::render::Focus focus = ctrl ? ctrl->interaction().focus : zel::render::Focus{};
  std::string object = "{\"focus\":{\"kind\":";
  zel::json::AppendString(object, kKinds[static_cast<int>(focus.kind)]);
  object += ",\"id\":";
  zel::json::AppendInt(object, focus.id);
  object += ",\"name\":";
  zel::json::AppendString(object, name != nullptr ? name : "");
  object += ",\"description\":";
  zel::json::AppendString(object, description != nullptr ? description : "");
  object += ",\"rect\":[";
  const int rect[] = {x, y, w, h};
  for (int i = 0; i < 4; ++i) {
    if (i > 0) object += ',';
    zel::json::AppendInt(object, rect[i]);
  }
  object += "]}}";
  trace.WriteObject(object);
}

void Session::BeginIndication(const char* text, bool waiting) {
  // The trace keeps the event's parameter names of the type library: a and B.
  trace.Write(TraceFields().Str("event", "BeginIndication").Str("a", text != nullptr ? text : "").Bool("B", waiting));
}

void Session::EndIndication() { trace.Write(TraceFields().Str("event", "EndIndication")); }

void Session::TraceComm(const zel::comm::FixedCall& call) {
  // Both branches must stay views: a ternary with "" would build a temporary string.
  auto arg = [&call](std::size_t i) -> std::string_view {
    if (i < call.args.size()) return call.args[i];
    return {};
  };
  TraceFields fields;
  // Methods not listed below are traced by name alone.
  fields.Str("comm", call.method);
  if (call.method == "RegisterTables" || call.method == "GetUsers") {
    fields.Str("text", arg(0));
  } else if (call.method == "GetTableInfo") {
    fields.Str("id", arg(0));
  } else if (call.method == "NotifyLobbyState") {
    fields.Str("text", arg(0));
    const std::optional<std::int64_t> state = ParseSigned(arg(1), INT32_MIN, INT32_MAX);
    // A state that is missing, not a number or outside 32 bits is traced as 0.
    fields.Int("state", state.value_or(0));
  }
  trace.Write(fields);
}

int Session::Run(std::string_view sessionText, std::ostream& err) {
  std::size_t number = 0;
  while (!sessionText.empty()) {
    const std::size_t end = sessionText.find('\n');
    const std::string_view raw = sessionText.substr(0, end);
    // A final newline does not produce an extra empty line: "a\nb\n" yields two lines.
    sessionText = end == std::string_view::npos ? std::string_view() : sessionText.substr(end + 1);
    // Counted before blank or comment lines are skipped, so reported numbers match the text as
    // written.
    ++number;

    const SessionLine line = ParseSessionLine(raw);
    if (!line.IsCommand()) continue;
    const CommandHandler* handler = FindCommand(line.command);
    if (handler == nullptr) {
      err << "zel-session: line " << number << ": unknown command: " << line.text << "\n";
      return 2;
    }
    if (!(*handler)(*this, line)) {
      err << "zel-session: line " << number << ": malformed line: " << line.text << "\n";
      return 2;
    }
    // Reached only after a successful command; skipped lines and failing ones run no hooks.
    for (const SetupHook& hook : AfterLineHooks()) hook(*this);
    // The host's loop: paints posted while the line ran reach the control now.
    win.PumpPosted();
  }
  return 0;
}

}  // namespace zel::session
