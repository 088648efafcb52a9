// A sound card whose output the host pulls from its own audio thread.
#pragma once

#include "platform/gysound/gysound.h"

namespace zel::capi {

class PullSoundCard final : public CSoundCard {
 public:
  explicit PullSoundCard(int sampleRate) : CSoundCard(sampleRate) {}

  // Writes `frames` frames of `channels` (1 or 2) interleaved samples in
  // -1..1. Safe against the lobby's thread driving the sounds meanwhile (the
  // card's voices are handed over under the card's own lock).
  void Pull(float* out, int frames, int channels);
};

}  // namespace zel::capi
