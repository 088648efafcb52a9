// The control window's timers: 1 steps the background sounds' fades, 2 ends
// the input lock after a navigation arrow, 3 advances animations and jackpot
// meters and redraws when something moved. Under reduced motion animations
// hold their first frame, meters jump to their amounts and fades end at once.
#include "control/zel_ctrl.h"
#include "room/animation_clock.h"

namespace zel {

void CZELCtrl::OnTimerTick(int timerId) {
  switch (timerId) {
    case kTimerFades:
      if (m_reducedMotion) {
        m_ambience.FinishFades(m_room.minVolume, m_room.maxVolume);
      } else {
        m_ambience.StepFades(m_room.minVolume, m_room.maxVolume);
      }
      break;
    case kTimerNavLock:
      if (m_window) m_window->KillTimer(kTimerNavLock);
      m_interaction.navLock = false;
      break;
    case kTimerTick:
      if (m_game == 0 || !m_lobbyActive || !m_windowActive) break;
      TickAnimationsAndMeters();
      break;
    default: break;
  }
}

void CZELCtrl::TickAnimationsAndMeters() {
  if (m_reducedMotion) {
    // Held and settled: a frame only when something changed.
    bool changed = zel::room::HoldAnimations(m_room.animations);
    if (StepMeterNotes()) changed = true;
    if (StepSeatAlerts()) changed = true;
    for (RoomJackpot& jackpot : m_room.jackpots) {
      if (jackpot.meter && jackpot.meter->Settle()) changed = true;
    }
    if (changed) RenderFrame();
    return;
  }
  const bool soundOn = m_host != nullptr && m_host->soundEnabled != 0;
  bool changed = zel::room::AdvanceAnimations(m_room.animations, soundOn);
  if (StepMeterNotes()) changed = true;
  if (StepSeatAlerts()) changed = true;
  for (RoomJackpot& jackpot : m_room.jackpots) {
    if (jackpot.meter) jackpot.meter->Tick();
  }
  // Meters roll or scroll on every tick.
  if (changed || !m_room.jackpots.empty()) RenderFrame();
}

}  // namespace zel
