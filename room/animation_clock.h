// The animations' clock: every 50 ms each animation runs through its steps,
// then pauses for a random time between its bounds, with its sound restarted
// at every run while the host's sound is on.
#pragma once

#include <vector>

#include "room/room_records.h"

namespace zel::room {

inline constexpr int kAnimationTickMs = 50;

// One tick for every animation; true when a frame changed.
bool AdvanceAnimations(std::vector<RoomAnimation>& animations, bool soundOn);

// Reduced motion: every animation back on its first frame, not running, its
// sound stopped; true when a frame changed.
bool HoldAnimations(std::vector<RoomAnimation>& animations);

}  // namespace zel::room
