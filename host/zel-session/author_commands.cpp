// What a room author asks of a running lobby, as a host would ask it:
//   overlay on|off   the hit-area overlay (host message 3031), drawn on the next paint
//   reload           the room shown loaded again from its script (3032), unless it has errors
#include "host/zel-session/session.h"
#include "include/zel/component.h"

namespace zel::session {
namespace {

zel::win::Window* ControlWindow(Session& s) { return s.ctrl ? s.ctrl->ControlWindow() : nullptr; }

bool Overlay(Session& s, const SessionLine& line) {
  if (line.fields.size() != 1 || (line.fields[0] != "on" && line.fields[0] != "off")) return false;
  if (zel::win::Window* window = ControlWindow(s)) {
    s.win.DeliverHostMessage(*window, zel::LobbyMsgHitOverlay, line.fields[0] == "on" ? 1 : 0, 0);
  }
  return true;
}

bool Reload(Session& s, const SessionLine& line) {
  if (!line.fields.empty()) return false;
  if (zel::win::Window* window = ControlWindow(s)) s.win.DeliverHostMessage(*window, zel::LobbyMsgReloadRoom, 0, 0);
  return true;
}

[[maybe_unused]] const bool registered = RegisterCommand("overlay", &Overlay) && RegisterCommand("reload", &Reload);

}  // namespace
}  // namespace zel::session
