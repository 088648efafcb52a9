// The control's part of a frame: the drawing unit it opens on the host's
// viewport, around what the renderer draws.
#include <algorithm>
#include <vector>

#include "control/zel_ctrl.h"
#include "link/table_info_line.h"
#include "render/frame.h"
#include "render/frame_composer.h"
#include "render/table_dialog_draw.h"
#include "room/lobby_size.h"

namespace zel {

namespace {

// Controls whose first unit is being set up: the host's synchronous paint may
// come back into the control's drawing, which must not start a second set-up.
std::vector<const CZELCtrl*>& ControlsSettingUp() {
  static std::vector<const CZELCtrl*> controls;
  return controls;
}

class SetUpGuard {
 public:
  explicit SetUpGuard(const CZELCtrl* ctrl) : ctrl_(ctrl) { ControlsSettingUp().push_back(ctrl); }
  ~SetUpGuard() {
    auto& controls = ControlsSettingUp();
    controls.erase(std::find(controls.begin(), controls.end(), ctrl_));
  }
  static bool Active(const CZELCtrl* ctrl) {
    const auto& controls = ControlsSettingUp();
    return std::find(controls.begin(), controls.end(), ctrl) != controls.end();
  }
  SetUpGuard(const SetUpGuard&) = delete;
  SetUpGuard& operator=(const SetUpGuard&) = delete;

 private:
  const CZELCtrl* ctrl_;
};

}  // namespace

void CZELCtrl::RenderFrame() {
  if (m_host == nullptr || m_game == 0) return;
  CGyViewport* const vp = m_host->viewport;
  if (vp == nullptr) return;
  if (SetUpGuard::Active(this)) return;  // the host's paint while our first unit is set up

  const bool ownUnit = vp->frameFlag == 0;
  if (ownUnit) {
    if (m_frameUnit == nullptr) {
      // The host paints once, synchronously, before the lobby's first unit.
      {
        SetUpGuard guard(this);
        zel::win::WindowServices* services = zel::win::Services();
        if (services != nullptr && ControlWindow() != nullptr) services->SendPaintToParent(*ControlWindow());
      }
      if (m_frameUnit == nullptr) m_frameUnit = vp->CreateUnit(GyRect{0, 0, kLobbyWidth, kDrawingHeight});
    }
    if (m_frameUnit == nullptr) return;
  }
  if (m_frameUnit == nullptr) return;

  if (m_interaction.DialogOpen()) zel::render::SettleDialogButtons(m_interaction, m_room);
  UpdateSeatOffer();
  // A focus on the dialog's items ends with the dialog (a launch, the host's
  // close), and one on the floor's items when the dialog opens over them.
  const zel::render::FocusKind focusKind = m_interaction.focus.kind;
  const bool dialogFocus = focusKind == zel::render::FocusKind::Seat || focusKind == zel::render::FocusKind::Button ||
                           focusKind == zel::render::FocusKind::Offer || focusKind == zel::render::FocusKind::Star;
  if (m_interaction.focus.Active() && dialogFocus != m_interaction.DialogOpen()) m_interaction.focus = {};
  // The dialog shows the amounts the component knows at this moment.
  const auto amounts = [this](std::int32_t tableId) {
    const TableInfoLine info = ScanTableInfoLine(m_comm.GetTableInfo(std::to_string(tableId).c_str()));
    return zel::render::TableAmounts{info.first, info.second};
  };
  // In its own unit the lobby repaints only what changed since its last
  // frame; inside the host's unit it draws everything.
  if (ownUnit) {
    m_composer.Compose(vp, m_frameUnit, m_room, m_interaction, amounts);
  } else {
    zel::render::DrawRoom(vp, m_room, m_interaction, amounts);
  }
}

}  // namespace zel
