#include "control/zel_ctrl.h"

namespace {

// The colour of the child controls' background (0x00BBGGRR). One brush of
// this colour serves every request, so nothing is created or released per request.
constexpr std::uint32_t kChildBackground = 0xA8E3F3;

}  // namespace

CZELCtrl::CtlColors CZELCtrl::OnCtlColor() const { return {kChildBackground, 0x000000, kChildBackground}; }

void CZELCtrl::OnActivate(int state) {
  HideIndicator();
  m_windowActive = state != 0 ? 1 : 0;
}

// Handled without setting a cursor: only the pointer handling chooses cursors.
bool CZELCtrl::OnSetCursor() { return true; }

void CZELCtrl::OnDraw() { RenderFrame(); }

void CZELCtrl::OnHostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  WindowProc(message, wParam, lParam);
}

void CZELCtrl::WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case LobbyMsgSuspend: {
      const std::uintptr_t suspend = wParam & 0xFF;
      m_lobbyActive = suspend == 0 ? 1 : 0;
      if (suspend != 0) HideIndicator();
      break;
    }
    case LobbyMsgSoundChanged: {
      // Without an adopted context there is no sound switch to follow.
      if (m_host == nullptr) break;
      const bool soundOn = m_host->soundEnabled != 0;
      if (!soundOn) {
        for (RoomAnimation& animation : m_animations) {
          if (animation.sound) animation.sound->Stop();
        }
      }
      if (m_ambientSound) {
        if (soundOn) {
          m_ambientSound->Play();
          m_ambientFade = m_game != 0 ? 1.0 : 0.0;
        } else {
          m_ambientFade = -1.0;
          m_stopWhenSilent = 1;
        }
      }
      if (m_musicSound) {
        if (soundOn) {
          m_musicSound->Play();
          m_musicFade = m_game != 0 ? 1.0 : 0.0;
        } else {
          m_musicFade = -1.0;
        }
      }
      break;
    }
    case LobbyMsgCloseDialog:
      if (wParam == kCloseDialogParam && m_dialogState != 0) {
        m_dialogState = 0;
        RequestHostRepaint();
      }
      break;
    default:
      break;
  }
  // The default processing ignores the host's messages: nothing further to do.
}

// The control keeps no properties: the exchange would carry only its version,
// 1.0, and this build has no property store to carry it to or from.
void CZELCtrl::DoPropExchange() {}

// Nothing of the control's own is reset: it has no persistent properties.
void CZELCtrl::OnResetState() {}
