/*
 * Steps or freezes a list of animations whose progress is kept in the records themselves, so both
 * functions work on whatever state the last call left. The caller redraws when they return true.
 */
#include "room/animation_clock.h"

#include <cstddef>
#include <cstdint>
#include <limits>

#include "platform/files/files.h"
#include "room/room_rules.h"

namespace zel::room {

bool AdvanceAnimations(std::vector<RoomAnimation>& animations, bool soundOn) {
  bool changed = false;
  for (RoomAnimation& a : animations) {
    // An animation without steps has nothing to show or advance.
    if (a.steps.empty()) continue;
    if (a.step < 0 || static_cast<std::size_t>(a.step) >= a.steps.size()) a.step = 0;
    // Saturating, so an endless pause cannot overflow the counter.
    a.elapsed = a.elapsed > std::numeric_limits<std::int32_t>::max() - kAnimationTickMs
                    ? std::numeric_limits<std::int32_t>::max()
                    : a.elapsed + kAnimationTickMs;
    // The excess is dropped at a step change: a 120 ms step ends on the third tick, at 150, and
    // the next starts from 0.
    if (a.running && a.elapsed >= a.steps[static_cast<std::size_t>(a.step)].durationMs) {
      if (static_cast<std::size_t>(a.step) + 1 == a.steps.size()) {
        a.delay = AnimationPause(a.minDelay, a.maxDelay, zel::files::TickCount());
        a.step = 0;
        if (a.delay != 0) {
          a.running = false;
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
    if (!a.running && a.elapsed >= a.delay) {
      // Starting a run alone does not count as a change, as step 0 is already the frame shown.
      a.running = true;
      if (a.sound && soundOn) {
        a.sound->Rewind();
        a.sound->Play();
      }
    }
  }
  return changed;
}

// The last pause in delay is kept, so a later AdvanceAnimations waits it out before the next run.
// A repeated call returns false, since every step is then 0.
bool HoldAnimations(std::vector<RoomAnimation>& animations) {
  bool changed = false;
  for (RoomAnimation& a : animations) {
    if (a.step != 0) changed = true;
    if (a.running && a.sound) a.sound->Stop();
    a.step = 0;
    a.running = false;
    a.elapsed = 0;
  }
  return changed;
}

}  // namespace zel::room
