/*
 * Drives the control's timed work from one dispatcher, with three timers: sound fades, the release
 * of a navigation lock, and the 50 ms tick for animations and jackpot meters. Each call does one
 * step and returns, so progress lives in the control's fields and in the animation records between
 * calls. A fade runs while its step value is non-zero. The tick advances state first and draws
 * afterwards, at most once per call.
 */
#include <cstddef>
#include <cstdint>
#include <limits>

#include "control/zel_ctrl.h"
#include "platform/files/files.h"
#include "room/room_rules.h"

namespace {

// One 100 ms step of a background sound's fade towards a bound.
void StepFade(CSound& sound, double& volume, double& fade, double low, double high, bool stopWhenSilent) {
  // Arrival takes two calls. With low -100, volume -95 and fade -10, the first call clamps -105 to
  // -100, and the next one zeroes the fade, after which OnTimerTick no longer calls here for that
  // sound.
  if (fade < 0 && volume <= low) fade = 0;
  if (fade > 0 && volume >= high) fade = 0;
  volume += fade;
  if (volume <= low) {
    volume = low;
    if (stopWhenSilent) sound.Stop();
  }
  if (volume > high) volume = high;
  sound.SetVolume(volume);
}

}  // namespace

void CZELCtrl::OnTimerTick(int timerId) {
  switch (timerId) {
    case kTimerFades: {
      const bool stop = m_stopWhenSilent != 0;
      if (m_ambientSound && m_ambientFade != 0.0) {
        StepFade(*m_ambientSound, m_ambientVolume, m_ambientFade, m_minVolume, m_maxVolume, stop);
      }
      if (m_musicSound && m_musicFade != 0.0) {
        // Music fades down to a fixed -100, while the ambient sound stops at the configurable
        // m_minVolume.
        StepFade(*m_musicSound, m_musicVolume, m_musicFade, -100.0, m_maxVolume, stop);
      }
      break;
    }
    case kTimerNavLock:
      // The timer is killed on its first tick, so the lock is released once per start.
      if (m_window) m_window->KillTimer(kTimerNavLock);
      m_navLock = 0;
      break;
    case kTimerTick: {
      // Nothing advances while this holds, so animations resume at the step and elapsed time they
      // had.
      if (m_game == 0 || m_lobbyActive == 0 || m_windowActive == 0) break;
      const bool soundOn = m_host != nullptr && m_host->soundEnabled != 0;
      bool changed = false;
      for (RoomAnimation& a : m_animations) {
        // An animation without steps has nothing to show or advance.
        if (a.steps.empty()) continue;
        if (a.step < 0 || static_cast<std::size_t>(a.step) >= a.steps.size()) a.step = 0;
        // Saturating, so an endless pause cannot overflow the counter.
        a.elapsed = a.elapsed > std::numeric_limits<std::int32_t>::max() - 50 ? std::numeric_limits<std::int32_t>::max()
                                                                                : a.elapsed + 50;
        if (a.running != 0 && a.elapsed >= a.steps[static_cast<std::size_t>(a.step)].durationMs) {
          if (static_cast<std::size_t>(a.step) + 1 == a.steps.size()) {
            // A pause of 0 loops straight on: running stays set, and the sound is restarted only
            // if it has ended.
            a.delay = zel::room::AnimationPause(a.minDelay, a.maxDelay, zel::files::TickCount());
            a.step = 0;
            if (a.delay != 0) {
              a.running = 0;
              if (a.sound) a.sound->Stop();
            } else if (a.sound && !a.sound->IsPlaying() && soundOn) {
              a.sound->Rewind();
              a.sound->Play();
            }
          } else {
            a.step += 1;
          }
          a.elapsed = 0;
          changed = true;
        }
        // The pause counts against step 0's duration: elapsed is not reset here.
        if (a.running == 0 && a.elapsed >= a.delay) {
          // With a pause of 200 and a step 0 of 300 ms, step 0 lasts only 100 ms more once
          // running.
          a.running = 1;
          if (a.sound && soundOn) {
            a.sound->Rewind();
            a.sound->Play();
          }
        }
      }
      for (RoomJackpot& jackpot : m_jackpots) {
        if (jackpot.meter) jackpot.meter->Tick();
      }
      // Meters tick on every pass, so having one forces a redraw even when no animation moved.
      if (changed || !m_jackpots.empty()) RenderFrame();
      break;
    }
    default:
      break;
  }
}
