// The session commands of the keyboard and the player's settings.
//
//   key NAME          a key: tab, shift-tab, left, right, up, down, enter,
//                     space, escape, 0..9
//   lang CODE         the language of the texts ("de", "en", ...); before init
//   motion reduced|full   reduced motion on or off (host message 3040)
//
// Trace records (written by the session's event sink):
//   {"focus":{"kind":"table"|"machine"|"navigator"|"seat"|"button","id":..,
//             "name":..,"description":..,"rect":[x,y,w,h]}}   the focus moved
//   {"lang":CODE,"found":true|false}                           after `lang`
#include <string>

#include "host/zel-session/session.h"
#include "include/zel/component.h"

namespace zel::session {
namespace {

bool Key(Session& s, const SessionLine& line) {
  if (line.fields.size() != 1) return false;
  zel::win::Key key{};
  if (!zel::win::KeyFromName(line.fields[0], key)) return false;
  if (zel::win::Window* window = s.ctrl ? s.ctrl->ControlWindow() : nullptr) s.win.DeliverKey(*window, key);
  return true;
}

bool Lang(Session& s, const SessionLine& line) {
  if (line.fields.size() != 1 || line.fields[0].empty()) return false;
  const bool found = s.messages != nullptr && s.messages->SelectLanguage(line.fields[0]);
  s.trace.Write(TraceFields().Str("lang", s.messages != nullptr ? s.messages->Language() : "en").Bool("found", found));
  return true;
}

bool Motion(Session& s, const SessionLine& line) {
  if (line.fields.size() != 1 || (line.fields[0] != "reduced" && line.fields[0] != "full")) return false;
  if (zel::win::Window* window = s.ctrl ? s.ctrl->ControlWindow() : nullptr) {
    s.win.DeliverHostMessage(*window, zel::LobbyMsgMotion, line.fields[0] == "reduced" ? 1 : 0, 0);
  }
  return true;
}

[[maybe_unused]] const bool registered =
    RegisterCommand("key", &Key) && RegisterCommand("lang", &Lang) && RegisterCommand("motion", &Motion);

}  // namespace
}  // namespace zel::session
