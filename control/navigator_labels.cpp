// Where an arrow leads: in a room that asks for it (const NavigatorLabels : 1)
// the arrow under the pointer or the keyboard focus shows the target room's
// name. The name is read from the target's script once per arrow shown.
#include <string>

#include "control/zel_ctrl.h"
#include "room/room_name.h"

namespace zel {

bool CZELCtrl::UpdateNavigatorLabel() {
  zel::render::NavigatorLabel& label = m_interaction.navigatorLabel;
  std::int32_t shown = -1;
  if (m_showNavigatorLabels && !m_interaction.DialogOpen()) {
    for (std::size_t i = 0; i < m_room.navigators.size(); ++i) {
      if (m_room.navigators[i].hover != NavigatorHover::None && m_room.navigators[i].sprite) {
        shown = static_cast<std::int32_t>(i);
        break;
      }
    }
  }
  if (shown == label.navigator) return false;
  if (shown < 0) {
    label = {};
  } else {
    const RoomNavigator& navigator = m_room.navigators[static_cast<std::size_t>(shown)];
    label = {shown,
             zel::room::RoomNameOfScript(navigator.target),
             navigator.x,
             navigator.y,
             navigator.sprite->GetWidth(),
             navigator.sprite->GetHeight()};
  }
  return true;
}

}  // namespace zel
