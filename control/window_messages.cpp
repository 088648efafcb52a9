// The control window's messages other than the pointer: activation, cursor,
// paint, colours, and the host's own messages.
#include "control/zel_ctrl.h"
#include "include/zel/component.h"
#include "room/animation_clock.h"
#include "room/jackpot_meter.h"

namespace zel {

namespace {

// The colour of the child controls' background (0x00BBGGRR). One brush of
// this colour serves every request, so nothing is created or released per request.
constexpr std::uint32_t kChildBackground = 0xA8E3F3;

}  // namespace

CZELCtrl::CtlColors CZELCtrl::OnCtlColor() const { return {kChildBackground, 0x000000, kChildBackground}; }

void CZELCtrl::OnActivate(int state) {
  m_indicator.HideIndicator();
  m_windowActive = state != 0;
}

// Handled without setting a cursor: only the pointer handling chooses cursors.
bool CZELCtrl::OnSetCursor() { return true; }

void CZELCtrl::OnDraw() { RenderFrame(); }

void CZELCtrl::OnHostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  WindowProc(message, wParam, lParam);
}

void CZELCtrl::WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case zel::LobbyMsgSuspend: {
      const std::uintptr_t suspend = wParam & 0xFF;
      m_lobbyActive = suspend == 0;
      if (suspend != 0) m_indicator.HideIndicator();
      break;
    }
    case zel::LobbyMsgSoundChanged: {
      // Without an adopted context there is no sound switch to follow.
      if (m_host == nullptr) break;
      const bool soundOn = m_host->soundEnabled != 0;
      if (!soundOn) {
        for (RoomAnimation& animation : m_room.animations) {
          if (animation.sound) animation.sound->Stop();
        }
      }
      m_ambience.FollowSoundSwitch(soundOn, m_game != 0);
      break;
    }
    case zel::LobbyMsgCloseDialog:
      if (wParam == zel::kCloseDialogParam && m_interaction.DialogOpen()) {
        m_interaction.dialog = zel::render::DialogState::Closed;
        RequestHostRepaint();
      }
      break;
    case zel::LobbyMsgReloadRoom: ReloadRoom(); break;
    case zel::LobbyMsgFinder:
      if (wParam != 0) {
        (void)OpenFinder();
      } else {
        CloseFinder();
      }
      break;
    case zel::LobbyMsgHitOverlay:
      if (m_interaction.overlay != (wParam != 0)) {
        m_interaction.overlay = wParam != 0;
        RequestHostRepaint();
      }
      break;
    case zel::LobbyMsgMotion:
      m_reducedMotion = (wParam & 0xFF) != 0;
      if (m_reducedMotion) {
        // Whatever runs now stops where it would have ended.
        zel::room::HoldAnimations(m_room.animations);
        for (RoomJackpot& jackpot : m_room.jackpots) {
          if (jackpot.meter) jackpot.meter->Settle();
        }
        m_ambience.FinishFades(m_room.minVolume, m_room.maxVolume);
        RequestHostRepaint();
      }
      break;
    default: break;
  }
  // The default processing ignores the host's messages: nothing further to do.
}

// Kept because the component surface requires it, though nothing calls it here.
// The control keeps no properties: the exchange would carry only its version,
// 1.0, and this build has no property store to carry it to or from.
void CZELCtrl::DoPropExchange() {}

// Kept because the component surface requires it, though nothing calls it here.
// Nothing of the control's own is reset: it has no persistent properties.
void CZELCtrl::OnResetState() {}

}  // namespace zel
