// `overlay on|off`: the hit-area overlay for room authors, shown or hidden as
// a host would ask for it (host message 3031); the next paint draws it.
#include "host/zel-session/session.h"
#include "include/zel/component.h"

namespace zel::session {
namespace {

bool Overlay(Session& s, const SessionLine& line) {
  if (line.fields.size() != 1 || (line.fields[0] != "on" && line.fields[0] != "off")) return false;
  zel::win::Window* window = s.ctrl ? s.ctrl->ControlWindow() : nullptr;
  if (window != nullptr) s.win.DeliverHostMessage(*window, zel::LobbyMsgHitOverlay, line.fields[0] == "on" ? 1 : 0, 0);
  return true;
}

[[maybe_unused]] const bool registered = RegisterCommand("overlay", &Overlay);

}  // namespace
}  // namespace zel::session
