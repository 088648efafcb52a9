// The session commands of the user and the live data, and the trace of what
// they change outside the lobby's own events.
//
//   move X Y      down X Y      up X Y            pointer in control coordinates
//   tables TEXT   jackpots TEXT                   the component's events (escapes as in `answer`)
//   msg NUMBER WPARAM                             a host window message
//   sound on|off                                  the host's sound switch, then message 3029
//   activate 0|1                                  activation of the control window
//
// Trace records (besides the comm calls, repaints and events the core writes):
//   {"cursor":"arrow"|"wait"}                      the cursor changed
//   {"indicator":"show","text":..,"x":..,"y":..,"w":..,"h":..}  the popup was filled and placed
//   {"indicator":"visible"}                        its show delay ran out
//   {"indicator":"hide"}                           a shown or pending popup was hidden
//   {"dialog":"open","table":ID}   {"dialog":"close"}
//   {"room":"load","script":PATH}                  a navigation arrow loaded a room
#include <optional>
#include <string>

#include "host/zel-session/session.h"
#include "include/zel/component.h"

namespace zel::session {
namespace {

using zel::win::WinEvent;

zel::win::Window* ControlWindow(Session& s) { return s.ctrl ? s.ctrl->ControlWindow() : nullptr; }

std::optional<int> Coordinate(std::string_view text) {
  const auto value = ParseSigned(text, INT32_MIN, INT32_MAX);
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

template <void (zel::win::HeadlessServices::*Deliver)(zel::win::Window&, int, int)>
bool Pointer(Session& s, const SessionLine& line) {
  if (line.fields.size() != 2) return false;
  const auto x = Coordinate(line.fields[0]);
  const auto y = Coordinate(line.fields[1]);
  if (!x || !y) return false;
  if (zel::win::Window* window = ControlWindow(s)) (s.win.*Deliver)(*window, *x, *y);
  return true;
}

bool Tables(Session& s, const SessionLine& line) {
  const std::string text = Unescape(line.RestFrom(0));
  s.comm->FireTablesUpdated(text.c_str());
  return true;
}

bool Jackpots(Session& s, const SessionLine& line) {
  const std::string text = Unescape(line.RestFrom(0));
  s.comm->FireJackpotsUpdated(text.c_str());
  return true;
}

bool Message(Session& s, const SessionLine& line) {
  if (line.fields.size() != 2) return false;
  const auto number = ParseUnsigned(line.fields[0], 0xFFFFFFFFu);
  const auto wParam = ParseUnsigned(line.fields[1], UINTPTR_MAX);
  if (!number || !wParam) return false;
  if (zel::win::Window* window = ControlWindow(s)) {
    s.win.DeliverHostMessage(*window, static_cast<unsigned>(*number), static_cast<std::uintptr_t>(*wParam), 0);
  }
  return true;
}

// The host flips the switch in the context it lent (the one the control
// holds), then tells the control.
bool Sound(Session& s, const SessionLine& line) {
  if (line.fields.size() != 1 || (line.fields[0] != "on" && line.fields[0] != "off")) return false;
  HostContext& ctx = s.HeldContext();
  ctx.soundEnabled = line.fields[0] == "on" ? 1 : 0;
  if (zel::win::Window* window = ControlWindow(s)) s.win.DeliverHostMessage(*window, zel::LobbyMsgSoundChanged, 0, 0);
  return true;
}

bool Activate(Session& s, const SessionLine& line) {
  if (line.fields.size() != 1 || (line.fields[0] != "0" && line.fields[0] != "1")) return false;
  if (zel::win::Window* window = ControlWindow(s)) s.win.DeliverActivate(*window, line.fields[0] == "1" ? 1 : 0);
  return true;
}

// What the trace compares before and after each line.
struct Observed {
  bool popupPending = false;
  bool popupVisible = false;
  std::optional<std::uint64_t> popupDue;
  std::string popupText;
  int x = 0, y = 0, w = 0, h = 0;
  std::int32_t dialogState = 0;
  std::int32_t dialogTable = 0;
  std::int32_t navLock = 0;
};

Observed Observe(Session& s) {
  Observed o;
  if (!s.ctrl) return o;
  if (const zel::win::Window* popup = s.ctrl->indicator().Window()) {
    o.popupDue = s.win.TimerDue(*popup, kTimerIndicator);
    o.popupPending = o.popupDue.has_value();
    o.popupVisible = popup->IsVisible();
    o.popupText = popup->GetText();
    o.x = popup->ScreenPosition().x;
    o.y = popup->ScreenPosition().y;
    o.w = popup->Width();
    o.h = popup->Height();
  }
  const zel::render::InteractionState& state = s.ctrl->interaction();
  o.dialogState = state.DialogOpen() ? 1 : 0;
  o.dialogTable = state.dialogTable;
  o.navLock = state.navLock ? 1 : 0;
  return o;
}

Observed& Last() {
  static Observed last;
  return last;
}

void TraceChanges(Session& s) {
  const Observed before = Last();
  const Observed now = Observe(s);
  Last() = now;

  // Only ShowIndicator starts the popup's timer, so a new due time, text or
  // place with the timer running is a new indication.
  const bool shown = now.popupPending &&
                     (!before.popupPending || before.popupDue != now.popupDue || before.popupText != now.popupText ||
                      before.x != now.x || before.y != now.y || before.w != now.w || before.h != now.h);
  if (shown) {
    s.trace.Write(TraceFields()
                      .Str("indicator", "show")
                      .Str("text", now.popupText)
                      .Int("x", now.x)
                      .Int("y", now.y)
                      .Int("w", now.w)
                      .Int("h", now.h));
  } else if ((before.popupPending || before.popupVisible) && !now.popupPending && !now.popupVisible) {
    s.trace.Write(TraceFields().Str("indicator", "hide"));
  }

  if (now.dialogState != before.dialogState || (now.dialogState != 0 && now.dialogTable != before.dialogTable)) {
    if (now.dialogState != 0) {
      s.trace.Write(TraceFields().Str("dialog", "open").Int("table", now.dialogTable));
    } else {
      s.trace.Write(TraceFields().Str("dialog", "close"));
    }
  }
  // A navigation arrow's click loads its room and sets the input lock.
  if (now.navLock != 0 && before.navLock == 0) {
    s.trace.Write(TraceFields().Str("room", "load").Str("script", s.ctrl->roomScript()));
  }
}

void Setup(Session& s) {
  s.tracedWinEvents.insert(WinEvent::Kind::Cursor);
  s.tracedWinEvents.insert(WinEvent::Kind::PopupShow);
  Last() = Observe(s);
}

[[maybe_unused]] const bool registered =
    RegisterCommand("move", &Pointer<&zel::win::HeadlessServices::DeliverPointerMove>) &&
    RegisterCommand("down", &Pointer<&zel::win::HeadlessServices::DeliverPointerDown>) &&
    RegisterCommand("up", &Pointer<&zel::win::HeadlessServices::DeliverPointerUp>) &&
    RegisterCommand("tables", &Tables) && RegisterCommand("jackpots", &Jackpots) && RegisterCommand("msg", &Message) &&
    RegisterCommand("sound", &Sound) && RegisterCommand("activate", &Activate) && RegisterSetupHook(&Setup) &&
    RegisterAfterLineHook(&TraceChanges);

}  // namespace
}  // namespace zel::session
