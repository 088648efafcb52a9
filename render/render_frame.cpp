// One picture of the lobby, composed on top of the viewport's background:
// dealers and seated characters by depth, animations, navigators, jackpot
// meters and, when open, the table dialog.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "control/zel_ctrl.h"
#include "render/draw_list.h"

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
      if (m_frameUnit == nullptr) m_frameUnit = vp->CreateUnit(GyRect{0, 0, 800, 460});
    }
    if (m_frameUnit == nullptr) return;
    vp->BeginUnit(m_frameUnit, 3, true);
  }
  if (m_frameUnit == nullptr) return;

  // Dealers and seated characters, interleaved by (depth, y).
  for (const zel::render::DrawItem& item : zel::render::BuildDrawList(m_tables, m_seats)) {
    if (item.key != 0) {
      const RoomTable& table = m_tables[static_cast<std::size_t>(item.index)];
      CGyMultiSprite* dealer = item.key < 2000 ? m_playingDealer.get() : m_idleDealer.get();
      if (dealer == nullptr) continue;
      dealer->SetState(table.dealerFrame);
      dealer->Render(vp, table.dealerX, table.dealerY);
    } else {
      const RoomSeat& seat = m_seats[static_cast<std::size_t>(item.index)];
      // The process-wide count may belong to another control's room; never
      // index past this room's characters.
      const std::int64_t count = std::min<std::int64_t>(g_characterCount, static_cast<std::int64_t>(m_characters.size()));
      if (count <= 0) continue;
      std::int64_t n = static_cast<std::int64_t>(seat.value) - 1;
      if (n < 0 || n >= count) n = 0;
      CGyMultiSprite* character = m_characters[static_cast<std::size_t>(n)].roomSprite.get();
      if (character == nullptr) continue;
      character->SetState(seat.frame);
      character->Render(vp, GyRect{seat.x, seat.y, seat.x + seat.width, seat.y + seat.height});
    }
  }

  for (const RoomAnimation& animation : m_animations) {
    if (!animation.sprite || animation.steps.empty()) continue;
    const std::size_t step =
        animation.step >= 0 && static_cast<std::size_t>(animation.step) < animation.steps.size()
            ? static_cast<std::size_t>(animation.step)
            : 0;
    animation.sprite->SetState(animation.steps[step].frame);
    animation.sprite->Render(vp, animation.x, animation.y);
  }

  for (const RoomNavigator& navigator : m_navigators) {
    if (!navigator.sprite) continue;
    navigator.sprite->SetState(navigator.hover);
    navigator.sprite->Render(vp, navigator.x, navigator.y);
  }

  for (const RoomJackpot& jackpot : m_jackpots) {
    if (jackpot.meter) jackpot.meter->Draw(vp, jackpot.corners);
  }

  if (m_dialogState != 0) DrawTableDialog(vp);

  if (ownUnit) vp->EndUnit();
}
